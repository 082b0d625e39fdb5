// The calculation commands: 計算 (〈式を計算〉), 足せ (〈変数にXを足せ〉) and
// 引け (〈変数からXを引け〉).
#pragma once

#include "line_record.h"

namespace orvel::commands {

// それ := the value of the expression (or of the expression held by the
// variable that the を-argument names).
void calculateCommand(LineRecord &line, Engine &engine);
// Adds the を-argument (1 when absent) to the variable named by the に-argument.
void addCommand(LineRecord &line, Engine &engine);
// Subtracts the を-argument (1 when absent) from the variable named by the
// から-argument.
void subtractCommand(LineRecord &line, Engine &engine);

}  // namespace orvel::commands
