// Finding a module's entry: dlopen beside the executable, then at the
// place the build gave.
#include "module_loader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <dlfcn.h>

namespace orvel {

namespace {

QStringList modulePlaces(const char *fileName, const char *buildPath)
{
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    QStringList places;
    if (!exe.isEmpty())
        places << QFileInfo(exe).absolutePath() + u'/' + QString::fromUtf8(fileName);
    places << QString::fromUtf8(buildPath);
    return places;
}

}  // namespace

void *moduleEntryAddress(const char *fileName, const char *buildPath, const char *entryName,
                         QString *error)
{
    QString reason;
    for (const QString &place : modulePlaces(fileName, buildPath)) {
        if (!QFileInfo::exists(place))
            continue;
        void *module = dlopen(QFile::encodeName(place).constData(), RTLD_NOW | RTLD_LOCAL);
        void *entry = module ? dlsym(module, entryName) : nullptr;
        if (entry) {
            if (error)
                error->clear();
            return entry;
        }
        reason = QString::fromLocal8Bit(dlerror());
    }
    if (error)
        *error = reason.isEmpty() ? QStringLiteral("%1 was not found").arg(QString::fromUtf8(fileName))
                                  : reason;
    return nullptr;
}

}  // namespace orvel
