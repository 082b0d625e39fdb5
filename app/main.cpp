// lumora's entry: reads the command line, chooses console or desktop mode,
// creates the engine and runs the script.
#include "command_line.h"
#include "console_user.h"
#include "desktop_session.h"
#include "packer.h"
#include "script_file.h"
#include "engine/engine.h"
#include "engine/keyed_table.h"
#include "engine/package.h"
#include "engine/program_channels.h"
#include "engine/resource_tables.h"
#include "engine/script_text.h"
#include "library/families.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvel;

#if defined(ORVEL_PROFILE_GENERATE)
// Writes the counts of a profile-generating build (the compiler's runtime).
extern "C" void __gcov_dump();
#endif

namespace {

enum ExitStatus { Success = 0, ErrorsReported = 1, CannotStart = 2 };

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// Qt wants a private runtime folder; give it one quietly when the session
// has none (terminals without a login session, CI).
void ensureRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray folder = fallbackRuntimeFolder();
    mkdir(folder.constData(), 0700);
    // Only a folder of this user's own is taken, made private if it is not.
    struct stat status;
    if (lstat(folder.constData(), &status) != 0 || !S_ISDIR(status.st_mode)
        || status.st_uid != getuid())
        return;
    if ((status.st_mode & 0777) != 0700 && chmod(folder.constData(), 0700) != 0)
        return;
    qputenv("XDG_RUNTIME_DIR", folder);
}

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// The path of this program's executable file, read from the link that the
// system keeps for it. The file classes are not used for this, nor for the
// name below, which a start otherwise does without.
QString executablePath()
{
    char target[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", target, sizeof target);
    if (length <= 0 || length >= ssize_t(sizeof target))
        return QString();
    return QFile::decodeName(QByteArray(target, length));
}

// The name of a file without its folder and its last extension.
QString completeBaseName(const QString &path)
{
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 ? name.left(dot) : name;
}

// Started under another name than lumora, the program runs the package
// appended to its file, unless the command line starts with "/run".
bool runsPackage(const QString &exePath, const QStringList &args)
{
    if (!args.isEmpty() && isRunSwitch(args[0]))
        return false;
    return !exePath.isEmpty() && !equalsCaseless(completeBaseName(exePath), u"lumora");
}

// Where a run meets its user: the terminal, or the desktop session.
struct RunSurroundings {
    UserInteraction &user;
    DesktopSession *desktop = nullptr;  // absent in console mode
};

// The check number handed to a run: today's date with a fixed constant.
// The day is the UTC clock's: no behaviour depends on the value, and the
// local day would load the time zone at every start, for nothing.
qint32 todaysCheckNumber()
{
    constexpr qint64 JulianDayOfTheEpoch = 2440588;  // 1970-01-01
    return 0x4f72 ^ qint32(JulianDayOfTheEpoch + std::time(nullptr) / 86400);
}

// Runs the packaged program: the whole command line is the program's, the
// attached files are extracted before the run and removed after it.
int runPackage(const QString &exePath, const Invocation &inv, const RunSurroundings &at)
{
    Engine engine(at.user, registerFamilies);
    if (at.desktop)
        engine.clipboard = &at.desktop->clipboard();
    engine.runMode = RunMode::Packaged;
    engine.commandLineText = joinArguments(inv.scriptArgs);
    const qint32 checkNumber = todaysCheckNumber();
    if (at.desktop)
        at.desktop->showBusy(true);
    const std::optional<QString> program = runningPackage().read(exePath, at.user);
    if (at.desktop)
        at.desktop->showBusy(false);
    if (program)
        engine.run(*program, checkNumber, exePath, false);
    runningPackage().removeFolder();
    if (!program)
        return CannotStart;
    return engine.reportedErrors() > 0 ? ErrorsReported : Success;
}

// The name that a program given with -e has in the location lines of
// its errors.
const QString TextProgramName = QStringLiteral("-e");

int runInvocation(const Invocation &inv, const RunSurroundings &at)
{
    Engine engine(at.user, registerFamilies);
    if (at.desktop)
        engine.clipboard = &at.desktop->clipboard();
    engine.runMode = RunMode::ScriptFile;
    const qint32 checkNumber = todaysCheckNumber();
    engine.commandLineText = joinArguments(inv.scriptArgs);
    if (inv.action == Invocation::Action::RunText) {
        engine.run(lineFeedsToCrLf(inv.script), checkNumber, TextProgramName, false);
        return engine.reportedErrors() > 0 ? ErrorsReported : Success;
    }
    QString named = inv.script;
    if (inv.action == Invocation::Action::AskForFile) {
        if (!at.desktop) {
            print(stderr, usageText());
            return CannotStart;
        }
        std::optional<QString> chosen = askForScript(at.user);
        if (!chosen)
            return Success;
        named = *chosen;
    }
    const ScriptFile script = locateScript(named);
    if (!script.problem.isEmpty()) {
        at.user.messageBox(script.problem, QStringLiteral("Orvel"), box::IconError, true);
        return CannotStart;
    }
    if (!engine.runFile(script.path, checkNumber, false))
        return CannotStart;
    return engine.reportedErrors() > 0 ? ErrorsReported : Success;
}

// Ends a console run once its engine, and everything the script opened
// with it, is gone: what the libraries would still do at exit only frees
// memory that the system takes back anyway, so their clean-up code is
// not run. Under
// the address sanitizer a run ends the usual way, so that leaks are still
// looked for.
int endConsoleRun(int status)
{
#if defined(__SANITIZE_ADDRESS__)
    return status;
#else
    std::fflush(nullptr);
#if defined(ORVEL_PROFILE_GENERATE)
    __gcov_dump();  // the usual exit, which would write them, is skipped
#endif
    std::_Exit(status);
#endif
}

}  // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const QString exePath = executablePath();
    const bool packaged = runsPackage(exePath, args);
    const Invocation inv = packaged ? parsePackagedCommandLine(args) : parseCommandLine(args);
    switch (inv.action) {
    case Invocation::Action::Version:
        print(stdout, QStringLiteral("lumora (Orvel) %1\n").arg(QStringLiteral(ORVEL_VERSION)));
        return Success;
    case Invocation::Action::Help:
        print(stdout, usageText());
        return Success;
    case Invocation::Action::Usage:
        print(stderr, inv.error + u'\n' + usageText());
        return CannotStart;
    case Invocation::Action::Pack:
        return packProgram(inv.script, inv.output, inv.scriptArgs);
    default:
        break;
    }

    ensureRuntimeFolder();
    std::unique_ptr<DesktopSession> desktop;
    if (!inv.console && hasDisplay()) {
        QString error;
        desktop = openDesktopSession(argc, argv, error);
        if (!desktop)
            print(stderr, QStringLiteral("lumora: 画面を使えないため端末で実行します（%1） "
                                         "[no usable display; running in the terminal]\n")
                              .arg(error));
    }
    // A console run makes no application object: nothing it does waits on
    // Qt's event loop (pauses sleep, the other programs' messages are
    // polled), and making one costs every run the loading of all the C
    // library's locale categories and an event dispatcher.
    QCoreApplication::setApplicationName(QStringLiteral("Orvel"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVEL_VERSION));
    std::optional<ConsoleUser> consoleUser;
    if (!desktop)
        consoleUser.emplace(inv.answers);
    const RunSurroundings at{desktop ? desktop->user() : *consoleUser, desktop.get()};
    const int status = packaged ? runPackage(exePath, inv, at) : runInvocation(inv, at);
    return desktop ? status : endConsoleRun(status);
}
