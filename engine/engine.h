// The engine object: the run life cycle, the public operations a host or
// the program's start-up call, the run state, and error reporting.
#pragma once

#include "command_table.h"
#include "clipboard.h"
#include "conditions.h"
#include "function_table.h"
#include "interfaces.h"
#include "line_record.h"
#include "nesting.h"
#include "power_seam.h"
#include "procedures.h"
#include "protection.h"
#include "setting_table.h"
#include "variables.h"

#include <QHash>
#include <QVariant>
#include <functional>
#include <utility>
#include <vector>

namespace orvel {

class CalcCache;
struct StatementForms;
struct ProgramChannel;

enum class RunState { Running = 0, Idle = 1, Paused = 2, ErrorStopped = 3 };
enum class RunMode { Embedded = 0, Debugging = 1, ScriptFile = 2, Packaged = 3 };
enum class ErrorMode { Show = 0, Procedure = 1, Ignore = 2, Continue = 3, Report = 4 };

struct ErrorState {
    QString message;
    int errNum = 0;
    ErrorMode mode = ErrorMode::Show;
    QString procedure;
    QString word;
    int line = 0;
    QString file;
};

class Engine {
public:
    // Fills a new engine's command, function and setting tables with the
    // rows of every family, in the order the program puts them together.
    using Registration = void (*)(Engine &engine);
    Engine(UserInteraction &user, Registration registerBuiltIns);
    ~Engine();
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    // --- public operations -------------------------------------------------
    void run(const QString &program, qint32 flag, const QString &fileName, bool preserve);
    // Reads and runs a script file; false when the file cannot be read.
    bool runFile(const QString &fileName, qint32 flag, bool preserve);
    void runComnd(const QString &line);
    void doStop();
    void doPause();
    int getStatus() const { return int(runState); }
    void setStopLine(const QVector<int> &lines) { stopLines = lines; }
    void setDebugObj(bool present) { runMode = present ? RunMode::Debugging : RunMode::Embedded; }
    QString getForEditor(int flag);
    QVariant getSetInfo(const QString &kind, const QString &naiyou);
    QString getFunc(const QString &text);
    int getErrLine() const;
    QString getErrWord() const { return error.word; }

    // --- error reporting -------------------------------------------------
    // By text; returns the button pressed (1 OK, 2 キャンセル) or 0.
    int reportError(const QString &message, int number, int icon, const QString &replacement = {},
                    const QString &word = {}, int line = -1);
    // By catalogue number.
    int reportError(int number, int icon, const QString &replacement = {},
                    const QString &word = {}, int line = -1);
    // Memory ran out while the run went on: reported, and the run ends.
    // Called where the failure is caught (where a run, or an event
    // procedure, was entered) with the nesting counted there.
    void endForLackOfMemory(const NestingCounts &there);
    // Number of errors reported since the engine was made.
    int reportedErrors() const { return reportedErrorCount; }

    // --- execution -------------------------------------------------------
    void runLines(int fileIndex);
    inline void executeLine(LineRecord &record);
    QString evaluate(const QString &term);

    // Called on every pass of a loop and every jump: now and then (every
    // 10 ms at most, the clock read once in 256 calls) lets window events,
    // timers and requests to stop run, so no loop shuts them out. Only the
    // count is made in place.
    void letEventsRun()
    {
        if (++eventPulse_ % 256 == 0)
            letEventsRunNow();
    }

    // After a line of a block (a もし block, a loop body, a case of 分岐)
    // ran: true when it jumped (飛べ) to a label outside the block's lines
    // `first` to `last()`, which then ends, the flow going on after the
    // label. A label inside keeps the block going, and the jump is done
    // with. `last` is asked only after a jump.
    template <typename Last>
    bool jumpedOutOf(int first, Last &&last)
    {
        if (!labelJump)
            return false;
        if (currentLine >= first && currentLine <= last()) {
            labelJump = false;
            return false;
        }
        return true;
    }

    // The file name used in messages for the current ProgramFile.
    QString currentFileName() const;
    ProgramFile &currentFile() { return files[currentFileIndex]; }

    // --- collaborators -----------------------------------------------------
    UserInteraction &user;
    ObjectRuntime *objects = nullptr;  // absent: lookups find nothing
    HostEvents *host = nullptr;        // absent: defaults
    MemoryClipboard ownClipboard;      // used unless the front end sets another
    Clipboard *clipboard = &ownClipboard;
    // Restart, standby, log off, power off: a recorder unless the
    // environment allows the real requests (LUMORA_ALLOW_SYSTEM_EXIT=1).
    std::unique_ptr<PowerSeam> ownPower = makePowerSeam();
    PowerSeam *power = ownPower.get();
    CommandTable commands;
    FunctionTable functions;
    SettingTable settings;
    std::unique_ptr<CalcCache> calcCache;
    // Statements run by text (runComnd), parsed once per run.
    std::unique_ptr<StatementForms> statementForms;

