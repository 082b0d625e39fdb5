// The engine object: construction of the tables, the run life cycle and
// the public operations.
#include "engine.h"

#include "calc_cache.h"
#include "date_serial.h"
#include "element_escape.h"
#include "expression.h"
#include "form_cache.h"
#include "loader.h"
#include "number_values.h"
#include "program_channels.h"
#include "script_text.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <unistd.h>

namespace orvel {

// A statement keeps its record between runs of its text, so that the
// handler found for it and its marked particles are found once.
struct StatementForm {
    mutable LineRecord record;
};
struct StatementForms : FormCache<StatementForm> {};

QString fileNamePart(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return path.mid(cut + 1);
}

QString languageVersionText()
{
    constexpr int revision = 1;  // raised with every release of the program
    return QStringLiteral("1.55.") + QString::number(revision);
}

Engine::Engine(UserInteraction &user, Registration registerBuiltIns)
    : user(user), calcCache(std::make_unique<CalcCache>()),
      statementForms(std::make_unique<StatementForms>())
{
    registerBuiltIns(*this);
    files.emplace_back();
}

Engine::~Engine() = default;

QString Engine::currentFileName() const
{
    const QString &name = files[size_t(currentFileIndex)].fileName;
    return name.isEmpty() ? fileNamePart(mainScriptPath) : name;
}

void Engine::resetRun()
{
    title = QStringLiteral("Orvel");
    error = ErrorState();
    progressOn = false;
    settingsFile.clear();
    callerLine = -1;
    globals.clear();
    procedures.clear();
    locals.reset();
    calcCache->clear();
    statementForms = std::make_unique<StatementForms>();
    currentLine = 0;
    currentFileIndex = 0;
    if (objects)
        objects->reset();
    reseedRandom();
    stopRequested = false;
    returnRequested = false;
    jumpPending = labelJump = loopExit = ifExit = conditionResult = false;
    callDepth = 0;
    unwindingCalls = false;
    termDepth = blockDepth = textDepth = 0;
    unwindingTerms = unwindingTexts = false;
    thisObject.clear();
    savedThisObject.clear();
    runState = RunState::Running;
    lastResult.clear();
    closeSuppressed = false;
}

// Lets the events that wait run. A console run makes no application
// object, so there is no event loop and nothing waits: asking anyway would
// only set up the thread's event data, which costs every run its pages.
static void runPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// Makes the folder of the script the working folder.
static void enterScriptFolder(const QString &fileName)
{
    QString path = fileName;
    path.replace(u'\\', u'/');
    const qsizetype cut = path.lastIndexOf(u'/');
    if (cut < 0)
        return;
    // The system's call, not the folder class's, which a run otherwise
    // does without. A folder that cannot be entered leaves the working
    // folder as it was.
    [[maybe_unused]] const int entered = ::chdir(QFile::encodeName(path.left(cut + 1)).constData());
}

void Engine::run(const QString &program, qint32, const QString &fileName, bool preserve)
{
    protection = readProtectionKey();
    trusted = true;
    if (!preserve) {
        if (!fileName.isEmpty()) {
            mainScriptPath = fileName;
            enterScriptFolder(fileName);
        }
        resetRun();
        files.clear();
        files.emplace_back();
    }
    if (protection.present && !protection.intact)
        reportError(QStringLiteral("保護機能の設定が壊れています。"), 0, box::IconInformation);

    const NestingCounts entered = nestingCounts();
    const LineRecord *command = currentCommand;
    try {
        ProgramFile loaded;
        loaded.lines = loadProgram(program, *this);
        files[0] = std::move(loaded);
        prepareProgramFile(*this, 0);
        runPendingEvents();
        if (!stopRequested)
            runLines(0);
    } catch (const std::bad_alloc &) {
        currentCommand = command;
        endForLackOfMemory(entered);
    }

    if (!preserve)
        closeChannel(*this);
    if (preserve) {
        stopRequested = false;
    } else if (runState == RunState::Running) {
        runState = RunState::Idle;
    }
    commandLineText.clear();
}

bool Engine::runFile(const QString &fileName, qint32 flag, bool preserve)
{
    QString path = fileName;
    if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"'))
        path = path.mid(1, path.size() - 2);
    mainScriptPath = path;
    const std::optional<QString> text = readScriptFile(QString(path).replace(u'\\', u'/'));
    if (!text) {
        runState = RunState::Running;
        reportError(201, box::IconError, path);
        runState = RunState::Idle;
        return false;
    }
    run(*text, flag, path, preserve);
    return true;
}

void Engine::runComnd(const QString &line)
{
    FormSpare<StatementForm> spare;
    const StatementForm &form = statementForms->get(line, spare, [this](const QString &text) {
        return StatementForm{parseLine(text, &settings)};
    });
    executeLine(form.record);
}

void Engine::letEventsRunNow()
{
    // Timed with the system's clock, read from the C library: Qt's timer
    // class would cost every run that loops a page of that library.
    if (eventsRanAt_ >= 0 && systemMillisecondsSinceBoot() - eventsRanAt_ < 10)
        return;
    runPendingEvents();
    eventsRanAt_ = systemMillisecondsSinceBoot();
}

void Engine::endForLackOfMemory(const NestingCounts &there)
{
    // Whatever was being made is freed by now; the levels left on the way
    // out are counted off.
    callDepth = there.calls;
    termDepth = there.terms;
    blockDepth = there.blocks;
    textDepth = there.texts;
    unwindingCalls = there.unwindingCalls;
    unwindingTerms = there.unwindingTerms;
    unwindingTexts = there.unwindingTexts;
    reportError(QStringLiteral("メモリが足りません。"), 0, box::IconError);
    doStop();
    runState = RunState::ErrorStopped;
}

void Engine::doStop()
{
    stopRequested = true;
    runState = RunState::Running;
}

void Engine::doPause()
{
    if (runState == RunState::Paused) {
        runState = RunState::Running;
        return;
    }
    runState = RunState::Paused;
    error.word.clear();
    error.line = currentLine + 1;
    error.file = currentFileName();
    if (host)
        host->hostNotify(QString(), QStringLiteral("中断"));
}

int Engine::getErrLine() const
{
    return error.line != 0 ? error.line : currentLine + 1;
}

QString Engine::getFunc(const QString &text)
{
    return evaluate(text);
}

QString Engine::evaluate(const QString &term)
{
    return evaluateTerm(*this, term);
}

QString Engine::getForEditor(int flag)
{
    QString out;
    if (flag == 1) {
        for (const Variable &v : globals.inOrder())
            out += QStringLiteral("◆") + v.name + QStringLiteral("\r\n") + v.value() + QStringLiteral("\r\n");
        return unescapeElement(out);
    }
    if (flag != 3)
        return out;
    QStringList lines;
    if (locals) {
        for (const Variable &v : locals->inOrder())
            lines << v.name + QStringLiteral("\t手順内のみ");
    }
    for (const ProgramFile &file : files) {
        if (!file.fileVariables)
            continue;
        for (const Variable &v : file.fileVariables->inOrder())
            lines << v.name + QStringLiteral("\tファイル内のみ ") + file.fileName;
    }
    for (const Variable &v : globals.inOrder())
        lines << v.name;
    return lines.join(QStringLiteral("\r\n"));
}

}  // namespace orvel
