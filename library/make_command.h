// The command 作れ (作, つく): one handler for every kind of thing a script
// makes. Folders and shortcuts are made here; every other kind (windows,
// controls, menus, extension objects) is handed to the object runtime.
//
//   フォルダ「C:\temp\new」を作れ
//   「C:\Windows\notepad.exe」のショートカット「C:\temp\メモ」を作れ
//   ボタン１を「はい」として作れ
#pragma once

#include "engine/line_record.h"

namespace orvel {
class Engine;
}

namespace orvel::commands {

// 〈kind を [alias として] 作れ〉: a kind text beginning with "フォルダ" (but
// not "フォルダリスト") makes that folder; one beginning with "ショートカット"
// makes a shortcut to the の-argument; "自己解凍書庫" makes nothing; any
// other kind is made by the object runtime, and without one it is reported
// (103) as an object that cannot be made.
void make(LineRecord &line, Engine &engine);

}  // namespace orvel::commands
