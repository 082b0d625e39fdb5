// 終了 and 閉じない, and closing another program's window on an X display
// (through the X11 module, loaded on first use).
#include "end_commands.h"

#include "engine.h"
#include "module_loader.h"
#include "package.h"
#include "power_seam.h"
#include "protection.h"

#include <QString>

namespace orvel {

bool closeWindowTitled(const QString &title)
{
    if (title.isEmpty() || qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    static const auto close = moduleEntry<decltype(orvelCloseX11WindowTitled)>(
        "lumora_x11.so", "orvelCloseX11WindowTitled");
    return close && close(title.toUtf8().constData());
}

namespace commands {

void endCommand(LineRecord &line, Engine &engine)
{
    if (line.objectText.isEmpty()) {
        engine.stopRequested = true;
        return;
    }
    if (!protectionCheck(engine, protect::System))
        return;
    if (line.objectText == u"ウィンドウズ") {
        // The files extracted from this program's package go first.
        cleanUpPackage();
        if (engine.power)
            engine.power->requestByExitFlags(exitflag::ShutDown | exitflag::PowerOff);
        return;
    }
    const QString title = engine.evaluate(line.objectText);
    if (engine.stopRequested)
        return;
    if (!closeWindowTitled(title))
        engine.reportError(QStringLiteral("%1というソフトは見つかりません。"), 999, box::IconError, title);
}

void keepOpen(LineRecord &, Engine &engine)
{
    engine.closeSuppressed = true;
}

}  // namespace commands

}  // namespace orvel
