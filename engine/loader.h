// Turns a program text into LineRecords: tabs and block comments removed,
// physical lines split, line comments cut, continued lines joined,
// parentheses checked, and every line parsed.
#pragma once

#include "line_record.h"

#include <initializer_list>

namespace orvel {

class Engine;
class SettingTable;

// The whole loading pipeline. Problems (an unclosed block comment,
// unbalanced parentheses) are reported through the engine.
QVector<LineRecord> loadProgram(const QString &text, Engine &engine);

// Classifies one preprocessed line. `settings` recognises setting
// assignments; without it no line is a setting assignment.
LineRecord parseLine(const QString &text, const SettingTable *settings);

// True when the line is a procedure head or end, a label or a もし line:
// kinds told before any "。" in the line is looked at.
bool readsAsWholeLine(QStringView text);

// The verb names a loop (繰り返, くりかえ).
bool hasLoopWord(const QString &verb);

// Marks the particles of `particles` in record.work and fills verb,
// objectText, targetText and argTexts. On return `particles` holds the
// argument text of each particle ("" where the line lacks it).
// Returns the parts of the marked text (argument, particle, ..., last part).
QStringList markParticles(LineRecord &record, QStringList &particles);

// markParticles for particles held in `particleSlots`: each slot holds its
// particle on entry and its argument text ("" when absent) on return.
void markParticleSlots(LineRecord &record, std::initializer_list<QString *> particleSlots);
// The same, leaving the argument texts in record.argTexts, in the order of
// `particles`, for a handler that reads them where they are held. Returns
// them as kept with the line's marking, which no later run of the line
// changes; a marking that is not kept is copied into `held` first.
const QStringList &markParticleTexts(LineRecord &record, std::initializer_list<const QString *> particles,
                                     QStringList &held);

}  // namespace orvel
