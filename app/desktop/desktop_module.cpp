// The desktop module's entry: the application object with a display, the
// Qt dialogs and the system clipboard, handed to the program as one
// session. Qt's own texts (the buttons of every box and dialog) speak
// Japanese, whatever the user's locale.
#include "app/desktop_session.h"
#include "desktop_user.h"
#include "system_clipboard.h"
#include "usable_platform.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <optional>

namespace orvel {
namespace {

class QtDesktopSession : public DesktopSession {
public:
    QtDesktopSession(int &argc, char **argv) : application_(argc, argv)
    {
        if (translation_.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&translation_);
    }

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
    QTranslator translation_;
    DesktopUser user_;
    SystemClipboard clipboard_;
};

// QT_QPA_PLATFORM set to `platform` while it lives; the former value comes
// back after, so that the programs a script starts get the user's own.
class PlatformChoice {
public:
    explicit PlatformChoice(const QByteArray &platform)
    {
        if (qEnvironmentVariableIsSet(Name))
            saved_ = qgetenv(Name);
        qputenv(Name, platform);
    }
    ~PlatformChoice()
    {
        if (saved_)
            qputenv(Name, *saved_);
        else
            qunsetenv(Name);
    }

private:
    static constexpr const char *Name = "QT_QPA_PLATFORM";
    std::optional<QByteArray> saved_;
};

}  // namespace
}  // namespace orvel

extern "C" Q_DECL_EXPORT orvel::DesktopSession *orvelOpenDesktopSession(int *argc, char **argv,
                                                                         QString *error)
{
    const std::optional<QByteArray> platform = orvel::usablePlatform(*error);
    if (!platform)
        return nullptr;
    const orvel::PlatformChoice choice(*platform);
    return new orvel::QtDesktopSession(*argc, argv);
}
