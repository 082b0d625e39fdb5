// The SettingTable's items: the names that setting assignments recognise.
#include "setting_table.h"

namespace orvel {

void registerAllSettings(SettingTable &table)
{
}

}  // namespace orvel
