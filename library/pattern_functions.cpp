// パターン置き換え and パターン取り出し, and the collection of matches that
// パターン取り出し shares with the pattern commands. Every call compiles its
// own pattern and drops it at the end.
#include "pattern_functions.h"

#include "function_args.h"
#include "pattern_replace.h"
#include "engine/element_escape.h"
#include "engine/engine.h"
#include "engine/pattern.h"
#include "engine/text_search.h"

namespace orvel {

namespace {

const QString CaseWord = QStringLiteral("区別する");
const QString FirstOnlyWord = QStringLiteral("先頭のみ");
const QString GroupsWord = QStringLiteral("サブマッチ");

void reportPatternError(Engine &engine, const PatternError &error, bool withDescription)
{
    QString detail = QString::number(error.code);
    if (withDescription)
        detail += u':' + error.message;
    engine.reportError(38, box::IconError, detail);
}

// パターン置き換え（text, pattern, replacement[, case][, scope]）: every match,
// or the first with 先頭のみ, replaced. The word 区別する turns on matching
// without regard to letter case.
void patternReplace(QString &result, const QString &arguments, Engine &engine)
{
    const auto args = fetchArguments(engine, arguments,
                                     {Slot::text(), Slot::text(), Slot::text(), Slot::text(),
                                      Slot::text()});
    const bool caseInsensitive = args.text(3) == CaseWord;
    const bool global = args.text(4) != FirstOnlyWord;
    const Pattern pattern(args.text(1), caseInsensitive);
    if (!pattern.isValid()) {
        reportPatternError(engine, pattern.error(), false);
        return;
    }
    PatternError error;
    if (auto replaced = replaceMatches(pattern, args.text(0), args.text(2), global, &error))
        result = *replaced;
    else
        reportPatternError(engine, error, false);
}

// パターン取り出し（text, pattern[, サブマッチ][, 区別する][, 先頭のみ]）: the
// matched texts, or their groups, as a list. The option words count only
// as bare words; only text and pattern are evaluated.
void patternExtract(QString &result, const QString &arguments, Engine &engine)
{
    const auto raw = fetchRawArguments(arguments, {Slot::text(), Slot::text(), Slot::text(),
                                                   Slot::text(), Slot::text()});
    const QString text = engine.evaluate(raw.text(0));
    const QString patternText = engine.evaluate(raw.text(1));
    const bool groups = trimBlanks(raw.text(2)) == GroupsWord;
    const bool caseInsensitive = trimBlanks(raw.text(3)) == CaseWord;
    const bool global = trimBlanks(raw.text(4)) != FirstOnlyWord;
    const CollectedMatches found =
        collectMatches(engine, patternText, text, caseInsensitive, global, groups);
    if (!global)
        result = found.elements.isEmpty() ? QString() : unescapeElement(found.elements.first());
    else
        result = found.elements.join(found.separator);
}

}  // namespace

CollectedMatches collectMatches(Engine &engine, const QString &patternText, const QString &text,
                                bool caseInsensitive, bool global, bool groups)
{
    CollectedMatches collected;
    const Pattern pattern(patternText, caseInsensitive);
    if (!pattern.isValid()) {
        reportPatternError(engine, pattern.error(), true);
        return collected;
    }
    const MatchList list = findMatches(pattern, text, global);
    if (list.error) {
        reportPatternError(engine, *list.error, true);
        return collected;
    }
    for (const Pattern::Match &m : list.matches) {
        if (!groups) {
            collected.elements << escapeElement(m.groups.value(0));
            continue;
        }
        const qsizetype groupCount = m.groups.size() - 1;
        if (groupCount == 0) {
            engine.reportError(QStringLiteral("パターンにサブマッチ「( )」が指定されていません"), 28,
                               box::IconInformation);
            collected.elements.clear();
            return collected;
        }
        if (groupCount == 1) {
            collected.elements << escapeElement(m.groups[1]);
            continue;
        }
        QStringList row;
        for (qsizetype g = 1; g <= groupCount; ++g)
            row << escapeElement(m.groups[g]);
        collected.elements << row.join(u',');
        collected.separator = QStringLiteral("\r\n");
    }
    return collected;
}

void registerPatternFunctions(FunctionTable &table)
{
    static constexpr FunctionRow rows[] = {
        {patternReplace, u"パターン置き換え,パターン置換", 3},
        {patternExtract, u"パターン取り出し", 2},
    };
    registerRows(table, rows);
}

}  // namespace orvel
