// Program start with posix_spawn: the command line is cut into an argument
// vector here and handed to the program itself; no shell ever sees it.
#include "program_start.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

// The process environment, handed unchanged to posix_spawn so the started program inherits every
// variable of this one.
extern char **environ;

namespace orvel {

namespace {

// Only space and tab separate words in splitCommandLine; any other character, a newline included,
// becomes part of a word.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Programs started here that may not have been reaped yet.
QSet<qint64> &startedPrograms()
{
    // A function-local static, so the set exists on first use. startProgram adds each pid it
    // starts, and programRunning removes a pid once a wait has collected it.
    static QSet<qint64> pids;
    return pids;
}

// Called only for the side effect of programRunning: its non-blocking wait collects any program
// that has ended, so none lingers unreaped, and drops that pid from the set.
void reapEndedPrograms()
{
    // Loops over a copy, because programRunning removes entries from the set during the loop.
    const QList<qint64> pids = startedPrograms().values();
    for (qint64 pid : pids)
        programRunning(pid);
}

// Turns every backslash into "/", e.g. "tools\\a.exe" becomes "tools/a.exe". The text is taken by
// value, so the caller's string is left as it was.
QString withSlashes(QString text)
{
    text.replace(u'\\', u'/');
    return text;
}

bool isRunnable(const QFileInfo &info)
{
    // A folder fails the isFile test even when its execute bit is set.
    return info.isFile() && info.isExecutable();
}

// The program a word names, without substitutes.
ProgramLocation locate(const QString &word)
{
    const QString name = withSlashes(word);
    if (name.isEmpty())
        return {};
    // A word with a separator is only ever tried as a path, absolute or relative to the current
    // folder; PATH is not searched for it.
    if (name.contains(u'/')) {
        const QFileInfo info(name);
        if (!info.exists())
            return {};
        if (!isRunnable(info))
            return {ProgramLocation::Kind::NotProgram, {}};
        return {ProgramLocation::Kind::Found, info.absoluteFilePath()};
    }
    // PATH comes first, so a program of that name in the current folder is used only when PATH
    // holds none.
    const QString inPath = QStandardPaths::findExecutable(name);
    if (!inPath.isEmpty())
        return {ProgramLocation::Kind::Found, inPath};
    const QFileInfo here(QDir::current(), name);
    if (!here.exists())
        return {};
    if (!isRunnable(here))
        return {ProgramLocation::Kind::NotProgram, {}};
    return {ProgramLocation::Kind::Found, here.absoluteFilePath()};
}

// Installed programs that do the work of a common tool, in order of
// preference. Windows names and the Linux names used for the tools share
// one list each.
QStringList counterparts(const QString &name)
{
    static const QStringList editors{
        QStringLiteral("gnome-text-editor"), QStringLiteral("gedit"), QStringLiteral("kate"),
        QStringLiteral("kwrite"), QStringLiteral("mousepad"), QStringLiteral("xed"),
        QStringLiteral("pluma"), QStringLiteral("featherpad"), QStringLiteral("leafpad")};
    static const QStringList calculators{
        QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
        QStringLiteral("mate-calc"), QStringLiteral("qalculate-gtk"), QStringLiteral("xcalc")};
    static const QStringList fileManagers{
        QStringLiteral("nautilus"), QStringLiteral("dolphin"), QStringLiteral("thunar"),
        QStringLiteral("nemo"), QStringLiteral("caja"), QStringLiteral("pcmanfm"),
        QStringLiteral("pcmanfm-qt")};
    static const QStringList paintPrograms{
        QStringLiteral("kolourpaint"), QStringLiteral("pinta"), QStringLiteral("mtpaint"),
        QStringLiteral("gimp")};
    // When the name is itself one of the listed Linux tools, its whole list is returned. A missing
    // "gedit" can therefore lead to an installed "kate".
    for (const QStringList *kind : {&editors, &calculators, &fileManagers, &paintPrograms}) {
        if (kind->contains(name))
            return *kind;
    }
    // The caller lowercases the name first, so "NOTEPAD" also reaches the editors.
    if (name == u"notepad")
        return editors;
    if (name == u"calc")
        return calculators;
    if (name == u"explorer")
        return fileManagers;
    if (name == u"pbrush" || name == u"mspaint")
        return paintPrograms;
    return {};
}

// An argument written with "\" as a path separator is handed over with "/"
// when that form names an existing file or folder; any other argument is
// passed exactly as written.
QString hostArgument(const QString &argument)
{
    if (!argument.contains(u'\\'))
        return argument;
    const QString slashed = withSlashes(argument);
    // "sub\\a.txt" becomes "sub/a.txt" only if that path exists. A text such as a pattern "a\\d"
    // names nothing and stays as written.
    return QFileInfo::exists(slashed) ? slashed : argument;
}

}  // namespace

QStringList splitCommandLine(const QString &text)
{
    QStringList words;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // An empty or all-blank line gives an empty list, and startProgram turns that into NotFound.
    while (i < n && isBlank(text[i]))
        ++i;
    if (i == n)
        return words;

    QString program;
    // The quoted program word knows no escapes. A missing closing quote takes the rest of the
    // line. Text right after the closing quote starts the first argument: `"a b"c` gives "a b" and
    // "c".
    if (text[i] == u'"') {
        ++i;
        while (i < n && text[i] != u'"')
            program += text[i++];
        if (i < n)
            ++i;
    } else {
        while (i < n && !isBlank(text[i]))
            program += text[i++];
    }
    words << program;

    while (true) {
        while (i < n && isBlank(text[i]))
            ++i;
        if (i == n)
            break;
        QString word;
        bool quoted = false;
        while (i < n) {
            const QChar c = text[i];
            if (!quoted && isBlank(c))
                break;
            // Worked runs: three backslashes and a quote give one backslash and a literal quote.
            // Two backslashes and a quote give one backslash and leave the quote unconsumed, so
            // the next pass treats it as a quote toggle.
            if (c == u'\\') {
                qsizetype run = 0;
                while (i + run < n && text[i + run] == u'\\')
                    ++run;
                i += run;
                if (i < n && text[i] == u'"') {
                    word += QString(run / 2, u'\\');
                    if (run % 2) {
                        word += u'"';
                        ++i;
                    }
                } else {
                    word += QString(run, u'\\');
                }
                continue;
            }
            if (c == u'"') {
                // Checked only after the backslash case. `"a""b"` gives a"b: the first quote
                // opens, the doubled pair adds one quote, and the last quote closes.
                if (quoted && i + 1 < n && text[i + 1] == u'"') {
                    word += u'"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
                continue;
            }
            word += c;
            ++i;
        }
        // A word written as `""` is still added, as an empty argument.
        words << word;
    }
    return words;
}

ProgramLocation findProgramFile(const QString &word)
{
    ProgramLocation found = locate(word);
    // Both Found and NotProgram are final; substitutes are tried only on NotFound.
    if (found.kind != ProgramLocation::Kind::NotFound)
        return found;
    QString stem = withSlashes(word);
    if (stem.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) {
        stem.chop(4);
        found = locate(stem);
        if (found.kind != ProgramLocation::Kind::NotFound)
            return found;
    }
    // The lowercased last path part, e.g. "C:/Win/NOTEPAD.EXE" becomes "notepad" after the chop
    // above.
    const QString name = stem.mid(stem.lastIndexOf(u'/') + 1).toLower();
    for (const QString &candidate : counterparts(name)) {
        const QString path = QStandardPaths::findExecutable(candidate);
        if (!path.isEmpty())
            return {ProgramLocation::Kind::Found, path};
    }
    return {};
}

StartedProgram startProgram(const QString &commandLine)
{
    // Reaping before each start keeps the set from growing with programs that have ended.
    reapEndedPrograms();
    StartedProgram result;
    const QStringList words = splitCommandLine(commandLine);
    const ProgramLocation program = words.isEmpty() ? ProgramLocation{} : findProgramFile(words[0]);
    if (program.kind == ProgramLocation::Kind::NotFound) {
        result.outcome = StartedProgram::Outcome::NotFound;
        return result;
    }
    if (program.kind == ProgramLocation::Kind::NotProgram) {
        result.outcome = StartedProgram::Outcome::NotProgram;
        return result;
    }

    // The byte arrays stay alive in `arguments` because argv only points into their data, and
    // posix_spawn reads it. argv[0] is the resolved path, not the word as written.
    std::vector<QByteArray> arguments;
    arguments.push_back(QFile::encodeName(program.path));
    for (qsizetype k = 1; k < words.size(); ++k)
        arguments.push_back(QFile::encodeName(hostArgument(words[k])));
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    // posix_spawn needs argv to end with a null pointer.
    argv.push_back(nullptr);

    // The program shares the standard streams: what this program wrote so
    // far comes first.
    std::fflush(stdout);
    std::fflush(stderr);

    // Its own process group keeps a Ctrl-C meant for this program away from
    // it; the signals this program ignores or blocks are not passed on.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // With POSIX_SPAWN_SETSIGDEF these signals start at their default action in the child, and the
    // empty mask means it starts with no blocked signal.
    for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGALRM, SIGTERM, SIGUSR1, SIGUSR2,
                       SIGCHLD, SIGTSTP, SIGTTIN, SIGTTOU})
        sigaddset(&defaults, sig);
    sigset_t noMask;
    sigemptyset(&noMask);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &noMask);
    // Group 0 makes the child the leader of a new group whose id is its own pid.
    posix_spawnattr_setpgroup(&attributes, 0);
    // Without these flags the attribute settings above would have no effect.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF
                                              | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = 0;
    // posix_spawn returns its error number instead of setting errno. The path is already resolved,
    // so no search happens here.
    const int error = posix_spawn(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);

    // ENOENT means the file vanished after it was located. EACCES, ENOEXEC and EISDIR mean it is
    // not a program. Any other error keeps the system's text.
    switch (error) {
    case 0:
        // Only programs that actually started are tracked.
        startedPrograms().insert(pid);
        result.outcome = StartedProgram::Outcome::Started;
        result.pid = pid;
        break;
    case ENOENT:
        result.outcome = StartedProgram::Outcome::NotFound;
        break;
    case EACCES:
    case ENOEXEC:
    case EISDIR:
        result.outcome = StartedProgram::Outcome::NotProgram;
        break;
    default:
        result.outcome = StartedProgram::Outcome::Failed;
        result.description = QString::fromLocal8Bit(std::strerror(error));
        break;
    }
    return result;
}

bool programRunning(qint64 pid)
{
    // A pid not started here is never waited on, so unrelated processes are left alone.
    if (!startedPrograms().contains(pid))
        return false;
    int status = 0;
    pid_t answer;
    // An interrupted wait is retried.
    do {
        answer = ::waitpid(pid_t(pid), &status, WNOHANG);
    } while (answer < 0 && errno == EINTR);
    // With WNOHANG, 0 means the child exists and has not ended yet.
    if (answer == 0)
        return true;
    // Any other answer, a collected child or an error, drops the pid, so every later call is
    // false.
    startedPrograms().remove(pid);
    return false;
}

}  // namespace orvel
