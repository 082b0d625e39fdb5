// The main loop and the executor: runs LineRecords by kind and resolves
// command lines to handlers (object commands, exact verbs, procedures,
// partial verbs), caching the outcome in the record.
#include "engine.h"

#include "expression.h"
#include "loader.h"
#include "text_search.h"

namespace orvel {

void Engine::runLines(int fileIndex)
{
    bool skipping = false;
    currentFileIndex = fileIndex;
    for (int i = 0; i < files[size_t(fileIndex)].lines.size();) {
        currentLine = i;
        currentFileIndex = fileIndex;
        LineRecord &record = files[size_t(fileIndex)].lines[i];
        if (record.kind == LineKind::ProcedureHead)
            skipping = true;
        if (!skipping)
            executeLine(record);
        labelJump = false;  // the whole file is the block: every label is in it
        // the record may have moved if a nested load grew the file list
        if (files[size_t(fileIndex)].lines[i].kind == LineKind::ProcedureEnd)
            skipping = false;
        i = currentLine + 1;
        if (stopRequested)
            break;
    }
}

// Runs the statements of a line joined by "。", left to right, each as a
// line of its own, until one jumps to a label. The line is taken apart
// once: the text before the last "。" is read as a line in turn, so the
// statements before a "。" run together as one line where that text reads
// as a whole line (a label, a もし line, a procedure head), and nothing
// runs when it holds "なら".
static void runSequence(Engine &engine, const QString &source)
{
    const QVector<qsizetype> dots = placesOutside(source, u'。');
    if (dots.isEmpty() || QStringView(source).left(dots.back()).contains(u"なら"))
        return;
    qsizetype first = dots.size() - 1;  // the "。" that ends the statements run as one line
    while (first > 0 && !readsAsWholeLine(QStringView(source).left(dots[first])))
        --first;
    engine.runComnd(source.left(dots[first]));
    for (qsizetype i = first; i < dots.size(); ++i) {
        if (engine.stopRequested || engine.returnRequested || engine.labelJump)
            return;
        const qsizetype end = i + 1 < dots.size() ? dots[i + 1] : source.size();
        engine.runComnd(source.mid(dots[i] + 1, end - dots[i] - 1));
    }
}

static void assignProperty(Engine &engine, LineRecord &record)
{
    if (engine.objects && engine.objects->isPropertyPath(record.verb))
        engine.objects->writeProperty(record.verb, record.objectText);
    else
        setVariable(engine, record.verb, engine.evaluate(record.objectText));
}

static void dispatchCommand(Engine &engine, LineRecord &record);

void Engine::executeOtherLine(LineRecord &record)
{
    switch (record.kind) {
    case LineKind::Command:
        dispatchCommand(*this, record);
        break;
    case LineKind::SettingAssign:
        if (record.handler) {
            const RunningCommand running(*this, record);
            record.handler(record, *this);
        }
        break;
    case LineKind::PropertyAssign:
        assignProperty(*this, record);
        break;
    case LineKind::Sequence:
        runSequence(*this, record.source);
        break;
    case LineKind::WholeLineCall:
        callProcedureCommand(*this, record.source, QString());
        break;
    case LineKind::VerbCall:
        callProcedureCommand(*this, record.verb, record.source, &record);
        break;
    case LineKind::Assign:  // run by executeLine
    case LineKind::IfLine:
    case LineKind::ProcedureHead:
    case LineKind::ProcedureEnd:
    case LineKind::Label:
        break;
    }
}

// Steps 3 and 4 of dispatch: a command addressed to an extension object or
// to the host ("呼び出し元"). True when the command was taken.
static bool dispatchToObject(Engine &engine, LineRecord &record)
{
    bool shorten = true;
    QString head, arguments;
    qsizetype at = findOutside(record.verb, QStringLiteral("の"), 1);
    if (at > 0) {
        head = record.verb.left(at);
        arguments = record.objectText;
    } else {
        shorten = false;
        at = findOutside(record.source, QStringLiteral("の"), 1);
        if (at > 0) {
            head = record.source.left(at);
            arguments = record.objectText.mid(head.size() + 1);
        } else {
            head = record.objectText;
        }
    }
    if (head.isEmpty())
        return false;
    auto shortenVerb = [&] {
        if (shorten)
            record.verb = record.verb.mid(record.verb.indexOf(QStringLiteral("の")) + 1);
    };
    if (engine.objects) {
        if (auto done = engine.objects->runObjectCommand(head, record.verb, arguments)) {
            shortenVerb();
            if (*done == 0)
                return true;
            return false;
        }
    }
    if (head == u"呼び出し元") {
        shortenVerb();
        const QString text = at > 0 ? record.objectText.mid(at + 1) : record.objectText;
        const bool cancelled = engine.host && engine.host->hostNotify(text, record.verb);
        return !cancelled;
    }
    return false;
}

// Steps 6.1 to 6.3: a user procedure named by the line or its verb.
static bool dispatchToProcedure(Engine &engine, LineRecord &record)
{
    if (engine.procedures.find(record.source)) {
        record.kind = LineKind::WholeLineCall;
        callProcedureCommand(engine, record.source, QString());
        return true;
    }
    if (engine.procedures.find(record.verb)) {
        record.kind = LineKind::VerbCall;
        callProcedureCommand(engine, record.verb, record.source, &record);
        return true;
    }
    for (const Procedure &procedure : engine.procedures.inOrder()) {
        if (findOutside(record.verb, procedure.name) >= 0) {
            callProcedureCommand(engine, procedure.name, record.source, &record);
            return true;
        }
    }
    return false;
}

static void reportUnknownCommand(Engine &engine, const LineRecord &record)
{
    if (record.verb == u"\r")
        return;
    engine.reportError(1, box::IconInformation, record.verb.isEmpty() ? record.source : record.verb);
}

static void dispatchCommand(Engine &engine, LineRecord &record)
{
    const RunningCommand running(engine, record);
    if (!record.handler) {
        if (dispatchToObject(engine, record))
            return;
        // Resolving leaves それ alone: only what runs may change it, so that
        // the first run of a line and the later ones (whose resolution is
        // kept) see the same それ.
        const CommandEntry *entry = engine.commands.find(record.verb);
        if (!entry) {
            if (dispatchToProcedure(engine, record))
                return;
            entry = engine.commands.findPartial(record.verb);
        }
        if (!entry || !entry->handler) {
            reportUnknownCommand(engine, record);
            return;
        }
        record.handler = entry->handler;
        if (!entry->joshi.isEmpty()) {
            QStringList particles = entry->joshi;
            markParticles(record, particles);
        }
    }
    record.handler(record, engine);
}

}  // namespace orvel
