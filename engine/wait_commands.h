// Waiting while events run: 待機 (until the run stops), 待て (a number of
// seconds) and 休憩 (one round of pending events). Window events, timers
// and messages from other programs are handled inside these waits, so
// their procedures run while the waiting statement is still in progress.
#pragma once

#include "line_record.h"

namespace orvel {

// How the waiting commands spend their time: they let events run for a
// while. The event loop is used by default; tests install a pause that
// only advances their clock.
class Pause {
public:
    virtual ~Pause() = default;
    // Handles the pending events, then goes on handling events as they
    // come for up to `milliseconds` (0: only the pending ones).
    virtual void letEventsRun(int milliseconds) = 0;
};

// The pause in use.
Pause &currentPause();
// Installs `pause` (not owned); nullptr restores the event loop's.
void setPause(Pause *pause);

namespace commands {

// 待機: lets events run until the run is stopped (終了, the last window
// closed, キャンセル in an error box).
void waitForEvents(LineRecord &line, Engine &engine);
// 待て: 〈3を待て〉 lets events run for the number of seconds given
// (fractions allowed), or until the run is stopped.
void waitSeconds(LineRecord &line, Engine &engine);
// 休憩: lets the pending events run once.
void takeBreak(LineRecord &line, Engine &engine);

}  // namespace commands

}  // namespace orvel
