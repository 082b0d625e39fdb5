// Regular expressions in scripts: the functions パターン置き換え (パターン置換)
// and パターン取り出し, and the commands パターン検索 (パターンマッチ) and
// パターンサブマッチ.
#pragma once

#include "engine/function_table.h"

#include <QStringList>

namespace orvel {

class Pattern;

void registerPatternFunctions(FunctionTable &table);
void registerPatternCommands(CommandRows &rows);  // pattern_commands.cpp

// The matches of `pattern` in `text` as list elements, each escaped
// (escapeElement). Without groups: one element per matched text, separator
// ",". With groups: one group gives one element per match (separator ",");
// two or more give one row per match, its groups joined by "," (separator
// CR LF); a pattern without groups reports message 28 (information) and
// gives no element. A pattern that cannot be used reports message 38 with
// "code:description" and gives no element.
struct CollectedMatches {
    QStringList elements;
    QString separator = QStringLiteral(",");
};
CollectedMatches collectMatches(Engine &engine, const QString &patternText, const QString &text,
                                bool caseInsensitive, bool global, bool groups);

namespace commands {
// 〈「[0-9]+」を「a1b22」からパターン検索〉: それ := every matched text, as an
// array (letter case ignored).
void patternSearch(LineRecord &line, Engine &engine);
// 〈「([a-z])([0-9])」を「a1b2」からパターンサブマッチ〉: それ := the groups of
// the first match, joined by ",".
void patternSubMatch(LineRecord &line, Engine &engine);
}  // namespace commands

}  // namespace orvel
