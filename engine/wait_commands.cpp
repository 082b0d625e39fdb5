// 待機, 待て and 休憩, and the pause through which they let events run.
#include "wait_commands.h"

#include "date_serial.h"
#include "engine.h"
#include "number_values.h"
#include "program_channels.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

// How often 待機 looks at the run state and the channel.
constexpr int IdleRoundMs = 20;
// The longest single pause of 待て.
constexpr int WaitRoundMs = 10;

// Runs the application's event loop for the time asked; without an
// application (some tools and tests) it handles what is pending and sleeps.
class EventLoopPause : public Pause {
public:
    void letEventsRun(int milliseconds) override
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (milliseconds <= 0)
            return;
        if (!QCoreApplication::instance()) {
            QThread::msleep(ulong(milliseconds));
            return;
        }
        QEventLoop loop;
        QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        // An application that is quitting lets no event loop start.
        if (loop.exec() == -1)
            QThread::msleep(ulong(milliseconds));
    }
};

EventLoopPause eventLoopPause;
Pause *installedPause = nullptr;

}  // namespace

Pause &currentPause()
{
    return installedPause ? *installedPause : eventLoopPause;
}

void setPause(Pause *pause)
{
    installedPause = pause;
}

namespace commands {

void waitForEvents(LineRecord &, Engine &engine)
{
    while (!engine.stopRequested) {
        currentPause().letEventsRun(0);
        if (engine.stopRequested)
            break;
        pollMessages(engine);
        if (engine.stopRequested)
            break;
        currentPause().letEventsRun(IdleRoundMs);
    }
}

void waitSeconds(LineRecord &line, Engine &engine)
{
    if (line.objectText.isEmpty()) {
        engine.reportError(36, box::IconInformation);
        return;
    }
    const double seconds = numericValue(engine, line.objectText);
    const double span = std::isfinite(seconds) ? std::clamp(seconds * 1000.0, 0.0, 9.0e15) : 0.0;
    const qint64 deadline = wallClock().millisecondsSinceBoot() + qint64(std::llround(span));
    while (!engine.stopRequested) {
        const qint64 left = deadline - wallClock().millisecondsSinceBoot();
        if (left <= 0)
            break;
        currentPause().letEventsRun(int(std::min<qint64>(left, WaitRoundMs)));
    }
}

void takeBreak(LineRecord &, Engine &engine)
{
    currentPause().letEventsRun(0);
    if (!engine.stopRequested)
        pollMessages(engine);
}

}  // namespace commands

}  // namespace orvel
