// 表示 (message boxes and windows), 命令 (running a text as a line),
// 変え (setting a property) and 戻 (undo, or back in a browser).
#pragma once

#include "line_record.h"

namespace orvel::commands {

void show(LineRecord &line, Engine &engine);
void runCommandText(LineRecord &line, Engine &engine);
void change(LineRecord &line, Engine &engine);
void goBack(LineRecord &line, Engine &engine);

}  // namespace orvel::commands
