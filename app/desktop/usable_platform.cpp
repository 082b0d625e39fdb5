// Trying the candidate platforms of a desktop session.
#include "usable_platform.h"

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace orvel {
namespace {

// The folders Qt looks for platform plugins in.
QStringList pluginFolders()
{
    // Order: QT_QPA_PLATFORM_PLUGIN_PATH, then each colon-separated QT_PLUGIN_PATH entry plus
    // "/platforms", then Qt's own plugin folder.
    QStringList folders;
    if (const QString path = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH"); !path.isEmpty())
        folders << path;
    for (const QString &path : qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts))
        folders << path + QStringLiteral("/platforms");
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    return folders;
}

// A plugin for platform `name` is installed: libqNAME.so, or a variant of
// it (libqwayland-generic.so serves "wayland").
bool pluginInstalled(const QString &name)
{
    // For "wayland", libqwayland.so matches exactly, and the prefix "libqwayland-" admits variants
    // such as libqwayland-egl.so. A folder that does not exist lists no files.
    const QString exact = QStringLiteral("libq") + name + QStringLiteral(".so");
    const QString variant = QStringLiteral("libq") + name + u'-';
    for (const QString &folder : pluginFolders()) {
        for (const QString &file : QDir(folder).entryList(QDir::Files)) {
            if (file == exact || (file.startsWith(variant) && file.endsWith(QStringLiteral(".so"))))
                return true;
        }
    }
    return false;
}

bool x11DisplayAnswers()
{
    // A null display name makes xcb use DISPLAY. A connection object comes back even on error, so
    // it is always disconnected.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

bool waylandDisplayAnswers()
{
    // The default socket is "wayland-0". A relative name is resolved against XDG_RUNTIME_DIR, and
    // an absolute one is used as it is.
    QByteArray path = qgetenv("WAYLAND_DISPLAY");
    if (path.isEmpty())
        path = "wayland-0";
    if (!path.startsWith('/')) {
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + '/' + path;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // ">=" keeps room for the terminating zero that the value-initialised address already holds.
    if (size_t(path.size()) >= sizeof address.sun_path)
        return false;
    std::copy(path.begin(), path.end(), address.sun_path);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // Only tests that something listens on the socket; the connection is closed at once.
    const bool answers = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return answers;
}

// Why `candidate` (a name, optionally ":" and its arguments) cannot be
// opened; "" when it can.
QString obstacle(const QByteArray &candidate)
{
    const qsizetype colon = candidate.indexOf(':');
    // Arguments after ":" are ignored for the checks, so "xcb:foo" is checked as "xcb".
    const QString name = QString::fromLocal8Bit(colon < 0 ? candidate : candidate.left(colon));
    // These platforms need no display, so neither their plugin nor a display is checked.
    if (name == u"offscreen" || name == u"minimal")
        return {};
    if (!pluginInstalled(name))
        return QStringLiteral("%1 用の Qt プラグインがありません [no Qt plugin for %1]").arg(name);
    if (name == u"xcb" && !x11DisplayAnswers())
        return QStringLiteral("画面 %1 が応答しません [X display %1 does not answer]")
            .arg(qEnvironmentVariable("DISPLAY"));
    // Any name starting with "wayland", such as "wayland-egl", is checked against the Wayland
    // socket.
    if (name.startsWith(QStringLiteral("wayland")) && !waylandDisplayAnswers())
        return QStringLiteral("Wayland の画面 %1 が応答しません [Wayland display %1 does not answer]")
            .arg(qEnvironmentVariable("WAYLAND_DISPLAY"));
    return {};
}

}  // namespace

std::optional<QByteArray> usablePlatform(QString &why)
{
    QByteArrayList candidates;
    if (const QByteArray chosen = qgetenv("QT_QPA_PLATFORM"); !chosen.isEmpty()) {
        // Entries are tried in their order and blank ones are skipped. The returned entry is
        // trimmed and keeps its ":" arguments.
        candidates = chosen.split(';');
    } else {
        if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            candidates << "wayland";
        if (!qEnvironmentVariableIsEmpty("DISPLAY"))
            candidates << "xcb";
    }
    QStringList obstacles;
    for (const QByteArray &candidate : std::as_const(candidates)) {
        if (candidate.trimmed().isEmpty())
            continue;
        const QString problem = obstacle(candidate.trimmed());
        if (problem.isEmpty())
            return candidate.trimmed();
        obstacles << problem;
    }
    // With no candidate at all, the reason is "no display"; otherwise each candidate's reason is
    // kept, joined with the Japanese comma.
    why = obstacles.isEmpty() ? QStringLiteral("画面がありません [no display]") : obstacles.join(QStringLiteral("、"));
    return std::nullopt;
}

}  // namespace orvel
