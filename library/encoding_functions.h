// The text-encoding functions (簡易符号化, バイナリ配列, ＵＲＬ形式, 復元,
// 符号化, 変換, 文字コード判別) and the command 復元, which writes a Base64
// text to a file.
#pragma once

#include "engine/function_table.h"

namespace orvel {

void registerEncodingFunctions(FunctionTable &table);
void registerEncodingCommands(CommandRows &rows);

namespace commands {
// 〈Base64テキストを「ファイル」に復元〉: decodes the text and replaces the
// file with the bytes (a file change, so the protection check applies).
void restoreBase64File(LineRecord &line, Engine &engine);
}  // namespace commands

}  // namespace orvel