    // --- run state -------------------------------------------------------
    RunState runState = RunState::Idle;
    bool stopRequested = false;
    bool returnRequested = false;  // 手順から抜ける in progress
    bool jumpPending = false;      // a statement moved CurrentLine; loops go on after it
    bool labelJump = false;        // 飛べ moved CurrentLine to a label; blocks it lies outside end
    bool loopExit = false;         // 繰り返しから抜ける in progress
    bool ifExit = false;           // もしから抜ける in progress
    bool conditionResult = false;  // the result of the last もし condition
    int callDepth = 0;             // procedure calls now running, nested
    bool unwindingCalls = false;   // calls nested too deep: every procedure returns
    int termDepth = 0;             // brackets and calls being evaluated, nested, in this procedure
    bool unwindingTerms = false;   // terms nested too deep: the statement's evaluation gives up
    int blockDepth = 0;            // もし, 繰り返し and 分岐 running, nested, in this procedure
    int textDepth = 0;             // texts run by 参照, 実行, 日本語処理 and 命令, nested
    bool unwindingTexts = false;   // texts nested too deep: every running text ends
    NestingCounts nestingCounts() const
    {
        return {callDepth, termDepth, blockDepth, textDepth, unwindingCalls, unwindingTerms, unwindingTexts};
    }
    QString thisObject;            // この: the event's object, or the one chosen by ついて
    QString savedThisObject;       // この before the last ついて
    RunMode runMode = RunMode::ScriptFile;
    QString mainScriptPath;
    std::vector<ProgramFile> files;
    int currentLine = 0;
    int currentFileIndex = 0;
    int callerLine = -1;
    ResultValue lastResult;  // それ
    QString commandLineText;
    QString title = QStringLiteral("Orvel");
    bool trusted = false;
    ProtectionKey protection;  // read at the start of every run
    bool advancedErrors = false;
    bool startingUp = false;
    QString progressProcedure;
    QString settingsFile;  // the settings file chosen by 設定ファイルは
    bool progressOn = false;
    int progressPercent = 0;
    QVector<int> stopLines;
    ErrorState error;
    // The command line whose handler is running, if any: set for the length
    // of the handler's run, so it always names a record that is still there.
    const LineRecord *currentCommand = nullptr;
    // 閉じない: the next close of a window that the user asks for is refused.
    bool closeSuppressed = false;
    // Messages between programs (開始, 送信); made by the first 開始.
    std::unique_ptr<ProgramChannel> channel;

    ProcedureTable procedures;
    VariableTable globals;
    std::shared_ptr<VariableTable> locals;  // present while a procedure runs
    bool fileScopes = false;  // some file has declared variables of its own
    LocalTablePool localTables;
    // Named values visible to evaluation (EvaluateWithNames), when active.
    const QHash<QString, QString> *namedValues = nullptr;

private:
    // executeLine for the kinds of line that seldom come round in loops.
    void executeOtherLine(LineRecord &record);
    void resetRun();
    void letEventsRunNow();
    int reportedErrorCount = 0;
    unsigned eventPulse_ = 0;
    qint64 eventsRanAt_ = -1;  // ms since the system started; -1: not yet
};

// Names `record` as the command being run until it is done, then the one
// that ran it.
class RunningCommand {
public:
    RunningCommand(Engine &engine, const LineRecord &record)
        : engine_(engine), outer_(std::exchange(engine.currentCommand, &record))
    {
    }
    ~RunningCommand() { engine_.currentCommand = outer_; }
    RunningCommand(const RunningCommand &) = delete;
    RunningCommand &operator=(const RunningCommand &) = delete;

private:
    Engine &engine_;
    const LineRecord *outer_;
};

// Made in place in every loop that runs lines (the main loop, loops, もし
// blocks, procedure bodies): a line costs no call of its own, and each
// level of a procedure that calls itself one frame less.
inline void Engine::executeLine(LineRecord &record)
{
    if (record.source.isEmpty())
        return;
    // The lines a loop runs over and over come first, each tested on its
    // own: a branch per kind is foreseen by the processor far better than
    // one jump through a table that goes somewhere else on every line.
    if (record.kind == LineKind::Command && record.handler) {
        const RunningCommand running(*this, record);
        record.handler(record, *this);
    } else if (record.kind == LineKind::Assign) {
        assignTerm(*this, record.verb, record.objectText);
    } else if (record.kind == LineKind::IfLine) {
        executeIf(*this, record);
    } else {
        executeOtherLine(record);
    }
}

// The file-name part of a path: the text after its last "\" or "/".
QString fileNamePart(const QString &path);

// The language version the engine answers to scripts and hosts.
QString languageVersionText();

// The variable `key` names in the scopes a line sees (findScopedVariable);
// outside procedures and file scopes, only the globals are asked.
inline Variable *findVariableByKey(Engine &engine, const NameKey &key)
{
    if (!engine.locals && !engine.fileScopes)
        return engine.globals.findKey(key);
    return findScopedVariable(engine, key);
}

}  // namespace orvel
