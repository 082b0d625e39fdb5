// Every family of built-in functions registers its own rows; this list
// fixes the order of the families in the FunctionTable.
#include "array_functions.h"
#include "number_functions.h"
#include "pattern_functions.h"
#include "registry_commands.h"
#include "encoding_functions.h"
#include "file_functions.h"
#include "string_functions.h"

#include "engine/function_table.h"

namespace orvel {

void registerEngineFunctions(FunctionTable &table);  // engine_functions.cpp
void registerPackageFunctions(FunctionTable &table);  // package_functions.cpp
void registerChannelFunctions(FunctionTable &table);  // engine/program_channels.cpp

// Room for every built-in function name (about 190 of them), so that the
// table is not moved while it fills; room not filled costs nothing.
constexpr qsizetype FunctionNameRoom = 512;

void registerAllFunctions(FunctionTable &table)
{
    table.reserve(table.size() + FunctionNameRoom);
    registerEngineFunctions(table);
    registerStringFunctions(table);
    registerNumberFunctions(table);
    registerEncodingFunctions(table);
    registerFileFunctions(table);
    registerRegistryFunctions(table);
    registerPatternFunctions(table);
    registerArrayFunctions(table);
    registerPackageFunctions(table);
    registerChannelFunctions(table);
}

}  // namespace orvel
