// Running further program text inside the current run: 実行 (a script
// file), 日本語処理 (a text of statements), and 報告 to a debugging host.
#pragma once

#include "line_record.h"

namespace orvel::commands {

// 実行: 〈「次.kiv」を実行〉 runs the script file as the main program within
// the current run: variables and procedures are shared, 終了 in it ends
// only that file. A name without extension gets ".kiv"; a ".kvx" file is
// read as a protected script. The procedures it defines stay callable
// afterwards and run their own lines; where a name was already taken
// before, the earlier procedure is the one kept.
void runScriptFile(LineRecord &line, Engine &engine);
// 日本語処理: runs the text of the を-argument as a program of its own
// lines (labels and blocks refer to its lines); procedures inside it are
// not registered.
void runJapaneseText(LineRecord &line, Engine &engine);
// 報告: hands the text of the を-argument to the attached debugging host.
void reportToHost(LineRecord &line, Engine &engine);

}  // namespace orvel::commands
