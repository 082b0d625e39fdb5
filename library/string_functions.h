// The string functions (左, 右, 探せ, 書式 ...), the clipboard function
// 貼り付け, and the clipboard commands on text-holding controls.
#pragma once

#include "engine/function_table.h"

namespace orvel {

void registerStringFunctions(FunctionTable &table);
// The clipboard commands below.
void registerStringCommands(CommandRows &rows);

namespace commands {
// 〈テキスト１を切り取り〉: the selection of a text control to the clipboard.
void cutText(LineRecord &line, Engine &engine);
// 〈テキスト１に貼り付け〉: the clipboard text over the selection.
void pasteText(LineRecord &line, Engine &engine);
// 〈テキスト１から「a」を「b」へ置き換え〉: the replace dialog for a text control.
void replaceInText(LineRecord &line, Engine &engine);
}  // namespace commands

}  // namespace orvel
