// Conditions and もし: compound conditions made of ［］ groups, the pairing
// of もし blocks when a program loads, and the execution of もし lines.
#pragma once

#include "expression.h"

#include <QString>

namespace orvel {

class Engine;
struct LineRecord;
struct ProgramFile;

// The compound condition: without ［］ groups, one comparison with
// `defaultCode` as the comparison when the text names none; otherwise every
// ［］ group is a comparison and the text between groups is not read. All
// groups must hold, or with `any` at least one.
bool evaluateCondition(Engine &engine, const QString &condition, int defaultCode = cmp::Equal,
                       bool any = false);

// Fills the file's ifDepth and ifClosed: the number of もし blocks around
// each line. A block without its もし終わり reports message 24.
void pairIfBlocks(Engine &engine, ProgramFile &file);

// Executes a もし line (one-line or block form) at the current line.
void executeIf(Engine &engine, const LineRecord &record);

}  // namespace orvel
