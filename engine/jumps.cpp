// 抜ける (leave a もし block, a loop or a procedure, optionally with a
// value) and 飛べ (go on after a label).
#include "control_commands.h"

#include "engine.h"
#include "expression.h"
#include "loader.h"

namespace orvel::commands {

void exitFrom(LineRecord &line, Engine &engine)
{
    static const QString fromParticle = QStringLiteral("から"), withParticle = QStringLiteral("で");
    // Evaluating the value may run this very line again: the texts are read
    // where that cannot change them. Compared with texts of known length: a
    // bare u"…" is measured each time.
    QStringList held;
    const QStringList &arguments = markParticleTexts(line, {&fromParticle, &withParticle}, held);
    const QString &from = arguments.at(0), &with = arguments.at(1);
    const QString &target = from.isEmpty() ? line.objectText : from;
    bool *const leaving = target == QStringLiteral("もし")       ? &engine.ifExit
                        : target == QStringLiteral("繰り返し") ? &engine.loopExit
                                                               : &engine.returnRequested;
    if (!with.isEmpty())
        engine.lastResult = evaluateResult(engine, with);
    *leaving = true;
}

void jumpTo(LineRecord &line, Engine &engine)
{
    QString label = line.targetText;
    if (!label.isEmpty() && !label.endsWith(u'：'))
        label += u'：';
    const ProgramFile &file = engine.currentFile();
    for (qsizetype i = 0; !label.isEmpty() && i < file.lines.size(); ++i) {
        const LineRecord &candidate = file.lines[i];
        if (candidate.kind == LineKind::Label && candidate.source == label) {
            engine.currentLine = int(i);
            engine.jumpPending = true;
            engine.letEventsRun();
            // Marked after the events: the procedures they run would take
            // the mark for a jump of their own.
            engine.labelJump = true;
            return;
        }
    }
    engine.reportError(29, box::IconError, label);
}

}  // namespace orvel::commands
