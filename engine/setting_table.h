// The SettingTable: the items that setting assignments (〈エラーは 無視〉)
// name. Each item has a handler that reads the line's right side.
#pragma once

#include "command_table.h"

namespace orvel {

using SettingEntry = TableEntry<CommandHandler>;

class SettingTable : public KeyedTable<SettingEntry> {};

// Registers the engine's own setting items (タイトル, エラー, 作業フォルダ ...).
void registerEngineSettings(SettingTable &table);

}  // namespace orvel
