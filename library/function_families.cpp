// Every family of built-in functions registers its own rows; this list
// fixes the order of the families in the FunctionTable.
#include "function_table.h"
#include "array_functions.h"
#include "number_functions.h"
#include "encoding_functions.h"
#include "string_functions.h"

namespace orvel {

void registerAllFunctions(FunctionTable &table)
{
    registerStringFunctions(table);
    registerNumberFunctions(table);
    registerEncodingFunctions(table);
    registerArrayFunctions(table);
}

}  // namespace orvel
