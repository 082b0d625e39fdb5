// The commands that store values: 入れ, 交換, 辞書保存, 辞書初期化 and
// 並び替え.
#pragma once

#include "line_record.h"

namespace orvel::commands {

void put(LineRecord &line, Engine &engine);             // 〈値を変数に入れ〉
void swapValues(LineRecord &line, Engine &engine);      // 〈AとBを交換〉
void dictionaryStore(LineRecord &line, Engine &engine); // 〈値を辞書のキーに辞書保存〉
void dictionaryInit(LineRecord &line, Engine &engine);  // 〈辞書を定義で辞書初期化〉
void sortVariable(LineRecord &line, Engine &engine);    // 〈変数を方法に並び替え〉

}  // namespace orvel::commands
