// Moving files and folders into the user's trash.
#include "user_trash.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {
namespace {

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Makes `folder` and the folders above it that are missing, each private.
bool makePrivateFolders(const QString &folder)
{
    const QString parent = QFileInfo(folder).path();
    // The recursion stops at the root, where path() gives back the folder itself. Parents that
    // already exist keep their mode.
    if (parent != folder && !QFileInfo(parent).isDir() && !makePrivateFolders(parent))
        return false;
    // mkdir failing because the folder is already there still counts as success, as long as it is
    // a folder.
    return ::mkdir(QFile::encodeName(folder).constData(), 0700) == 0 || QFileInfo(folder).isDir();
}

// Creates info/NAME.trashinfo for the first free NAME built from `name`
// and returns NAME; "" when none could be created.
QString claimTrashName(const QString &trash, const QString &name, const QByteArray &note)
{
    // The candidates run "name", "name.2", "name.3" and so on up to "name.9999". Past that, "" is
    // returned.
    for (int number = 1; number < 10000; ++number) {
        const QString candidate = number == 1 ? name : name + u'.' + QString::number(number);
        if (QFileInfo::exists(trash + QStringLiteral("/files/") + candidate))
            continue;
        const QByteArray info = QFile::encodeName(trash + QStringLiteral("/info/") + candidate
                                                  + QStringLiteral(".trashinfo"));
        // O_EXCL makes creating the note the claim on the name, so two trashings at once cannot
        // take the same name. EEXIST moves on to the next number.
        const int fd = ::open(info.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return {};
        }
        const bool written = ::write(fd, note.constData(), size_t(note.size())) == note.size();
        // After a short write or a failed close, the partly written note is removed rather than
        // left behind.
        if (::close(fd) == 0 && written)
            return candidate;
        ::unlink(info.constData());
        return {};
    }
    return {};
}

// Moves `from` to `to`, copying and then removing across file systems.
bool moveAcross(const QString &from, const QString &to)
{
    namespace fs = std::filesystem;
    std::error_code error;
    fs::rename(fsPath(from), fsPath(to), error);
    if (!error)
        return true;
    // Only a rename across devices falls back to copying. Any other failure leaves the source
    // untouched.
    if (error != std::errc::cross_device_link)
        return false;
    fs::copy(fsPath(from), fsPath(to), fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error) {
        fs::remove_all(fsPath(to), error);
        return false;
    }
    fs::remove_all(fsPath(from), error);
    return !error;
}

}  // namespace

QString userTrashFolder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset or relative XDG_DATA_HOME is ignored, and the home folder's default is used
    // instead.
    if (!data.startsWith(u'/'))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(data + QStringLiteral("/Trash"));
}

bool moveToUserTrash(const QString &path)
{
    const QFileInfo source(path);
    // isSymLink lets a dangling symbolic link be trashed, because exists() follows the link and
    // finds nothing.
    if (!source.exists() && !source.isSymLink())
        return false;
    const QString trash = userTrashFolder();
    if (!makePrivateFolders(trash + QStringLiteral("/files")) || !makePrivateFolders(trash + QStringLiteral("/info")))
        return false;
    const QString absolute = QDir::cleanPath(source.absoluteFilePath());
    // Path is percent-encoded with "/" left as it is. The deletion date is local time to the
    // second, with no zone.
    const QByteArray note = "[Trash Info]\nPath=" + QUrl::toPercentEncoding(absolute, "/")
                            + "\nDeletionDate="
                            + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toUtf8()
                            + '\n';
    // The note is claimed before the move, so an interruption between them leaves a note without a
    // file, never a file without a note.
    const QString name = claimTrashName(trash, source.fileName(), note);
    if (name.isEmpty())
        return false;
    if (moveAcross(absolute, trash + QStringLiteral("/files/") + name))
        return true;
    // When the move fails, the claimed note is removed, so no entry is left pointing at a file
    // that never arrived.
    QFile::remove(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
    return false;
}

}  // namespace orvel
