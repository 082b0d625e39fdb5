// Finding a module's entry in lumora's own library folder, after checking
// that nobody else could have put or changed the module there.
#include "module_loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {

namespace {

// Why `path` may not be loaded from, or "" when it may: it must belong to
// this user or to root, and nobody else may write to it.
QString distrust(const QString &path)
{
    struct stat status;
    if (stat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(strerror(errno)));
    if (status.st_uid != 0 && status.st_uid != geteuid())
        return QStringLiteral("%1 belongs to another user").arg(path);
    if (status.st_mode & (S_IWGRP | S_IWOTH))
        return QStringLiteral("%1 can be written by other users").arg(path);
    return {};
}

}  // namespace

QStringList moduleFolders()
{
    QStringList folders;
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!program.isEmpty()) {
        const QString programFolder = QFileInfo(program).absolutePath();
        folders << programFolder + QStringLiteral("/lib/lumora")
                << QDir::cleanPath(programFolder + QStringLiteral("/../lib/lumora"));
    }
    folders << QStringLiteral(ORVEL_BUILD_MODULE_DIR) << QStringLiteral(ORVEL_INSTALL_MODULE_DIR);
    folders.removeDuplicates();
    return folders;
}

void *moduleEntryIn(const QStringList &folders, const char *fileName, const char *entryName,
                    QString *error)
{
    const QString name = QString::fromUtf8(fileName);
    QString reason;
    for (const QString &place : folders) {
        const QString folder = QFileInfo(place).canonicalFilePath();
        if (folder.isEmpty() || !QFileInfo::exists(folder + u'/' + name))
            continue;
        const QString file = QFileInfo(folder + u'/' + name).canonicalFilePath();
        reason = distrust(folder);
        if (reason.isEmpty())
            reason = distrust(file);
        if (!reason.isEmpty())
            continue;
        void *module = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
        void *entry = module ? dlsym(module, entryName) : nullptr;
        if (entry) {
            if (error)
                error->clear();
            return entry;
        }
        reason = QString::fromLocal8Bit(dlerror());
    }
    if (error)
        *error = reason.isEmpty() ? QStringLiteral("%1 was not found").arg(name) : reason;
    return nullptr;
}

}  // namespace orvel
