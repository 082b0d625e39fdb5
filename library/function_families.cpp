// Every family of built-in functions registers its own rows; this list
// fixes the order of the families in the FunctionTable.
#include "function_table.h"

namespace orvel {

void registerAllFunctions(FunctionTable &table)
{
}

}  // namespace orvel
