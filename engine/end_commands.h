// Ending: 終了 (the run, another program's window, or the whole system)
// and 閉じない (refuse the next close the user asks for).
#pragma once

#include "line_record.h"

#include <QString>

namespace orvel {

// Asks the top-level window whose title is exactly `title` to close, as
// its close button would. False when no such window was found (always
// without an X display, or when the X11 module cannot be loaded).
bool closeWindowTitled(const QString &title);

namespace commands {

// 終了: without an argument the run ends after this line; 〈ウィンドウズを
// 終了〉 powers the computer off (through the power seam); any other
// argument is the title of a program's window to close.
void endCommand(LineRecord &line, Engine &engine);
// 閉じない: the next close of a window that the user asks for is refused.
void keepOpen(LineRecord &line, Engine &engine);

}  // namespace commands

}  // namespace orvel

// The X11 module's entry, looked up by this name: closeWindowTitled for a
// UTF-8 title on the display that DISPLAY names.
extern "C" bool orvelCloseX11WindowTitled(const char *utf8Title);
