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
    QString names;
    int flags;
    QString particles;
};
}  // namespace

void registerAllCommands(CommandTable &table)
{
    const CommandRow rows[] = {
    {commands::declare, QStringLiteral("宣言"), 1, {}},
    {nullptr, QStringLiteral("画像コピー"), 2, QStringLiteral("で")},
    {commands::exitFrom, QStringLiteral("抜ける,ぬける"), 0, {}},
    {commands::show, QStringLiteral("表示"), 0, {}},
    {commands::repeat, QStringLiteral("繰り返"), 0, {}},
    {nullptr, QStringLiteral("作れ,作"), 1, {}},
    {commands::startAndWaitCommand, QStringLiteral("起動して待"), 1, {}},
    {commands::startProgramCommand, QStringLiteral("起動"), 1, {}},
    {commands::waitSeconds, QStringLiteral("待て"), 0, {}},
    {commands::takeBreak, QStringLiteral("休憩"), 0, {}},
    {commands::change, QStringLiteral("変え"), 2, {}},
    {commands::use, QStringLiteral("使う,使"), 1, QStringLiteral("として")},
    {commands::endCommand, QStringLiteral("終了"), 0, {}},
    {commands::waitForEvents, QStringLiteral("待機"), 0, {}},
    {commands::jumpTo, QStringLiteral("飛べ,飛"), 1, {}},
    {commands::dictionaryStore, QStringLiteral("辞書保存"), 2, {}},
    {commands::dictionaryInit, QStringLiteral("辞書初期化"), 2, {}},
    {commands::startCommand, QStringLiteral("開始"), 2, {}},
    {commands::sendCommand, QStringLiteral("送信"), 1, {}},
    {commands::appendToFile, QStringLiteral("追加保存"), 2, {}},
    {commands::saveFile, QStringLiteral("保存"), 2, {}},
    {nullptr, QStringLiteral("すべて選択"), 1, {}},
    {nullptr, QStringLiteral("選択"), 1, {}},
    {commands::openDocument, QStringLiteral("開け,開"), 1, {}},
    {nullptr, QStringLiteral("追加"), 1, {}},
    {nullptr, QStringLiteral("閉じる,閉じ"), 0, {}},
    {nullptr, QStringLiteral("入力"), 1, {}},
    {nullptr, QStringLiteral("入力２"), 1, {}},
    {nullptr, QStringLiteral("印刷"), 0, {}},
    {nullptr, QStringLiteral("アクティブ"), 1, {}},
    {nullptr, QStringLiteral("消せ,消す,消し"), 1, {}},
    {commands::calculateCommand, QStringLiteral("計算"), 1, {}},
    {commands::addCommand, QStringLiteral("足せ"), 1, {}},
    {commands::subtractCommand, QStringLiteral("引け"), 0, {}},
    {commands::runCommandText, QStringLiteral("命令"), 2, {}},
    {commands::keepOpen, QStringLiteral("閉じない"), 0, {}},
    {commands::setCommand, QStringLiteral("設定"), 2, {}},
    {commands::runJapaneseText, QStringLiteral("日本語処理"), 1, {}},
    {commands::runScriptFile, QStringLiteral("実行"), 1, {}},
    {commands::include, QStringLiteral("参照"), 1, {}},
    {commands::callForeign, QStringLiteral("呼び出せ"), 0, {}},
    {commands::sortVariable, QStringLiteral("並び替え"), 2, {}},
    {commands::reportToHost, QStringLiteral("報告"), 1, {}},
    {commands::patternSearch, QStringLiteral("パターン検索,パターンマッチ"), 1, {}},
    {commands::patternSubMatch, QStringLiteral("パターンサブマッチ"), 1, {}},
    {commands::searchIn, QStringLiteral("検索"), 1, {}},
    {commands::replaceInText, QStringLiteral("置き換え,置換"), 1, {}},
    {commands::swapValues, QStringLiteral("交換"), 2, {}},
    {commands::put, QStringLiteral("入れ"), 0, {}},
    {commands::branch, QStringLiteral("分岐"), 0, {}},
    {commands::useExtension, QStringLiteral("利用"), 0, {}},
    {commands::restoreBase64File, QStringLiteral("復元"), 0, {}},
    {nullptr, QStringLiteral("焦点,フォーカス"), 1, {}},
    {nullptr, QStringLiteral("最前面"), 1, {}},
    {nullptr, QStringLiteral("最背面"), 1, {}},
    {nullptr, QStringLiteral("再描画"), 0, {}},
    {commands::about, QStringLiteral("ついて"), 1, {}},
    {commands::aboutEnd, QStringLiteral("ついておわり,ついて終わり"), 1, {}},
    {nullptr, QStringLiteral("ポップアップメニュー"), 1, {}},
    {nullptr, QStringLiteral("移動開始"), 1, {}},
    {nullptr, QStringLiteral("挿入"), 2, {}},
    {nullptr, QStringLiteral("手前,しない"), 0, {}},
    {commands::goBack, QStringLiteral("戻"), 0, {}},
    {commands::restartSystemCommand, QStringLiteral("再起動"), 1, {}},
    {commands::logOffCommand, QStringLiteral("ログオフ"), 1, {}},
    {commands::forcedLogOffCommand, QStringLiteral("強制終了"), 1, {}},
    {commands::standbyCommand, QStringLiteral("スタンバイ"), 1, {}},
    {commands::associate, QStringLiteral("関連づけ,関連付け"), 2, {}},
    {commands::moveFiles, QStringLiteral("移動"), 2, {}},
    {commands::copyFiles, QStringLiteral("コピー"), 1, {}},
    {commands::pasteText, QStringLiteral("貼り付け"), 1, {}},
    {commands::cutText, QStringLiteral("切り取り"), 1, {}},
    {commands::deleteFiles, QStringLiteral("削除"), 1, {}},
    {commands::changeFileAttributes, QStringLiteral("ファイル属性変更"), 2, {}},
    {commands::renameFile, QStringLiteral("変更"), 2, {}},
    {nullptr, QStringLiteral("圧縮"), 2, {}},
    {nullptr, QStringLiteral("解凍"), 2, {}},
    {nullptr, QStringLiteral("ダウンロード"), 2, {}},
    {nullptr, QStringLiteral("アップロード"), 2, {}},
    {nullptr, QStringLiteral("バックアップ"), 2, {}},
    {nullptr, QStringLiteral("リピート再生"), 1, {}},
    {nullptr, QStringLiteral("再生"), 1, {}},
    {nullptr, QStringLiteral("一時停止"), 0, {}},
    {nullptr, QStringLiteral("再開"), 0, {}},
    {nullptr, QStringLiteral("停止"), 0, {}},
    {nullptr, QStringLiteral("演奏"), 1, {}},
    {nullptr, QStringLiteral("クリア"), 0, {}},
    {commands::put, QStringLiteral("いれ"), 0, {}},  // 入れ
    {commands::show, QStringLiteral("ひょうじ"), 0, {}},  // 表示
    {commands::repeat, QStringLiteral("くりかえ"), 0, {}},  // 繰り返
    {nullptr, QStringLiteral("つく"), 0, {}},  // 作れ
    {commands::startProgramCommand, QStringLiteral("きどう"), 0, {}},  // 起動
    {commands::startAndWaitCommand, QStringLiteral("きどうしてまて"), 0, {}},  // 起動して待
    {commands::waitSeconds, QStringLiteral("まて"), 0, {}},  // 待て
    {commands::takeBreak, QStringLiteral("きゅうけい"), 0, {}},  // 休憩
    {commands::change, QStringLiteral("かえ"), 0, {}},  // 変え
    {commands::use, QStringLiteral("つかう"), 0, {}},  // 使う
    {commands::endCommand, QStringLiteral("しゅうりょう"), 0, {}},  // 終了
    {commands::waitForEvents, QStringLiteral("たいき"), 0, {}},  // 待機
    {commands::jumpTo, QStringLiteral("とべ,とび"), 0, {}},  // 飛べ
    {commands::appendToFile, QStringLiteral("ついかほぞん"), 0, {}},  // 追加保存
    {commands::saveFile, QStringLiteral("ほぞん"), 0, {}},  // 保存
    {nullptr, QStringLiteral("せんたく"), 0, {}},  // 選択
    {commands::openDocument, QStringLiteral("ひらけ,ひら"), 0, {}},  // 開け
    {nullptr, QStringLiteral("ついか"), 0, {}},  // 追加
    {nullptr, QStringLiteral("とじる,とじ"), 0, {}},  // 閉じる
    {nullptr, QStringLiteral("にゅうりょく"), 0, {}},  // 入力
    {nullptr, QStringLiteral("いんさつ"), 0, {}},  // 印刷
    {nullptr, QStringLiteral("けせ"), 0, {}},  // 消せ
    {commands::calculateCommand, QStringLiteral("けいさん"), 0, {}},  // 計算
    {commands::addCommand, QStringLiteral("たせ"), 0, {}},  // 足せ
    {commands::subtractCommand, QStringLiteral("ひけ"), 0, {}},  // 引け
    {commands::runCommandText, QStringLiteral("めいれい"), 0, {}},  // 命令
    {commands::keepOpen, QStringLiteral("とじない"), 0, {}},  // 閉じない
    {commands::setCommand, QStringLiteral("せってい"), 0, {}},  // 設定
    {commands::dictionaryStore, QStringLiteral("じしょほぞん"), 0, {}},  // 辞書保存
    {commands::runJapaneseText, QStringLiteral("にほんごしょり"), 0, {}},  // 日本語処理
    {commands::declare, QStringLiteral("せんげん"), 0, {}},  // 宣言
    {commands::runScriptFile, QStringLiteral("じっこう"), 0, {}},  // 実行
    {commands::include, QStringLiteral("さんしょう"), 0, {}},  // 参照
    {nullptr, QStringLiteral("しょうてん"), 0, {}},  // 焦点
    {nullptr, QStringLiteral("さいぜんめん"), 0, {}},  // 最前面
    {nullptr, QStringLiteral("さいはいめん"), 0, {}},  // 最背面
    {nullptr, QStringLiteral("さいびょうが"), 0, {}},  // 再描画
    {nullptr, QStringLiteral("いどうかいし"), 0, {}},  // 移動開始
    {nullptr, QStringLiteral("そうにゅう"), 0, {}},  // 挿入
    {nullptr, QStringLiteral("てまえ"), 0, {}},  // 手前
    {commands::restartSystemCommand, QStringLiteral("さいきどう"), 0, {}},  // 再起動
    {commands::forcedLogOffCommand, QStringLiteral("きょうせいしゅうりょう"), 0, {}},  // 強制終了
    {commands::associate, QStringLiteral("かんれんづけ"), 0, {}},  // 関連づけ
    {commands::moveFiles, QStringLiteral("いどう"), 0, {}},  // 移動
    {commands::deleteFiles, QStringLiteral("さくじょ"), 0, {}},  // 削除
    {commands::renameFile, QStringLiteral("へんこう"), 0, {}},  // 変更
    {nullptr, QStringLiteral("あっしゅく"), 0, {}},  // 圧縮
    {nullptr, QStringLiteral("かいとう"), 0, {}},  // 解凍
    {nullptr, QStringLiteral("さいせい"), 0, {}},  // 再生
    {nullptr, QStringLiteral("リピートさいせい"), 0, {}},  // リピート再生
    {nullptr, QStringLiteral("いちじていし"), 0, {}},  // 一時停止
    {nullptr, QStringLiteral("ていし"), 0, {}},  // 停止
    {nullptr, QStringLiteral("えんそう"), 0, {}},  // 演奏
    };
    for (const CommandRow &row : rows)
        table.registerCommand(row.handler, row.names, row.flags, row.particles);
}

}  // namespace orvel
