// The desktop module's entry: the application object with a display, the
// Qt dialogs and the system clipboard, handed to the program as one
// session.
#include "app/desktop_session.h"
#include "desktop_user.h"
#include "system_clipboard.h"

#include <QApplication>

namespace orvel {
namespace {

class QtDesktopSession : public DesktopSession {
public:
    QtDesktopSession(int &argc, char **argv) : application_(argc, argv) {}

    UserInteraction &user() override { return user_; }
    Clipboard &clipboard() override { return clipboard_; }
    void showBusy(bool busy) override
    {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    }

private:
    // Taken down last, so that the clipboard is handed over to the desktop.
    QApplication application_;
    DesktopUser user_;
    SystemClipboard clipboard_;
};

}  // namespace
}  // namespace orvel

extern "C" Q_DECL_EXPORT orvel::DesktopSession *orvelOpenDesktopSession(int *argc, char **argv)
{
    return new orvel::QtDesktopSession(*argc, argv);
}
