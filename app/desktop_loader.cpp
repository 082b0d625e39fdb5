// Loads the desktop module: first beside this program's executable, then
// where the build put it.
#include "desktop_session.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <dlfcn.h>

namespace orvel {

namespace {

const char ModuleFile[] = "lumora_desktop.so";

QStringList modulePlaces()
{
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    QStringList places;
    if (!exe.isEmpty())
        places << QFileInfo(exe).absolutePath() + u'/' + QLatin1String(ModuleFile);
    places << QStringLiteral(ORVEL_DESKTOP_MODULE);
    return places;
}

}  // namespace

std::unique_ptr<DesktopSession> openDesktopSession(int &argc, char **argv, QString &error)
{
    error.clear();
    for (const QString &place : modulePlaces()) {
        if (!QFileInfo::exists(place))
            continue;
        void *module = dlopen(place.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            error = QString::fromLocal8Bit(dlerror());
            continue;
        }
        // The module stays loaded for the rest of the process.
        using Open = decltype(&orvelOpenDesktopSession);
        if (auto open = reinterpret_cast<Open>(dlsym(module, "orvelOpenDesktopSession")))
            return std::unique_ptr<DesktopSession>(open(&argc, argv));
        error = QString::fromLocal8Bit(dlerror());
    }
    if (error.isEmpty())
        error = QStringLiteral("%1 was not found").arg(QLatin1String(ModuleFile));
    return nullptr;
}

}  // namespace orvel
