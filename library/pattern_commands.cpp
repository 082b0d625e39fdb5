// The pattern commands: 〈パターンをテキストからパターン検索〉 and
// 〈パターンをテキストからパターンサブマッチ〉.
#include "pattern_functions.h"

#include "engine/engine.h"

namespace orvel::commands {

namespace {

// The pattern (the を-argument) and the text to search (the から-argument,
// "" when absent), both evaluated.
struct SearchArguments {
    QString pattern;
    QString text;
};

// The から slot is bound first, and objectText is evaluated as the pattern only after that binding.
SearchArguments searchArguments(LineRecord &line, Engine &engine)
{
    QString from = QStringLiteral("から");
    bindArguments(line, {&from});
    SearchArguments args;
    args.pattern = engine.evaluate(line.objectText);
    args.text = engine.evaluate(from);
    return args;
}

}  // namespace

void patternSearch(LineRecord &line, Engine &engine)
{
    const SearchArguments args = searchArguments(line, engine);
    // Every match is found, ignoring case, and joined with commas into lastResult; no match leaves
    // it empty.
    const CollectedMatches found = collectMatches(engine, args.pattern, args.text,
                                                  /*caseInsensitive=*/true, /*global=*/true,
                                                  /*groups=*/false);
    engine.lastResult = found.elements.join(u',');
}

void patternSubMatch(LineRecord &line, Engine &engine)
{
    const SearchArguments args = searchArguments(line, engine);
    // Cleared first so that a failed sub-match leaves no earlier result behind.
    engine.lastResult.clear();
    // Case matters here, and only the first element, taken with groups, becomes the result.
    const CollectedMatches found = collectMatches(engine, args.pattern, args.text,
                                                  /*caseInsensitive=*/false, /*global=*/false,
                                                  /*groups=*/true);
    if (!found.elements.isEmpty())
        engine.lastResult = found.elements.first();
}

}  // namespace orvel::commands

namespace orvel {

void registerPatternCommands(CommandRows &rows)
{
    // Both パターン検索 and パターンマッチ name patternSearch.
    static constexpr CommandRow patternRows[] = {
        {commands::patternSearch, u"パターン検索,パターンマッチ", u"", 1},
        {commands::patternSubMatch, u"パターンサブマッチ", u"", 1},
    };
    rows.add(patternRows);
}

}  // namespace orvel
