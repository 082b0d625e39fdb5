// The function that tells how the program runs: 実行形式.
#include "engine/engine.h"
#include "engine/function_table.h"

namespace orvel {

namespace {

// 実行形式: "KivA" inside a host, "エディタ" under a debugger, "Kivファイル"
// for a script file, "実行ファイル" for a packaged program.
void runForm(QString &result, const QString &, Engine &engine)
{
    switch (engine.runMode) {
    case RunMode::Embedded:
        result = QStringLiteral("KivA");
        break;
    case RunMode::Debugging:
        result = QStringLiteral("エディタ");
        break;
    case RunMode::ScriptFile:
        result = QStringLiteral("Kivファイル");
        break;
    case RunMode::Packaged:
        result = QStringLiteral("実行ファイル");
        break;
    }
}

}  // namespace

void registerPackageFunctions(FunctionTable &table)
{
    static constexpr FunctionRow rows[] = {
        {runForm, u"実行形式", 0},
    };
    registerRows(table, rows);
}

}  // namespace orvel
