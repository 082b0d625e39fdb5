// Loads the desktop module and opens a session with it.
#include "desktop_session.h"

#include "engine/module_loader.h"

namespace orvel {

std::unique_ptr<DesktopSession> openDesktopSession(int &argc, char **argv, QString &error)
{
    const auto open = moduleEntry<decltype(orvelOpenDesktopSession)>(
        "lumora_desktop.so", "orvelOpenDesktopSession", &error);
    if (!open)
        return nullptr;
    return std::unique_ptr<DesktopSession>(open(&argc, argv, &error));
}

}  // namespace orvel
