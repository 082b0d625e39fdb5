// Starting other programs and leaving the system: 起動, 起動して待, 再起動,
// スタンバイ, 強制終了 and ログオフ.
#pragma once

#include "engine/command_table.h"

namespace orvel {

void registerSystemCommands(CommandRows &rows);

namespace commands {

// 起動: starts the program of the を-argument's command line (the names of
// the program alias table stand for their programs); それ := its process id.
void startProgramCommand(LineRecord &line, Engine &engine);
// 起動して待: as 起動, then waits, letting events run, until the program
// ends or the run is stopped.
void startAndWaitCommand(LineRecord &line, Engine &engine);

// The power and session requests; each acts only on the bare word
// ウィンドウズ and goes through the engine's power seam.
void restartSystemCommand(LineRecord &line, Engine &engine);
void standbyCommand(LineRecord &line, Engine &engine);
void forcedLogOffCommand(LineRecord &line, Engine &engine);
void logOffCommand(LineRecord &line, Engine &engine);

}  // namespace commands

}  // namespace orvel
