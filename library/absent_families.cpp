// The commands and settings of families not built into this program
// (windows and controls, pictures, sound and music, archives, network).
// Their names are known, so that they keep their place among the partial
// matches and a setting of theirs never makes a variable; a command of
// theirs is reported as unknown, and a setting does nothing.
#include "families.h"

#include "engine/setting_table.h"

namespace orvel {

void registerAbsentCommands(CommandRows &rows)
{
    static constexpr CommandRow absent[] = {
        {nullptr, u"画像コピー", u"", 2, u"で"},
        {nullptr, u"すべて選択", u"", 1},
        {nullptr, u"選択", u"せんたく", 1},
        {nullptr, u"追加", u"ついか", 1},
        {nullptr, u"閉じる,閉じ", u"とじる,とじ"},
        {nullptr, u"入力", u"にゅうりょく", 1},
        {nullptr, u"入力２", u"", 1},
        {nullptr, u"印刷", u"いんさつ"},
        {nullptr, u"アクティブ", u"", 1},
        {nullptr, u"消せ,消す,消し", u"けせ", 1},
        {nullptr, u"焦点,フォーカス", u"しょうてん", 1},
        {nullptr, u"最前面", u"さいぜんめん", 1},
        {nullptr, u"最背面", u"さいはいめん", 1},
        {nullptr, u"再描画", u"さいびょうが"},
        {nullptr, u"ポップアップメニュー", u"", 1},
        {nullptr, u"移動開始", u"いどうかいし", 1},
        {nullptr, u"挿入", u"そうにゅう", 2},
        {nullptr, u"手前,しない", u"てまえ"},
        {nullptr, u"圧縮", u"あっしゅく", 2},
        {nullptr, u"解凍", u"かいとう", 2},
        {nullptr, u"ダウンロード", u"", 2},
        {nullptr, u"アップロード", u"", 2},
        {nullptr, u"バックアップ", u"", 2},
        {nullptr, u"リピート再生", u"リピートさいせい", 1},
        {nullptr, u"再生", u"さいせい", 1},
        {nullptr, u"一時停止", u"いちじていし"},
        {nullptr, u"再開"},
        {nullptr, u"停止", u"ていし"},
        {nullptr, u"演奏", u"えんそう", 1},
        {nullptr, u"クリア"},
    };
    rows.add(absent);
}

void registerAbsentSettings(SettingTable &table)
{
    static constexpr RegistrationRow<CommandHandler> absent[] = {
        {nullptr, u"色,いろ"},
        {nullptr, u"形,かたち"},
        {nullptr, u"背景,はいけい"},
        {nullptr, u"位置,いち"},
        {nullptr, u"場所,ばしょ"},
        {nullptr, u"向き,むき"},
        {nullptr, u"太さ,ふとさ"},
        {nullptr, u"マウスカーソル"},
        {nullptr, u"音色,ねいろ,おんしょく"},
        {nullptr, u"テンポ"},
        {nullptr, u"JPEGプログレッシブ"},
        {nullptr, u"JPEG圧縮率"},
        {nullptr, u"文字サイズ"},
        {nullptr, u"書体"},
        {nullptr, u"押したキー"},
    };
    registerRows(table, absent);
}

}  // namespace orvel
