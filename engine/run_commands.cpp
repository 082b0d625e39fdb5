// 実行, 日本語処理 and 報告.
#include "run_commands.h"

#include "conditions.h"
#include "engine.h"
#include "loader.h"
#include "procedures.h"
#include "protected_script.h"
#include "script_text.h"

namespace orvel::commands {

namespace {

bool sameProcedure(const Procedure &a, const Procedure &b)
{
    return a.name == b.name && a.fileIndex == b.fileIndex && a.firstLine == b.firstLine
           && a.parameters == b.parameters;
}

// Drops the ProgramFile added last when it is `index` and no procedure
// lives in it, so that repeated runs of texts do not pile up files.
void dropFileIfUnused(Engine &engine, int index)
{
    if (index != int(engine.files.size()) - 1)
        return;
    for (const Procedure &procedure : engine.procedures.inOrder()) {
        if (procedure.fileIndex == index)
            return;
    }
    engine.files.pop_back();
}

}  // namespace

void runScriptFile(LineRecord &line, Engine &engine)
{
    QString name = engine.evaluate(line.objectText);
    if (engine.stopRequested)
        return;
    const bool isProtected = name.endsWith(QStringLiteral(".kvx"), Qt::CaseInsensitive);
    if (!isProtected && !fileNamePart(name).contains(u'.'))
        name += QStringLiteral(".kiv");
    const QString path = QString(name).replace(u'\\', u'/');
    const std::optional<QString> text = isProtected ? readProtectedScript(path) : readScriptFile(path);
    if (!text) {
        engine.reportError(201, box::IconError, name);
        return;
    }

    const NestedText nested(engine);
    if (!nested.allowed())
        return;

    // What the file may change but the caller keeps.
    const QVector<Procedure> callerProcedures = engine.procedures.inOrder();
    const int savedLine = engine.currentLine;
    const int savedFile = engine.currentFileIndex;
    const std::shared_ptr<VariableTable> savedLocals = engine.locals;
    const bool returnRequested = engine.returnRequested;
    const bool loopExit = engine.loopExit;
    const bool ifExit = engine.ifExit;
    const bool jumpPending = engine.jumpPending;
    const bool conditionResult = engine.conditionResult;

    // The file runs as a main program, in a ProgramFile of its own: its
    // procedures point at its own lines, now and after it has ended.
    engine.locals.reset();
    engine.returnRequested = engine.loopExit = engine.ifExit = engine.jumpPending = false;
    const int index = addProgramFile(engine, *text, fileNamePart(name));
    engine.runLines(index);

    // 終了 in the file ends only the file; キャンセル in an error box, or
    // texts nested too deep, end more.
    engine.stopRequested = engine.runState == RunState::ErrorStopped || engine.unwindingTexts;
    engine.currentLine = savedLine;
    engine.currentFileIndex = savedFile;
    engine.locals = savedLocals;
    engine.returnRequested = returnRequested;
    engine.loopExit = loopExit;
    engine.ifExit = ifExit;
    engine.jumpPending = jumpPending;
    engine.conditionResult = conditionResult;

    // A name the caller already used keeps the caller's procedure.
    for (const Procedure &procedure : callerProcedures) {
        const Procedure *now = engine.procedures.find(procedure.name);
        if (now && !sameProcedure(*now, procedure))
            engine.procedures.replace(procedure);
    }
    dropFileIfUnused(engine, index);
}

void runJapaneseText(LineRecord &line, Engine &engine)
{
    const QString text = engine.evaluate(line.objectText);
    if (engine.stopRequested)
        return;
    const NestedText nested(engine);
    if (!nested.allowed())
        return;
    ProgramFile file;
    file.lines = loadProgram(text, engine);
    file.fileName = engine.currentFileName();
    pairIfBlocks(engine, file);
    engine.files.push_back(std::move(file));
    const int index = int(engine.files.size()) - 1;

    const int savedLine = engine.currentLine;
    const int savedFile = engine.currentFileIndex;
    const bool jumpPending = engine.jumpPending;
    engine.jumpPending = false;
    engine.runLines(index);
    engine.currentLine = savedLine;
    engine.currentFileIndex = savedFile;
    engine.jumpPending = jumpPending;
    dropFileIfUnused(engine, index);
}

void reportToHost(LineRecord &line, Engine &engine)
{
    if (engine.runMode != RunMode::Debugging || !engine.host)
        return;
    const QString text = engine.evaluate(line.objectText);
    engine.host->hostNotify(text, QStringLiteral("報告"));
}

}  // namespace orvel::commands
