// The registry, settings files, application settings and file
// associations as scripts reach them: the command 設定 (and せってい), the
// command 関連付け / 関連づけ (and かんれんづけ), the registry, settings-file
// and association cases of 削除, shortcuts made by 作れ, and the functions
// 設定, レジストリのサブキー一覧, レジストリの値一覧 and 設定ファイル.
//
//   12345をレジストリの「HKEY_CURRENT_USER\Software\Test\n」に数値で設定
//   「青」を設定ファイルの「画面」の「色」に設定
//   「太郎」を「名簿」の「名前」に設定           (an application setting)
//   設定（レジストリの「HKEY_CURRENT_USER\Software\Test\n」,0）
#pragma once

#include "engine/function_table.h"

namespace orvel {

void registerRegistryFunctions(FunctionTable &table);
void registerRegistryCommands(CommandRows &rows);

namespace commands {
// 〈値を 先 に設定〉, type by で: the target cut at "の" chooses the
// registry (レジストリの…), the settings file (設定ファイルの…) or the
// application settings (application の key).
void setCommand(LineRecord &line, Engine &engine);
// 〈拡張子を コマンドライン に 説明 として アイコン で関連付け〉
void associate(LineRecord &line, Engine &engine);
}  // namespace commands

// The 削除 cases that are not files: the を-argument (raw) begins with
// "レジストリの" (a registry key; 完全 in the verb or as 完全に deletes the
// whole subtree), begins with "設定ファイルの" (an entry or a section), or
// ends with "関連付け" / "関連づけ" (an association). Performs the deletion
// and returns true for these; returns false, doing nothing, for any other
// argument. Call it after the folder case of 削除.
bool deleteRegistryOrSettingItem(LineRecord &line, Engine &engine);

// 〈「対象」のショートカット「名前」を作れ〉, with the particles の and として
// already bound by 作れ: `line.objectText` is the kind text beginning with
// "ショートカット", `ofArgument` the target (a path, then optionally a blank
// and arguments). Binds で (icon file and index) itself. The shortcut is a
// desktop launcher file named as given, with ".lnk" added unless the name
// ends with ".lnk" or ".desktop". Returns false when it failed; the failure
// has been reported (999).
bool makeShortcut(LineRecord &line, Engine &engine, const QString &ofArgument);

// What a shortcut file holds (for reading one back).
struct ShortcutInfo {
    QString target;
    QString arguments;
    QString workingFolder;
    QString iconFile;
    int iconIndex = 0;
};
std::optional<ShortcutInfo> readShortcut(const QString &path);

// --- shared by the registry commands and functions ---------------------------

namespace registry_detail {
// The raw parts of a target cut at every "の" outside brackets, trimmed.
QStringList cutAtNo(const QString &target);
// Reports error 32: the warning icon and an empty detail for a path that
// lacks a "\", the error icon and the root name for an unknown root.
void reportBadPath(Engine &engine);
void reportBadRoot(Engine &engine, const QString &root);
// 削除 of 〈拡張子の関連付け〉: the association's type key goes.
void deleteAssociation(Engine &engine, const QString &argument);
}  // namespace registry_detail

}  // namespace orvel
