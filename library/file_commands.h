// The file and folder commands: 保存, 追加保存, 開け (opening a document
// with the desktop), コピー, 移動, 変更, 削除, ファイル属性変更, 検索, and the
// making of folders for 作れ.
//
// Saving replaces a file only with complete new contents: they are
// written beside it and take its place at the end, so a failed save
// leaves the old file as it was. Deleting without すぐ, and moving to
// ごみ箱, put things in the desktop's trash.
#pragma once

#include "engine/command_table.h"

#include <QString>

namespace orvel {

class Engine;

void registerFileCommands(CommandRows &rows);

namespace commands {
void saveFile(LineRecord &line, Engine &engine);              // 保存
void appendToFile(LineRecord &line, Engine &engine);          // 追加保存
void openDocument(LineRecord &line, Engine &engine);          // 開け
void copyFiles(LineRecord &line, Engine &engine);             // コピー
void moveFiles(LineRecord &line, Engine &engine);             // 移動
void renameFile(LineRecord &line, Engine &engine);            // 変更
// 削除: a folder (〈フォルダ 名前を削除〉), a registry key, a settings entry or
// a file association (registry_commands.h), or files.
void deleteFiles(LineRecord &line, Engine &engine);           // 削除
void changeFileAttributes(LineRecord &line, Engine &engine);  // ファイル属性変更
void searchIn(LineRecord &line, Engine &engine);              // 検索
}  // namespace commands

// 作れ with a kind text "フォルダ…": `nameText` is the text after "フォルダ";
// its value names the folder to make (one level: the parent must exist).
// A failure is skipped without a message.
void makeFolder(Engine &engine, const QString &nameText);

}  // namespace orvel
