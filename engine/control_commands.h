// The commands of control flow and procedures: loops, branches, exits and
// jumps; context objects, inclusion of files, extension kind words; and
// declarations and calls of routines in shared libraries.
#pragma once

#include "line_record.h"

namespace orvel::commands {

void repeat(LineRecord &line, Engine &engine);         // 繰り返
void branch(LineRecord &line, Engine &engine);         // 分岐
void exitFrom(LineRecord &line, Engine &engine);       // 抜ける
void jumpTo(LineRecord &line, Engine &engine);         // 飛べ
void about(LineRecord &line, Engine &engine);          // ついて
void aboutEnd(LineRecord &line, Engine &engine);       // ついておわり
void use(LineRecord &line, Engine &engine);            // 使う
void include(LineRecord &line, Engine &engine);        // 参照
void useExtension(LineRecord &line, Engine &engine);   // 利用
void declare(LineRecord &line, Engine &engine);        // 宣言
void callForeign(LineRecord &line, Engine &engine);    // 呼び出せ

}  // namespace orvel::commands
