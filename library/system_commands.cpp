// Program start and the power and session commands.
#include "system_commands.h"

#include "program_start.h"
#include "engine/engine.h"
#include "engine/named_values.h"
#include "engine/package.h"
#include "engine/power_seam.h"
#include "engine/program_channels.h"
#include "engine/wait_commands.h"

#include <optional>

namespace orvel::commands {

namespace {

constexpr int WaitPollMs = 20;

// Starts the program of the line; the process id, or nothing when no
// program was started (blocked or failed; the failure is reported).
std::optional<qint64> startFromLine(LineRecord &line, Engine &engine)
{
    if (!protectionCheck(engine, protect::System))
        return std::nullopt;
    // The で-argument chose the first window's state (裏, 最小化, 最大化) on
    // Windows; here the desktop places the new program's windows.
    const QString commandLine =
        evaluateWithNames(engine, QStringLiteral("program_aliases"), line.objectText);
    if (engine.stopRequested)
        return std::nullopt;
    const StartedProgram started = startProgram(commandLine);
    switch (started.outcome) {
    case StartedProgram::Outcome::Started:
        engine.lastResult = QString::number(started.pid);
        return started.pid;
    case StartedProgram::Outcome::NotFound:
        engine.reportError(201, box::IconError, commandLine);
        break;
    case StartedProgram::Outcome::NotProgram:
        engine.reportError(209, box::IconError, commandLine);
        break;
    case StartedProgram::Outcome::Failed:
        engine.reportError(999, box::IconError, started.description);
        break;
    }
    return std::nullopt;
}

bool namesTheSystem(const LineRecord &line)
{
    return line.objectText == u"ウィンドウズ";
}

// The files extracted from this program's package go first; a packaged
// program that goes on running afterwards no longer finds them.
void requestPower(Engine &engine, PowerOperation operation)
{
    cleanUpPackage();
    // A refusal by the system is not reported.
    if (engine.power)
        engine.power->request(operation);
}

}  // namespace

void startProgramCommand(LineRecord &line, Engine &engine)
{
    startFromLine(line, engine);
}

void startAndWaitCommand(LineRecord &line, Engine &engine)
{
    const std::optional<qint64> pid = startFromLine(line, engine);
    if (!pid)
        return;
    // Event procedures run during the wait; one that stops the run ends the
    // wait at once and leaves the program running.
    while (!engine.stopRequested && programRunning(*pid)) {
        currentPause().letEventsRun(WaitPollMs);
        pollMessages(engine);
    }
}

void restartSystemCommand(LineRecord &line, Engine &engine)
{
    if (!namesTheSystem(line) || !protectionCheck(engine, protect::System))
        return;
    requestPower(engine, PowerOperation::Reboot);
}

void standbyCommand(LineRecord &line, Engine &engine)
{
    if (!namesTheSystem(line) || !protectionCheck(engine, protect::System))
        return;
    requestPower(engine, PowerOperation::Standby);
}

void forcedLogOffCommand(LineRecord &line, Engine &engine)
{
    // The protection is asked before the argument is looked at.
    if (!protectionCheck(engine, protect::System) || !namesTheSystem(line))
        return;
    requestPower(engine, PowerOperation::ForcedLogOff);
}

void logOffCommand(LineRecord &line, Engine &engine)
{
    if (!namesTheSystem(line) || !protectionCheck(engine, protect::System))
        return;
    requestPower(engine, PowerOperation::LogOff);
}

}  // namespace orvel::commands

namespace orvel {

void registerSystemCommands(CommandRows &rows)
{
    static constexpr CommandRow systemRows[] = {
        {commands::startAndWaitCommand, u"起動して待", u"きどうしてまて", 1},
        {commands::startProgramCommand, u"起動", u"きどう", 1},
        {commands::restartSystemCommand, u"再起動", u"さいきどう", 1},
        {commands::logOffCommand, u"ログオフ", u"", 1},
        {commands::forcedLogOffCommand, u"強制終了", u"きょうせいしゅうりょう", 1},
        {commands::standbyCommand, u"スタンバイ", u"", 1},
    };
    rows.add(systemRows);
}

}  // namespace orvel
