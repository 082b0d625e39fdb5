// The engine's own commands: control structures, variables, calculation,
// showing, running other texts and files, waiting and ending. Each row
// carries its kana aliases; where the rows stand among the other
// families' for partial matches is fixed where the families are put
// together.
#include "command_table.h"

#include "calc_commands.h"
#include "control_commands.h"
#include "end_commands.h"
#include "program_channels.h"
#include "run_commands.h"
#include "show_command.h"
#include "variable_commands.h"
#include "wait_commands.h"

namespace orvel {

void registerEngineCommands(CommandRows &rows)
{
    static constexpr CommandRow engineRows[] = {
        {commands::declare, u"宣言", u"せんげん", 1},
        {commands::exitFrom, u"抜ける,ぬける"},
        {commands::show, u"表示", u"ひょうじ"},
        {commands::repeat, u"繰り返", u"くりかえ"},
        {commands::waitSeconds, u"待て", u"まて"},
        {commands::takeBreak, u"休憩", u"きゅうけい"},
        {commands::change, u"変え", u"かえ", 2},
        {commands::use, u"使う,使", u"つかう", 1, u"として"},
        {commands::endCommand, u"終了", u"しゅうりょう"},
        {commands::waitForEvents, u"待機", u"たいき"},
        {commands::jumpTo, u"飛べ,飛", u"とべ,とび", 1},
        {commands::dictionaryStore, u"辞書保存", u"じしょほぞん", 2},
        {commands::dictionaryInit, u"辞書初期化", u"", 2},
        {commands::startCommand, u"開始", u"", 2},
        {commands::sendCommand, u"送信", u"", 1},
        {commands::calculateCommand, u"計算", u"けいさん", 1},
        {commands::addCommand, u"足せ", u"たせ", 1},
        {commands::subtractCommand, u"引け", u"ひけ"},
        {commands::runCommandText, u"命令", u"めいれい", 2},
        {commands::keepOpen, u"閉じない", u"とじない"},
        {commands::runJapaneseText, u"日本語処理", u"にほんごしょり", 1},
        {commands::runScriptFile, u"実行", u"じっこう", 1},
        {commands::include, u"参照", u"さんしょう", 1},
        {commands::callForeign, u"呼び出せ"},
        {commands::sortVariable, u"並び替え", u"", 2},
        {commands::reportToHost, u"報告", u"", 1},
        {commands::swapValues, u"交換", u"", 2},
        {commands::put, u"入れ", u"いれ"},
        {commands::branch, u"分岐"},
        {commands::useExtension, u"利用"},
        {commands::about, u"ついて", u"", 1},
        {commands::aboutEnd, u"ついておわり,ついて終わり", u"", 1},
        {commands::goBack, u"戻"},
    };
    rows.add(engineRows);
}

}  // namespace orvel
