// Messages between running programs: the channel store, one program's
// endpoint on a channel, polling, and the commands 開始 and 送信.
#include "program_channels.h"

#include "engine.h"
#include "function_table.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {

namespace {

// Message files are named by a number padded to 20 digits, which is enough for any quint64, so
// names all have one length and 0 is free to mean "not a message".
constexpr int NumberDigits = 20;
const QString MessageSuffix = QStringLiteral(".msg");
const QString MemberSuffix = QStringLiteral(".member");
const QString TemporaryPrefix = QStringLiteral(".tmp-");

// Distinguishes the files one process makes (several engines may share a
// process).
QString nextLocalName()
{
    // Shared by every engine in the process; with the process id in front, names such as "1234-1"
    // and "1234-2" differ both across processes and within one.
    static std::atomic<quint64> counter{0};
    return QStringLiteral("%1-%2").arg(qint64(getpid())).arg(++counter);
}

QByteArray native(const QString &path)
{
    // All system calls below take paths in the file-system encoding Qt uses for names.
    return QFile::encodeName(path);
}

// Makes `path` as a private folder unless it exists; true when it is then
// a real folder (not a link) of this user, made private if it was not.
bool privateFolder(const QString &path)
{
    const QByteArray name = native(path);
    // EEXIST is accepted so that an existing folder is checked rather than refused; the checks
    // below decide whether it can be used.
    if (mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    // lstat, not stat, so that a symbolic link standing where the folder should be is seen as a
    // link and rejected by the S_ISDIR test.
    if (lstat(name.constData(), &st) != 0)
        return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return false;
    // Group or other permission bits on an existing folder are cleared rather than refused.
    if ((st.st_mode & 0077) != 0 && chmod(name.constData(), 0700) != 0)
        return false;
    return true;
}

// The names of the entries of a folder (without "." and "..").
QStringList folderEntries(const QString &path)
{
    QStringList names;
    DIR *dir = opendir(native(path).constData());
    if (!dir)
        return names;
    while (const dirent *entry = readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != u"." && name != u"..")
            names << name;
    }
    closedir(dir);
    return names;
}

// The number of a message file name, or 0 when the name is not one.
quint64 messageNumber(const QString &name)
{
    // A name counts only with exactly 20 characters before ".msg"; anything else, including
    // temporary and member files, gives 0.
    if (name.size() != NumberDigits + MessageSuffix.size() || !name.endsWith(MessageSuffix))
        return 0;
    bool ok = false;
    const quint64 number = name.left(NumberDigits).toULongLong(&ok);
    return ok ? number : 0;
}

QString messageName(quint64 number)
{
    // For example 7 becomes nineteen zeros, then 7, then ".msg", so the number can be read back by
    // messageNumber.
    return QStringLiteral("%1").arg(number, NumberDigits, 10, QLatin1Char('0')) + MessageSuffix;
}

// The numbers of the messages in a channel folder, ascending.
std::vector<quint64> messageNumbers(const QString &folder)
{
    std::vector<quint64> numbers;
    for (const QString &name : folderEntries(folder)) {
        if (const quint64 number = messageNumber(name))
            numbers.push_back(number);
    }
    // Folder order is arbitrary, so the numbers are sorted; callers take back() as the newest
    // message.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// Creates a new file that is not a link; -1 on failure.
int createFile(const QString &path)
{
    // O_EXCL makes creation fail with EEXIST when the name is taken, which enter() and send() rely
    // on; O_NOFOLLOW refuses a link in its place.
    return open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        // A write interrupted by a signal is retried; a zero-byte write counts as failure so the
        // loop cannot spin forever.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

std::optional<QString> readMessage(const QString &path)
{
    // Opened without following links, so a link planted under a message name is not read.
    const int fd = open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    char buffer[4096];
    while (true) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    close(fd);
    return QString::fromUtf8(bytes);
}

// True when the process that made a member file still runs.
bool memberAlive(const QString &memberName)
{
    bool ok = false;
    // Member files are named "<pid>-<counter>.member", so the process id is the text before the
    // first '-'.
    const qint64 pid = memberName.section(u'-', 0, 0).toLongLong(&ok);
    if (!ok || pid <= 0)
        return false;
    // Signal 0 only probes: success, or EPERM for a process of another user, both mean the process
    // exists.
    return kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

// --- the store -----------------------------------------------------------------------

QByteArray fallbackRuntimeFolder()
{
    return "/tmp/lumora-runtime-" + QByteArray::number(getuid());
}

namespace {

// Why `path` cannot be the runtime folder (a folder of this user that no
// one else may change); "" when it can.
QString runtimeFolderProblem(const QString &path)
{
    struct stat st {};
    // stat follows links here, so a runtime folder given through a link is judged by what it
    // points to.
    if (stat(native(path).constData(), &st) != 0)
        return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISDIR(st.st_mode))
        return path + QStringLiteral(" is not a folder");
    if (st.st_uid != geteuid())
        return path + QStringLiteral(" belongs to another user (uid %1)").arg(st.st_uid);
    // Only write permission for group or others disqualifies the folder; read access by others is
    // allowed.
    if ((st.st_mode & 0022) != 0)
        return path + QStringLiteral(" may be changed by other users");
    return {};
}

void tell(QString *problem, const QString &text)
{
    if (problem)
        *problem = text;
}

}  // namespace

std::optional<QString> channelStoreFolder(QString *problem)
{
    // Without XDG_RUNTIME_DIR no store is used; the problem text then also reports the state of
    // the fallback folder.
    const QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (base.isEmpty()) {
        const QString fallback = QFile::decodeName(fallbackRuntimeFolder());
        const QString why = runtimeFolderProblem(fallback);
        tell(problem, QStringLiteral("XDG_RUNTIME_DIR is not set, and ")
                          + (why.isEmpty() ? fallback + QStringLiteral(" was not taken") : why));
        return std::nullopt;
    }
    if (const QString why = runtimeFolderProblem(base); !why.isEmpty()) {
        tell(problem, why);
        return std::nullopt;
    }
    const QString folder = base + QStringLiteral("/lumora-channels");
    if (!privateFolder(folder)) {
        tell(problem, folder + QStringLiteral(" is not a private folder of this user"));
        return std::nullopt;
    }
    return folder;
}

QString encodedChannelName(const QString &channel)
{
    // The channel name is hex-encoded UTF-8 so any text makes a valid file name, "ab" giving
    // "6162"; the empty name maps to "-", which hex output never produces.
    if (channel.isEmpty())
        return QStringLiteral("-");
    return QString::fromLatin1(channel.toUtf8().toHex());
}

// --- one endpoint ---------------------------------------------------------------------

ChannelEndpoint::~ChannelEndpoint()
{
    leave();
}

// Makes the channel folder (again) and puts this program's member file in
// it. A program that leaves may remove the folder in between; then this
// tries again.
bool ChannelEndpoint::enter()
{
    // ENOENT means the channel folder vanished between making it and creating the member file,
    // because a leaving program removed it; up to five rounds are tried.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (!privateFolder(folder_))
            return false;
        const int fd = createFile(folder_ + u'/' + memberFile_);
        if (fd >= 0) {
            close(fd);
            return true;
        }
        // A member file that already exists is taken as this program being in the channel.
        if (errno == EEXIST)
            return true;
        if (errno != ENOENT)
            return false;
    }
    return false;
}

bool ChannelEndpoint::join(const QString &channel, QString *problem)
{
    // Joining first leaves any earlier channel, so an endpoint is in at most one channel.
    leave();
    const std::optional<QString> store = channelStoreFolder(problem);
    if (!store)
        return false;
    folder_ = *store + u'/' + encodedChannelName(channel);
    memberFile_ = nextLocalName() + MemberSuffix;
    if (!enter()) {
        tell(problem, folder_ + QStringLiteral(" is not a private folder of this user"));
        folder_.clear();
        memberFile_.clear();
        return false;
    }
    const std::vector<quint64> numbers = messageNumbers(folder_);
    // Starting one below the newest number makes the first receive() deliver the newest message
    // already present: with messages 5, 6 and 7, lastSeen_ becomes 6 and only 7 arrives.
    lastSeen_ = numbers.empty() ? 0 : numbers.back() - 1;
    return true;
}

void ChannelEndpoint::leave()
{
    if (!joined())
        return;
    // The own member file goes first, so it is not counted among the remaining members below.
    unlink(native(folder_ + u'/' + memberFile_).constData());
    bool othersRemain = false;
    const QStringList entries = folderEntries(folder_);
    for (const QString &name : entries) {
        if (!name.endsWith(MemberSuffix))
            continue;
        if (memberAlive(name))
            othersRemain = true;
        else
            unlink(native(folder_ + u'/' + name).constData());  // left behind by a program that died
    }
    // With no live member left the channel's messages and unfinished temporary files are removed
    // and the folder is dropped, so a later join starts from number 1.
    if (!othersRemain) {
        for (const QString &name : entries) {
            if (messageNumber(name) || name.startsWith(TemporaryPrefix))
                unlink(native(folder_ + u'/' + name).constData());
        }
        rmdir(native(folder_).constData());  // fails, harmlessly, when a program just joined
    }
    folder_.clear();
    memberFile_.clear();
    lastSeen_ = 0;
}

bool ChannelEndpoint::send(const QString &text)
{
    if (!joined())
        return false;
    const QString temporary = folder_ + u'/' + TemporaryPrefix + nextLocalName();
    int fd = createFile(temporary);
    // The folder may have been removed by the last member leaving; entering again recreates it and
    // the member file.
    if (fd < 0 && errno == ENOENT && enter())
        fd = createFile(temporary);
    if (fd < 0)
        return false;
    // The message is written fully under a temporary name before it gets a message number, so
    // readers never see a partly written message.
    const bool written = writeAll(fd, text.toUtf8());
    close(fd);
    const QByteArray from = native(temporary);
    if (!written) {
        unlink(from.constData());
        return false;
    }
    // Takes the next free number; link() fails instead of replacing when
    // another program took it first.
    quint64 number = 0;
    bool linked = false;
    // Each round takes one past the newest number; if another program linked that number first,
    // EEXIST makes the loop read the folder again and try the next number.
    for (int attempt = 0; attempt < 1000 && !linked; ++attempt) {
        const std::vector<quint64> numbers = messageNumbers(folder_);
        number = (numbers.empty() ? 0 : numbers.back()) + 1;
        if (link(from.constData(), native(folder_ + u'/' + messageName(number)).constData()) == 0)
            linked = true;
        else if (errno != EEXIST)
            break;
    }
    // Whether linked or not, the temporary name is removed; a linked message stays under its
    // number.
    unlink(from.constData());
    if (!linked)
        return false;
    // Removes every message numbered at most number minus KeptMessages, so only the newest
    // KeptMessages numbers remain.
    if (number > quint64(KeptMessages)) {
        for (const quint64 old : messageNumbers(folder_)) {
            if (old + KeptMessages > number)
                break;
            unlink(native(folder_ + u'/' + messageName(old)).constData());
        }
    }
    return true;
}

QStringList ChannelEndpoint::receive()
{
    QStringList messages;
    if (!joined())
        return messages;
    const std::vector<quint64> numbers = messageNumbers(folder_);
    if (numbers.empty())
        return messages;
    // A newest number below lastSeen_ means the folder was emptied and numbering began again at 1,
    // so everything present is new.
    if (numbers.back() < lastSeen_)
        lastSeen_ = 0;  // the channel was started over
    for (const quint64 number : numbers) {
        if (number <= lastSeen_)
            continue;
        if (std::optional<QString> text = readMessage(folder_ + u'/' + messageName(number)))
            messages << *text;
    }
    // Advanced past all listed numbers, including any whose file could not be read, so those are
    // not tried again.
    lastSeen_ = numbers.back();
    return messages;
}

// --- the engine's channel ----------------------------------------------------------------

void pollMessages(Engine &engine)
{
    if (!engine.channel || !engine.channel->enabled)
        return;
    ProgramChannel &channel = *engine.channel;
    // The endpoint is joined lazily: a channel left or never joined is joined again on the next
    // poll, and a failed join is retried on the one after.
    if (!channel.endpoint.joined() && !channel.endpoint.join(channel.name))
        return;
    const QStringList messages = channel.endpoint.receive();
    for (const QString &message : messages) {
        if (engine.stopRequested)
            break;
        // Set before the handler runs, so that the handler reads this message through the function
        // registered below.
        channel.lastReceived = message;
        runEventProcedure(engine, channel.handler);
    }
}

void closeChannel(Engine &engine)
{
    if (!engine.channel || !engine.channel->enabled)
        return;
    // Leaving may remove the channel folder when no other program remains; disabling stops later
    // polls from rejoining.
    engine.channel->endpoint.leave();
    engine.channel->enabled = false;
}

namespace {

void lastMessage(QString &result, const QString &, Engine &engine)
{
    if (engine.channel)
        result = engine.channel->lastReceived;
}

}  // namespace

void registerChannelFunctions(FunctionTable &table)
{
    static constexpr FunctionRow rows[] = {
        {lastMessage, u"プログラム間メッセージ", 0},
    };
    registerRows(table, rows);
}

namespace {

// Messages that cannot go through are never lost without a word.
void reportUnusableChannel(Engine &engine, const QString &problem)
{
    engine.reportError(QStringLiteral("Orvelプログラム間通信の置き場所が使えません。\\n%1"), 90,
                       box::IconWarning, problem);
}

}  // namespace

namespace commands {

void startCommand(LineRecord &line, Engine &engine)
{
    QString with = QStringLiteral("で");
    bindArguments(line, {&with});
    // Only the object text 通信 starts a channel; any other object leaves this command without
    // effect.
    if (engine.evaluate(line.objectText) != u"通信")
        return;
    const QString name = engine.evaluate(with);
    // The receiving procedure is named as it stands; a 「」 literal names it too.
    QString handler = line.targetText;
    if (handler.startsWith(u'「'))
        handler = engine.evaluate(handler);
    if (engine.stopRequested)
        return;
    // The channel record is kept across starts; a new start replaces its handler and name and
    // rejoins, leaving any earlier channel.
    if (!engine.channel)
        engine.channel = std::make_unique<ProgramChannel>();
    ProgramChannel &channel = *engine.channel;
    channel.enabled = true;
    channel.handler = handler;
    channel.name = name;
    QString problem;
    if (!channel.endpoint.join(name, &problem))
        reportUnusableChannel(engine, problem);
}

void sendCommand(LineRecord &line, Engine &engine)
{
    if (!engine.channel || !engine.channel->enabled) {
        engine.reportError(QStringLiteral("Orvelプログラム間通信が有効ではありません。"), 90,
                           box::IconWarning);
        return;
    }
    const QString text = engine.evaluate(line.objectText);
    if (engine.stopRequested)
        return;
    ProgramChannel &channel = *engine.channel;
    QString problem;
    // An endpoint that was never joined, or was left, is joined again before sending; the problem
    // text says why that failed.
    if (!channel.endpoint.joined() && !channel.endpoint.join(channel.name, &problem)) {
        reportUnusableChannel(engine, problem);
        return;
    }
    if (!channel.endpoint.send(text))
        reportUnusableChannel(engine, channel.endpoint.folder() + QStringLiteral(": the message could not be written"));
}

}  // namespace commands

}  // namespace orvel
