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
#include "library/make_command.h"
#include "library/pattern_functions.h"
#include "library/registry_commands.h"
#include "library/string_functions.h"
#include "library/system_commands.h"

namespace orvel {

void registerAllCommands(CommandTable &table)
{
    static constexpr RegistrationRow<CommandHandler> rows[] = {
    {commands::declare, u"宣言", 1},
    {nullptr, u"画像コピー", 2, u"で"},
    {commands::exitFrom, u"抜ける,ぬける", 0},
    {commands::show, u"表示", 0},
    {commands::repeat, u"繰り返", 0},
    {commands::make, u"作れ,作", 1},
    {commands::startAndWaitCommand, u"起動して待", 1},
    {commands::startProgramCommand, u"起動", 1},
    {commands::waitSeconds, u"待て", 0},
    {commands::takeBreak, u"休憩", 0},
    {commands::change, u"変え", 2},
    {commands::use, u"使う,使", 1, u"として"},
    {commands::endCommand, u"終了", 0},
    {commands::waitForEvents, u"待機", 0},
    {commands::jumpTo, u"飛べ,飛", 1},
    {commands::dictionaryStore, u"辞書保存", 2},
    {commands::dictionaryInit, u"辞書初期化", 2},
    {commands::startCommand, u"開始", 2},
    {commands::sendCommand, u"送信", 1},
    {commands::appendToFile, u"追加保存", 2},
    {commands::saveFile, u"保存", 2},
    {nullptr, u"すべて選択", 1},
    {nullptr, u"選択", 1},
    {commands::openDocument, u"開け,開", 1},
    {nullptr, u"追加", 1},
    {nullptr, u"閉じる,閉じ", 0},
    {nullptr, u"入力", 1},
    {nullptr, u"入力２", 1},
    {nullptr, u"印刷", 0},
    {nullptr, u"アクティブ", 1},
    {nullptr, u"消せ,消す,消し", 1},
    {commands::calculateCommand, u"計算", 1},
    {commands::addCommand, u"足せ", 1},
    {commands::subtractCommand, u"引け", 0},
    {commands::runCommandText, u"命令", 2},
    {commands::keepOpen, u"閉じない", 0},
    {commands::setCommand, u"設定", 2},
    {commands::runJapaneseText, u"日本語処理", 1},
    {commands::runScriptFile, u"実行", 1},
    {commands::include, u"参照", 1},
    {commands::callForeign, u"呼び出せ", 0},
    {commands::sortVariable, u"並び替え", 2},
    {commands::reportToHost, u"報告", 1},
    {commands::patternSearch, u"パターン検索,パターンマッチ", 1},
    {commands::patternSubMatch, u"パターンサブマッチ", 1},
    {commands::searchIn, u"検索", 1},
    {commands::replaceInText, u"置き換え,置換", 1},
    {commands::swapValues, u"交換", 2},
    {commands::put, u"入れ", 0},
    {commands::branch, u"分岐", 0},
    {commands::useExtension, u"利用", 0},
    {commands::restoreBase64File, u"復元", 0},
    {nullptr, u"焦点,フォーカス", 1},
    {nullptr, u"最前面", 1},
    {nullptr, u"最背面", 1},
    {nullptr, u"再描画", 0},
    {commands::about, u"ついて", 1},
    {commands::aboutEnd, u"ついておわり,ついて終わり", 1},
    {nullptr, u"ポップアップメニュー", 1},
    {nullptr, u"移動開始", 1},
    {nullptr, u"挿入", 2},
    {nullptr, u"手前,しない", 0},
    {commands::goBack, u"戻", 0},
    {commands::restartSystemCommand, u"再起動", 1},
    {commands::logOffCommand, u"ログオフ", 1},
    {commands::forcedLogOffCommand, u"強制終了", 1},
    {commands::standbyCommand, u"スタンバイ", 1},
    {commands::associate, u"関連づけ,関連付け", 2},
    {commands::moveFiles, u"移動", 2},
    {commands::copyFiles, u"コピー", 1},
    {commands::pasteText, u"貼り付け", 1},
    {commands::cutText, u"切り取り", 1},
    {commands::deleteFiles, u"削除", 1},
    {commands::changeFileAttributes, u"ファイル属性変更", 2},
    {commands::renameFile, u"変更", 2},
    {nullptr, u"圧縮", 2},
    {nullptr, u"解凍", 2},
    {nullptr, u"ダウンロード", 2},
    {nullptr, u"アップロード", 2},
    {nullptr, u"バックアップ", 2},
    {nullptr, u"リピート再生", 1},
    {nullptr, u"再生", 1},
    {nullptr, u"一時停止", 0},
    {nullptr, u"再開", 0},
    {nullptr, u"停止", 0},
    {nullptr, u"演奏", 1},
    {nullptr, u"クリア", 0},
    {commands::put, u"いれ", 0},  // 入れ
    {commands::show, u"ひょうじ", 0},  // 表示
    {commands::repeat, u"くりかえ", 0},  // 繰り返
    {commands::make, u"つく", 0},  // 作れ
    {commands::startProgramCommand, u"きどう", 0},  // 起動
    {commands::startAndWaitCommand, u"きどうしてまて", 0},  // 起動して待
    {commands::waitSeconds, u"まて", 0},  // 待て
    {commands::takeBreak, u"きゅうけい", 0},  // 休憩
    {commands::change, u"かえ", 0},  // 変え
    {commands::use, u"つかう", 0},  // 使う
    {commands::endCommand, u"しゅうりょう", 0},  // 終了
    {commands::waitForEvents, u"たいき", 0},  // 待機
    {commands::jumpTo, u"とべ,とび", 0},  // 飛べ
    {commands::appendToFile, u"ついかほぞん", 0},  // 追加保存
    {commands::saveFile, u"ほぞん", 0},  // 保存
    {nullptr, u"せんたく", 0},  // 選択
    {commands::openDocument, u"ひらけ,ひら", 0},  // 開け
    {nullptr, u"ついか", 0},  // 追加
    {nullptr, u"とじる,とじ", 0},  // 閉じる
    {nullptr, u"にゅうりょく", 0},  // 入力
    {nullptr, u"いんさつ", 0},  // 印刷
    {nullptr, u"けせ", 0},  // 消せ
    {commands::calculateCommand, u"けいさん", 0},  // 計算
    {commands::addCommand, u"たせ", 0},  // 足せ
    {commands::subtractCommand, u"ひけ", 0},  // 引け
    {commands::runCommandText, u"めいれい", 0},  // 命令
    {commands::keepOpen, u"とじない", 0},  // 閉じない
    {commands::setCommand, u"せってい", 0},  // 設定
    {commands::dictionaryStore, u"じしょほぞん", 0},  // 辞書保存
    {commands::runJapaneseText, u"にほんごしょり", 0},  // 日本語処理
    {commands::declare, u"せんげん", 0},  // 宣言
    {commands::runScriptFile, u"じっこう", 0},  // 実行
    {commands::include, u"さんしょう", 0},  // 参照
    {nullptr, u"しょうてん", 0},  // 焦点
    {nullptr, u"さいぜんめん", 0},  // 最前面
    {nullptr, u"さいはいめん", 0},  // 最背面
    {nullptr, u"さいびょうが", 0},  // 再描画
    {nullptr, u"いどうかいし", 0},  // 移動開始
    {nullptr, u"そうにゅう", 0},  // 挿入
    {nullptr, u"てまえ", 0},  // 手前
    {commands::restartSystemCommand, u"さいきどう", 0},  // 再起動
    {commands::forcedLogOffCommand, u"きょうせいしゅうりょう", 0},  // 強制終了
    {commands::associate, u"かんれんづけ", 0},  // 関連づけ
    {commands::moveFiles, u"いどう", 0},  // 移動
    {commands::deleteFiles, u"さくじょ", 0},  // 削除
    {commands::renameFile, u"へんこう", 0},  // 変更
    {nullptr, u"あっしゅく", 0},  // 圧縮
    {nullptr, u"かいとう", 0},  // 解凍
    {nullptr, u"さいせい", 0},  // 再生
    {nullptr, u"リピートさいせい", 0},  // リピート再生
    {nullptr, u"いちじていし", 0},  // 一時停止
    {nullptr, u"ていし", 0},  // 停止
    {nullptr, u"えんそう", 0},  // 演奏
    };
    table.reserve(table.size() + 2 * qsizetype(std::size(rows)));
    registerRows(table, rows);
}

}  // namespace orvel
