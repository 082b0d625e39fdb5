// Putting the families together. Each family registers its own rows; this
// file fixes the order: of the command names for partial matches (the
// first name contained in a verb wins), and of the function families in
// the FunctionTable (a name two families register stays with the first).
#include "families.h"

#include "array_functions.h"
#include "encoding_functions.h"
#include "file_commands.h"
#include "file_functions.h"
#include "number_functions.h"
#include "pattern_functions.h"
#include "registry_commands.h"
#include "string_functions.h"
#include "system_commands.h"

#include "engine/engine.h"
#include "engine/function_table.h"
#include "engine/program_channels.h"
#include "engine/setting_table.h"

namespace orvel {

void registerEngineFunctions(FunctionTable &table);   // engine_functions.cpp
void registerPackageFunctions(FunctionTable &table);  // package_functions.cpp
void registerQuestionFunctions(FunctionTable &table);  // question_functions.cpp

namespace {

// The order in which command names are tried for a partial match: each
// row by its first name (its other names follow it), then the kana
// aliases one by one. A row left out comes after all of these.
constexpr const char16_t *PartialMatchOrder[] = {
    u"宣言", u"画像コピー", u"抜ける", u"表示", u"繰り返", u"作れ", u"起動して待", u"起動",
    u"待て", u"休憩", u"変え", u"使う", u"終了", u"待機", u"飛べ", u"辞書保存", u"辞書初期化",
    u"開始", u"送信", u"追加保存", u"保存", u"すべて選択", u"選択", u"開け", u"追加", u"閉じる",
    u"入力", u"入力２", u"印刷", u"アクティブ", u"消せ", u"計算", u"足せ", u"引け", u"命令",
    u"閉じない", u"設定", u"日本語処理", u"実行", u"参照", u"呼び出せ", u"並び替え", u"報告",
    u"パターン検索", u"パターンサブマッチ", u"検索", u"置き換え", u"交換", u"入れ", u"分岐",
    u"利用", u"復元", u"焦点", u"最前面", u"最背面", u"再描画", u"ついて", u"ついておわり",
    u"ポップアップメニュー", u"移動開始", u"挿入", u"手前", u"戻", u"再起動", u"ログオフ",
    u"強制終了", u"スタンバイ", u"関連づけ", u"移動", u"コピー", u"貼り付け", u"切り取り", u"削除",
    u"ファイル属性変更", u"変更", u"圧縮", u"解凍", u"ダウンロード", u"アップロード", u"バックアップ",
    u"リピート再生", u"再生", u"一時停止", u"再開", u"停止", u"演奏", u"クリア",
    // the kana aliases
    u"いれ", u"ひょうじ", u"くりかえ", u"つく", u"きどう", u"きどうしてまて", u"まて", u"きゅうけい",
    u"かえ", u"つかう", u"しゅうりょう", u"たいき", u"とべ", u"とび", u"ついかほぞん", u"ほぞん",
    u"せんたく", u"ひらけ", u"ひら", u"ついか", u"とじる", u"とじ", u"にゅうりょく", u"いんさつ",
    u"けせ", u"けいさん", u"たせ", u"ひけ", u"めいれい", u"とじない", u"せってい", u"じしょほぞん",
    u"にほんごしょり", u"せんげん", u"じっこう", u"さんしょう", u"しょうてん", u"さいぜんめん",
    u"さいはいめん", u"さいびょうが", u"いどうかいし", u"そうにゅう", u"てまえ", u"さいきどう",
    u"きょうせいしゅうりょう", u"かんれんづけ", u"いどう", u"さくじょ", u"へんこう", u"あっしゅく",
    u"かいとう", u"さいせい", u"リピートさいせい", u"いちじていし", u"ていし", u"えんそう",
};

void registerCommands(CommandTable &table)
{
    CommandRows rows;
    registerEngineCommands(rows);
    registerFileCommands(rows);
    registerSystemCommands(rows);
    registerRegistryCommands(rows);
    registerPatternCommands(rows);
    registerStringCommands(rows);
    registerEncodingCommands(rows);
    registerAbsentCommands(rows);
    rows.registerInOrder(table, PartialMatchOrder);
}

// Room for every built-in function name (about 190 of them), so that the
// table is not moved while it fills; room not filled costs nothing.
constexpr qsizetype FunctionNameRoom = 512;

void registerFunctions(FunctionTable &table)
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
    registerQuestionFunctions(table);
}

// Room for every setting name, for the same reason.
constexpr qsizetype SettingNameRoom = 44;

void registerSettings(SettingTable &table)
{
    table.reserve(table.size() + SettingNameRoom);
    registerEngineSettings(table);
    registerAbsentSettings(table);
}

}  // namespace

void registerFamilies(Engine &engine)
{
    registerCommands(engine.commands);
    registerFunctions(engine.functions);
    registerSettings(engine.settings);
}

}  // namespace orvel
