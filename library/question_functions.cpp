// The functions that ask the user: 質問 (a message box whose button is the
// result) and 入力 (an input box whose text is the result). They go
// through the user seam, so they work the same on the desktop and in a
// terminal (--answer buttons, lines of standard input).
#include "function_args.h"
#include "engine/engine.h"
#include "engine/function_table.h"
#include "engine/expression.h"
#include "engine/named_values.h"
#include "engine/number_text.h"

namespace orvel {

namespace {

// The caption of a box: the title argument's value, else the run's title.
QString captionOf(Engine &engine, const QString &titleText)
{
    return titleText.isEmpty() ? engine.title : evaluateTerm(engine, titleText);
}

// 質問（prompt, style, title）: the style may name its parts (質問+はいといいえ).
void askQuestion(QString &result, const QString &arguments, Engine &engine)
{
    const FunctionArguments args = fetchRawArguments(arguments, {Slot::text(), Slot::text(), Slot::text()});
    const QString styleText = args.text(1);
    const int style = styleText.isEmpty()
                          ? 0
                          : int(toNumber(evaluateWithNames(engine, QStringLiteral("box_styles"), styleText)));
    const QString prompt = evaluateTerm(engine, args.text(0));
    const QString caption = captionOf(engine, args.text(2));
    result = QString::number(engine.user.messageBox(prompt, caption, style, false));
}

// 入力（prompt, default, title）, each evaluated: "" when the box was
// cancelled.
void askInput(QString &result, const QString &arguments, Engine &engine)
{
    const FunctionArguments args = fetchArguments(engine, arguments, {Slot::text(), Slot::text(), Slot::text()});
    const QString caption = args.piece(2).isEmpty() ? engine.title : args.text(2);
    result = engine.user.inputBox(args.text(0), caption, args.text(1)).value_or(QString());
}

}  // namespace

void registerQuestionFunctions(FunctionTable &table)
{
    static constexpr FunctionRow rows[] = {
        {askQuestion, u"質問", 2, u"を,で,として"},
        {askInput, u"入力", 1, u"を,で,として"},
    };
    registerRows(table, rows);
}

}  // namespace orvel
