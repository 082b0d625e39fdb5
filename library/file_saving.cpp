// Saving a whole file: beside it and then in its place for a regular file,
// straight into it for a pipe or a device.
#include "file_saving.h"

#include <QFile>
#include <QIODevice>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

SaveOutcome failed(const QString &reason)
{
    return {false, reason};
}

// While it lives, a pipe whose reader went away fails a write with EPIPE
// instead of ending the program with SIGPIPE.
class BrokenPipeHeld {
public:
    BrokenPipeHeld()
    {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &saved_);
    }
    ~BrokenPipeHeld()
    {
        sigset_t pending;
        sigpending(&pending);
        if (sigismember(&pending, SIGPIPE) && !sigismember(&saved_, SIGPIPE)) {
            const timespec now{};
            sigtimedwait(&pipe_, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
    }
    BrokenPipeHeld(const BrokenPipeHeld &) = delete;
    BrokenPipeHeld &operator=(const BrokenPipeHeld &) = delete;

private:
    sigset_t pipe_;
    sigset_t saved_;
};

// An open descriptor as a device to write to, which keeps the system's
// reason when a write fails (part of a write may have gone before it).
class DescriptorWriter : public QIODevice {
public:
    explicit DescriptorWriter(int fd) : fd_(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    int failure() const { return failure_; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        qint64 done = 0;
        while (done < size) {
            const ssize_t n = ::write(fd_, data + done, size_t(size - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                failure_ = n < 0 ? errno : EIO;
                return -1;
            }
            done += n;
        }
        return done;
    }

private:
    int fd_;
    int failure_ = 0;
};

// Runs `write` on the open descriptor.
SaveOutcome writeThrough(int fd, const ContentWriter &write)
{
    DescriptorWriter device(fd);
    const BrokenPipeHeld held;
    if (write(device))
        return {true, {}};
    return failed(systemReason(device.failure() ? device.failure() : EIO));
}

// A pipe, a device or a socket: written into as it stands.
SaveOutcome writeIntoSpecial(const QByteArray &path, const ContentWriter &write)
{
    const int fd = open(path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed(systemReason(errno));
    SaveOutcome outcome = writeThrough(fd, write);
    if (close(fd) != 0 && outcome.saved && errno != EINTR)
        outcome = failed(systemReason(errno));
    return outcome;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// Makes a new file of `mode` in `folder`, under a name of its own; -1
// (with errno) when none can be made.
int newFileIn(const QByteArray &folder, mode_t mode, QByteArray &name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + "/.lumora-save-"
               + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int fd = open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// Gives the new file the old one's owner, group and mode. Another owner
// can be given only by root; else the group alone is tried. The mode is
// set last: a change of owner clears its set-id bits.
void takeOver(int fd, const struct stat &old)
{
    if (fchown(fd, old.st_uid, old.st_gid) != 0 && fchown(fd, uid_t(-1), old.st_gid) != 0) {
        // Neither could be given: the file is saved as the user's own.
    }
    fchmod(fd, old.st_mode & 07777);
}

SaveOutcome replaceRegular(const QByteArray &path, const struct stat *old, const ContentWriter &write)
{
    // A link is followed: the file it names is the one replaced.
    QByteArray target = path;
    if (old) {
        if (char *real = realpath(path.constData(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    const QByteArray folder = folderOf(target);
    QByteArray temporary;
    const int fd = newFileIn(folder, old ? 0600 : 0666, temporary);
    if (fd < 0) {
        const int error = errno;
        if (old && (error == EACCES || error == EPERM || error == EROFS)) {
            return failed(QStringLiteral("%1: the folder %2 cannot hold the new contents while they are"
                                         " written, so the file is left as it was")
                              .arg(systemReason(error), QFile::decodeName(folder)));
        }
        return failed(systemReason(error));
    }
    SaveOutcome outcome = writeThrough(fd, write);
    if (outcome.saved && fsync(fd) != 0)
        outcome = failed(systemReason(errno));
    if (outcome.saved && old)
        takeOver(fd, *old);
    if (close(fd) != 0 && outcome.saved && errno != EINTR)
        outcome = failed(systemReason(errno));
    if (outcome.saved && rename(temporary.constData(), target.constData()) != 0)
        outcome = failed(systemReason(errno));
    if (!outcome.saved)
        unlink(temporary.constData());
    return outcome;
}

}  // namespace

SaveOutcome saveFileContents(const QString &path, const ContentWriter &write)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return failed(systemReason(ENOENT));
    struct stat status {};
    if (stat(name.constData(), &status) != 0)
        return errno == ENOENT ? replaceRegular(name, nullptr, write) : failed(systemReason(errno));
    if (S_ISDIR(status.st_mode))
        return failed(systemReason(EISDIR));
    if (!S_ISREG(status.st_mode))
        return writeIntoSpecial(name, write);
    return replaceRegular(name, &status, write);
}

SaveOutcome saveFileBytes(const QString &path, const QByteArray &bytes)
{
    return saveFileContents(path, [&bytes](QIODevice &file) { return file.write(bytes) == bytes.size(); });
}

}  // namespace orvel
