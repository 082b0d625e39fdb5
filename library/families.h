// Putting the families together: every family's command, function and
// setting rows go into a new engine's tables. The order in which command
// names are tried for a partial match is stated here, once.
#pragma once

#include "engine/command_table.h"

namespace orvel {

class Engine;
class SettingTable;

// Fills the tables of a new engine: the registration every engine of this
// program is made with (Engine engine(user, registerFamilies)).
void registerFamilies(Engine &engine);

// The rows of the commands and settings whose families are not built into
// this program (absent_families.cpp).
void registerAbsentCommands(CommandRows &rows);
void registerAbsentSettings(SettingTable &table);

}  // namespace orvel
