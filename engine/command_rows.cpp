// The CommandTable's rows, in the order that decides partial matches
// (the first registered name contained in a verb wins). A row without a
// handler is a command whose family is not available in this build; it is
// reported as an unknown command.
#include "command_table.h"

#include "calc_commands.h"
#include "control_commands.h"
#include "end_commands.h"
#include "program_channels.h"
#include "run_commands.h"
#include "show_command.h"
#include "variable_commands.h"
#include "wait_commands.h"
#include "library/encoding_functions.h"
#include "library/file_commands.h"
#include "library/pattern_functions.h"
#include "library/registry_commands.h"
#include "library/string_functions.h"
#include "library/system_commands.h"

namespace orvel {

namespace {
struct CommandRow {
    CommandHandler handler;
    const char16_t *names;
    int flags;
    const char16_t *particles;
};
}  // namespace

void registerAllCommands(CommandTable &table)
{
    static constexpr CommandRow rows[] = {
    {commands::declare, u"宣言", 1, u""},
    {nullptr, u"画像コピー", 2, u"で"},
    {commands::exitFrom, u"抜ける,ぬける", 0, u""},
    {commands::show, u"表示", 0, u""},
    {commands::repeat, u"繰り返", 0, u""},
    {nullptr, u"作れ,作", 1, u""},
    {commands::startAndWaitCommand, u"起動して待", 1, u""},
    {commands::startProgramCommand, u"起動", 1, u""},
    {commands::waitSeconds, u"待て", 0, u""},
    {commands::takeBreak, u"休憩", 0, u""},
    {commands::change, u"変え", 2, u""},
    {commands::use, u"使う,使", 1, u"として"},
    {commands::endCommand, u"終了", 0, u""},
    {commands::waitForEvents, u"待機", 0, u""},
    {commands::jumpTo, u"飛べ,飛", 1, u""},
    {commands::dictionaryStore, u"辞書保存", 2, u""},
    {commands::dictionaryInit, u"辞書初期化", 2, u""},
    {commands::startCommand, u"開始", 2, u""},
    {commands::sendCommand, u"送信", 1, u""},
    {commands::appendToFile, u"追加保存", 2, u""},
    {commands::saveFile, u"保存", 2, u""},
    {nullptr, u"すべて選択", 1, u""},
    {nullptr, u"選択", 1, u""},
    {commands::openDocument, u"開け,開", 1, u""},
    {nullptr, u"追加", 1, u""},
    {nullptr, u"閉じる,閉じ", 0, u""},
    {nullptr, u"入力", 1, u""},
    {nullptr, u"入力２", 1, u""},
    {nullptr, u"印刷", 0, u""},
    {nullptr, u"アクティブ", 1, u""},
    {nullptr, u"消せ,消す,消し", 1, u""},
    {commands::calculateCommand, u"計算", 1, u""},
    {commands::addCommand, u"足せ", 1, u""},
    {commands::subtractCommand, u"引け", 0, u""},
    {commands::runCommandText, u"命令", 2, u""},
    {commands::keepOpen, u"閉じない", 0, u""},
    {commands::setCommand, u"設定", 2, u""},
    {commands::runJapaneseText, u"日本語処理", 1, u""},
    {commands::runScriptFile, u"実行", 1, u""},
    {commands::include, u"参照", 1, u""},
    {commands::callForeign, u"呼び出せ", 0, u""},
    {commands::sortVariable, u"並び替え", 2, u""},
    {commands::reportToHost, u"報告", 1, u""},
    {commands::patternSearch, u"パターン検索,パターンマッチ", 1, u""},
    {commands::patternSubMatch, u"パターンサブマッチ", 1, u""},
    {commands::searchIn, u"検索", 1, u""},
    {commands::replaceInText, u"置き換え,置換", 1, u""},
    {commands::swapValues, u"交換", 2, u""},
    {commands::put, u"入れ", 0, u""},
    {commands::branch, u"分岐", 0, u""},
    {commands::useExtension, u"利用", 0, u""},
    {commands::restoreBase64File, u"復元", 0, u""},
    {nullptr, u"焦点,フォーカス", 1, u""},
    {nullptr, u"最前面", 1, u""},
    {nullptr, u"最背面", 1, u""},
    {nullptr, u"再描画", 0, u""},
    {commands::about, u"ついて", 1, u""},
    {commands::aboutEnd, u"ついておわり,ついて終わり", 1, u""},
    {nullptr, u"ポップアップメニュー", 1, u""},
    {nullptr, u"移動開始", 1, u""},
    {nullptr, u"挿入", 2, u""},
    {nullptr, u"手前,しない", 0, u""},
    {commands::goBack, u"戻", 0, u""},
    {commands::restartSystemCommand, u"再起動", 1, u""},
    {commands::logOffCommand, u"ログオフ", 1, u""},
    {commands::forcedLogOffCommand, u"強制終了", 1, u""},
    {commands::standbyCommand, u"スタンバイ", 1, u""},
    {commands::associate, u"関連づけ,関連付け", 2, u""},
    {commands::moveFiles, u"移動", 2, u""},
    {commands::copyFiles, u"コピー", 1, u""},
    {commands::pasteText, u"貼り付け", 1, u""},
    {commands::cutText, u"切り取り", 1, u""},
    {commands::deleteFiles, u"削除", 1, u""},
    {commands::changeFileAttributes, u"ファイル属性変更", 2, u""},
    {commands::renameFile, u"変更", 2, u""},
    {nullptr, u"圧縮", 2, u""},
    {nullptr, u"解凍", 2, u""},
    {nullptr, u"ダウンロード", 2, u""},
    {nullptr, u"アップロード", 2, u""},
    {nullptr, u"バックアップ", 2, u""},
    {nullptr, u"リピート再生", 1, u""},
    {nullptr, u"再生", 1, u""},
    {nullptr, u"一時停止", 0, u""},
    {nullptr, u"再開", 0, u""},
    {nullptr, u"停止", 0, u""},
    {nullptr, u"演奏", 1, u""},
    {nullptr, u"クリア", 0, u""},
    {commands::put, u"いれ", 0, u""},  // 入れ
    {commands::show, u"ひょうじ", 0, u""},  // 表示
    {commands::repeat, u"くりかえ", 0, u""},  // 繰り返
    {nullptr, u"つく", 0, u""},  // 作れ
    {commands::startProgramCommand, u"きどう", 0, u""},  // 起動
    {commands::startAndWaitCommand, u"きどうしてまて", 0, u""},  // 起動して待
    {commands::waitSeconds, u"まて", 0, u""},  // 待て
    {commands::takeBreak, u"きゅうけい", 0, u""},  // 休憩
    {commands::change, u"かえ", 0, u""},  // 変え
    {commands::use, u"つかう", 0, u""},  // 使う
    {commands::endCommand, u"しゅうりょう", 0, u""},  // 終了
    {commands::waitForEvents, u"たいき", 0, u""},  // 待機
    {commands::jumpTo, u"とべ,とび", 0, u""},  // 飛べ
    {commands::appendToFile, u"ついかほぞん", 0, u""},  // 追加保存
    {commands::saveFile, u"ほぞん", 0, u""},  // 保存
    {nullptr, u"せんたく", 0, u""},  // 選択
    {commands::openDocument, u"ひらけ,ひら", 0, u""},  // 開け
    {nullptr, u"ついか", 0, u""},  // 追加
    {nullptr, u"とじる,とじ", 0, u""},  // 閉じる
    {nullptr, u"にゅうりょく", 0, u""},  // 入力
    {nullptr, u"いんさつ", 0, u""},  // 印刷
    {nullptr, u"けせ", 0, u""},  // 消せ
    {commands::calculateCommand, u"けいさん", 0, u""},  // 計算
    {commands::addCommand, u"たせ", 0, u""},  // 足せ
    {commands::subtractCommand, u"ひけ", 0, u""},  // 引け
    {commands::runCommandText, u"めいれい", 0, u""},  // 命令
    {commands::keepOpen, u"とじない", 0, u""},  // 閉じない
    {commands::setCommand, u"せってい", 0, u""},  // 設定
    {commands::dictionaryStore, u"じしょほぞん", 0, u""},  // 辞書保存
    {commands::runJapaneseText, u"にほんごしょり", 0, u""},  // 日本語処理
    {commands::declare, u"せんげん", 0, u""},  // 宣言
    {commands::runScriptFile, u"じっこう", 0, u""},  // 実行
    {commands::include, u"さんしょう", 0, u""},  // 参照
    {nullptr, u"しょうてん", 0, u""},  // 焦点
    {nullptr, u"さいぜんめん", 0, u""},  // 最前面
    {nullptr, u"さいはいめん", 0, u""},  // 最背面
    {nullptr, u"さいびょうが", 0, u""},  // 再描画
    {nullptr, u"いどうかいし", 0, u""},  // 移動開始
    {nullptr, u"そうにゅう", 0, u""},  // 挿入
    {nullptr, u"てまえ", 0, u""},  // 手前
    {commands::restartSystemCommand, u"さいきどう", 0, u""},  // 再起動
    {commands::forcedLogOffCommand, u"きょうせいしゅうりょう", 0, u""},  // 強制終了
    {commands::associate, u"かんれんづけ", 0, u""},  // 関連づけ
    {commands::moveFiles, u"いどう", 0, u""},  // 移動
    {commands::deleteFiles, u"さくじょ", 0, u""},  // 削除
    {commands::renameFile, u"へんこう", 0, u""},  // 変更
    {nullptr, u"あっしゅく", 0, u""},  // 圧縮
    {nullptr, u"かいとう", 0, u""},  // 解凍
    {nullptr, u"さいせい", 0, u""},  // 再生
    {nullptr, u"リピートさいせい", 0, u""},  // リピート再生
    {nullptr, u"いちじていし", 0, u""},  // 一時停止
    {nullptr, u"ていし", 0, u""},  // 停止
    {nullptr, u"えんそう", 0, u""},  // 演奏
    };
    table.reserve(table.size() + 2 * qsizetype(std::size(rows)));
    for (const CommandRow &row : rows)
        table.registerCommand(row.handler, literalText(row.names), row.flags, literalText(row.particles));
}

}  // namespace orvel
