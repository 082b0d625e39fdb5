// The desktop session: what a run with a display needs from the GUI
// libraries (the application object, the user's boxes and dialogs, the
// system clipboard). It lives in a module of its own that is loaded only
// when a run uses the desktop, so console runs start without those
// libraries.
#pragma once

#include "engine/clipboard.h"
#include "engine/interfaces.h"

#include <QString>
#include <memory>

namespace orvel {

class DesktopSession {
public:
    virtual ~DesktopSession() = default;
    virtual UserInteraction &user() = 0;
    virtual Clipboard &clipboard() = 0;
    // Shows the busy cursor while `busy` is true.
    virtual void showBusy(bool busy) = 0;
};

// Loads the desktop module and opens a session with the application object
// made from the command line; nullptr, with the reason in `error`, when the
// module cannot be loaded or no display can be opened.
std::unique_ptr<DesktopSession> openDesktopSession(int &argc, char **argv, QString &error);

}  // namespace orvel

// The module's entry, looked up by this name; nullptr, with the reason in
// `error`, when no display can be opened.
extern "C" orvel::DesktopSession *orvelOpenDesktopSession(int *argc, char **argv, QString *error);
