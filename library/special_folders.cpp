// The well-known folders, taken from the XDG locations of this system,
// and the roots that stand for drives.
#include "file_functions.h"

#include "function_args.h"

#include "engine/array_split.h"
#include "engine/engine.h"
#include "engine/expression.h"
#include "engine/protection.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

#include <algorithm>

namespace orvel {

namespace {

// The folder with "/" at its end, or "" when it does not exist.
QString existingFolder(const QString &path)
{
    // A missing or non-directory path gives "", so a folder this system lacks and one that does
    // not exist look the same to callers. The trailing "/" is added only once: "/usr" gives
    // "/usr/" and "/tmp/" stays as it is.
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return {};
    return path.endsWith(u'/') ? path : path + u'/';
}

// writableLocation can be empty when the location is unknown; existingFolder then turns that into
// "".
QString writable(QStandardPaths::StandardLocation location)
{
    return QStandardPaths::writableLocation(location);
}

}  // namespace

// Every case passes through existingFolder, so the result is either an existing folder ending in
// "/" or "".
QString specialFolder(SpecialFolder which)
{
    switch (which) {
    // The Windows and System folders map to /usr and /usr/lib.
    case SpecialFolder::Windows:
        return existingFolder(QStringLiteral("/usr"));
    case SpecialFolder::System:
        return existingFolder(QStringLiteral("/usr/lib"));
    case SpecialFolder::Temporary: {
        // The temporary folder is resolved through links to its canonical path. When
        // canonicalFilePath is empty (the path does not exist), the raw temp path is kept and
        // existingFolder decides.
        const QString temp = QDir::tempPath();
        const QString canonical = QFileInfo(temp).canonicalFilePath();
        return existingFolder(canonical.isEmpty() ? temp : canonical);
    }
    case SpecialFolder::Desktop:
        return existingFolder(writable(QStandardPaths::DesktopLocation));
    case SpecialFolder::Documents:
        return existingFolder(writable(QStandardPaths::DocumentsLocation));
    // Favorites and SendTo always give "".
    case SpecialFolder::Favorites:
    case SpecialFolder::SendTo:
        return {};  // no such folder here
    case SpecialFolder::StartMenu:
    // StartMenu and Programs give the same folder.
    case SpecialFolder::Programs:
        // The menu entries of the user's programs.
        return existingFolder(writable(QStandardPaths::ApplicationsLocation));
    case SpecialFolder::Startup:
        return existingFolder(writable(QStandardPaths::GenericConfigLocation)
                              + QStringLiteral("/autostart"));
    case SpecialFolder::Profile:
        return existingFolder(QDir::homePath());
    case SpecialFolder::ProgramFiles: {
        // /opt is preferred, and /usr/local is used only when /opt does not exist.
        const QString opt = existingFolder(QStringLiteral("/opt"));
        return opt.isEmpty() ? existingFolder(QStringLiteral("/usr/local")) : opt;
    }
    }
    // This is reached only for a value outside the listed enumerators.
    return {};
}

QStringList driveRoots()
{
    // "/" is always the first root. Mounted volumes follow only when their root lies under
    // /media/, /mnt/ or /run/media/ and is valid, ready and a folder, each with "/" added:
    // /media/usb gives /media/usb/.
    QStringList roots{QStringLiteral("/")};
    QStringList mounted;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        const bool userVolume = root.startsWith(u"/media/") || root.startsWith(u"/mnt/")
                                || root.startsWith(u"/run/media/");
        if (userVolume && volume.isValid() && volume.isReady() && QFileInfo(root).isDir())
            mounted << root + u'/';
    }
    // Sorting gives a stable order, so an index passed to driveSearch names the same volume
    // between calls; removeDuplicates drops volumes that report the same root twice.
    std::sort(mounted.begin(), mounted.end());
    mounted.removeDuplicates();
    return roots + mounted;
}

namespace fileFunctions {

namespace {
void give(QString &result, SpecialFolder which) { result = specialFolder(which); }
}  // namespace

void windowsFolder(QString &r, const QString &, Engine &) { give(r, SpecialFolder::Windows); }
void systemFolder(QString &r, const QString &, Engine &) { give(r, SpecialFolder::System); }
void temporaryFolder(QString &r, const QString &, Engine &) { give(r, SpecialFolder::Temporary); }
void desktopFolder(QString &r, const QString &, Engine &) { give(r, SpecialFolder::Desktop); }
void documentsFolder(QString &r, const QString &, Engine &) { give(r, SpecialFolder::Documents); }
void favoritesFolder(QString &r, const QString &, Engine &) { give(r, SpecialFolder::Favorites); }
void startMenuFolder(QString &r, const QString &, Engine &) { give(r, SpecialFolder::StartMenu); }
void programsFolder(QString &r, const QString &, Engine &) { give(r, SpecialFolder::Programs); }
void sendToFolder(QString &r, const QString &, Engine &) { give(r, SpecialFolder::SendTo); }
void profileFolder(QString &r, const QString &, Engine &) { give(r, SpecialFolder::Profile); }
void programFilesFolder(QString &r, const QString &, Engine &) { give(r, SpecialFolder::ProgramFiles); }

void startupFolder(QString &result, const QString &, Engine &engine)
{
    // Programs started with the session: a change here affects the system.
    if (!protectionCheck(engine, protect::System))
        return;
    give(result, SpecialFolder::Startup);
}

void driveSearch(QString &result, const QString &arguments, Engine &engine)
{
    // The index must fit in 16 bits, or the call fails with overflow. An index outside the list
    // gives "": with one volume at /media/a, 0 gives "/", 1 gives "/media/a/" and 2 gives "".
    const qint32 n = requireInt32(evaluateTerm(engine, arguments));
    if (n < -32768 || n > 32767)
        throw FunctionFailure::overflow();
    const QStringList roots = driveRoots();
    if (n >= 0 && n < roots.size())
        result = roots[n];
}

void driveList(QString &result, const QString &, Engine &)
{
    // All roots are returned in driveSearch's order as one element list.
    result = joinElements(driveRoots());
}

}  // namespace fileFunctions

}  // namespace orvel
