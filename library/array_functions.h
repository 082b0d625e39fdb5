// The functions on arrays, tables and dictionaries (配列数, 配列検索,
// 辞書一覧, 区切れ, 判別 ...), それ, and the statistics of a column
// (合計, 平均, 最大値, 最小値, 偏差値).
#pragma once

#include "engine/function_table.h"

namespace orvel {

void registerArrayFunctions(FunctionTable &table);

// The column argument of the array functions: "", "すべて" and 0 mean
// every element; otherwise the number, rounded.
qint64 columnArgument(const QString &text);

}  // namespace orvel
