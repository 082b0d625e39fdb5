// 表示, 命令, 変え and 戻.
#include "show_command.h"

#include "engine.h"
#include "named_values.h"
#include "number_text.h"

namespace orvel::commands {

// The message-box style number of a style word or sum of words.
static int boxStyle(Engine &engine, const QString &word)
{
    // An empty style gives 0 without evaluating anything.
    if (word.isEmpty())
        return 0;
    // The word is evaluated against the names of box_styles and the result is read as a number and
    // truncated to int.
    return int(toNumber(evaluateWithNames(engine, QStringLiteral("box_styles"), word)));
}

void show(LineRecord &line, Engine &engine)
{
    QString subject = line.objectText;
    // With no object text, the と-argument becomes the subject; if that is empty too, error 1 is
    // reported with the line's source.
    if (subject.isEmpty()) {
        QString with = QStringLiteral("と");
        bindArguments(line, {&with});
        subject = with;
        if (subject.isEmpty()) {
            engine.reportError(1, box::IconInformation, line.source);
            return;
        }
    }
    QString style = QStringLiteral("で");
    bindArguments(line, {&style});
    // The style is kept in line.spare before showWindow is asked, so both the window and the
    // message box see it.
    line.spare = style;
    if (engine.objects && engine.objects->showWindow(subject, line.targetText, line.spare))
        return;
    if (line.targetText == u"タスクトレイ")
        return;  // the notification area belongs to the window runtime
    const QString text = engine.evaluate(subject);
    // No box appears once a stop was requested, even by the evaluation just done.
    if (!engine.stopRequested)
        engine.user.messageBox(text, engine.title, boxStyle(engine, line.spare), false);
}

void runCommandText(LineRecord &line, Engine &engine)
{
    // Only a target reading kiv or orvel, after narrowing to ASCII and lowercasing, runs the text.
    const QString target = narrowAscii(line.targetText).toLower();
    if (target != u"kiv" && target != u"orvel")
        return;
    const QString text = engine.evaluate(line.objectText);
    // The text runs only while the NestedText guard allows it.
    const NestedText nested(engine);
    if (nested.allowed())
        engine.runComnd(text);
}

void change(LineRecord &line, Engine &engine)
{
    // Without an object runtime, nothing is changed.
    if (engine.objects)
        engine.objects->writeProperty(line.objectText, line.targetText);
}

void goBack(LineRecord &line, Engine &engine)
{
    if (engine.objects)
        engine.objects->runObjectCommand(line.objectText, QStringLiteral("戻"), line.targetText);
}

}  // namespace orvel::commands
