// The per-user folder, and application settings kept in the registry store.
#include "user_store.h"

#include "registry_store.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {

namespace {

// Makes `folder` and the folders above it that are missing. Made with the
// system's calls: the folder is looked at on every start, and the folder
// classes would bring in code a run otherwise does without.
void makeFolders(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    for (qsizetype at = path.indexOf('/', 1);; at = path.indexOf('/', at + 1)) {
        const QByteArray upTo = at < 0 ? path : path.left(at);
        if (!upTo.isEmpty())
            ::mkdir(upTo.constData(), 0700);
        if (at < 0)
            return;
    }
}

// Closes a file or folder of this user to everyone else.
void closeToOthers(int fd, mode_t privateMode)
{
    struct stat status {};
    if (fstat(fd, &status) == 0 && status.st_uid == geteuid() && (status.st_mode & 0077) != 0)
        fchmod(fd, privateMode);
}

}  // namespace

QString userDataFolder()
{
    QString folder = qEnvironmentVariable("LUMORA_HOME");
    if (folder.isEmpty()) {
        QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
        if (config.isEmpty())
            config = QDir::homePath() + QStringLiteral("/.config");
        folder = config + QStringLiteral("/Lumora");
    }
    makeFolders(folder);
    const int fd = open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        closeToOthers(fd, 0700);
        close(fd);
    }
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

void preparePrivateFile(const QString &path)
{
    const int fd = open(QFile::encodeName(path).constData(),
                        O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    closeToOthers(fd, 0600);
    close(fd);
}

std::optional<QString> readAppSetting(const QString &app, const QString &section,
                                      const QString &key)
{
    return readAppSettingValue(app, section, key);
}

bool writeAppSetting(const QString &app, const QString &section, const QString &key,
                     const QString &value)
{
    return writeAppSettingValue(app, section, key, value);
}

}  // namespace orvel
