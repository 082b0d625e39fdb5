// System information: the operating system's version, environment
// variables, other running instances, the window list and the drawing
// place.
#include "function_args.h"
#include "number_functions.h"
#include "engine/engine.h"
#include "engine/expression.h"
#include "engine/protection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace orvel::builtin {

namespace {

struct SystemVersion {
    QString major, minor;
    quint32 build = 0;
};

// The kernel's release ("6.1.0-18-amd64"): major, minor and patch level.
SystemVersion systemVersionParts()
{
    SystemVersion version;
    utsname names{};
    if (uname(&names) != 0)
        return version;
    static const QRegularExpression pattern(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLocal8Bit(names.release));
    if (!match.hasMatch())
        return version;
    version.major = match.captured(1);
    version.minor = match.captured(2);
    version.build = match.captured(3).toUInt();
    return version;
}

// The edition names of the Windows families, by "major.minor"; empty for
// any other system.
enum class Family { Windows9x, WindowsNT, Other };

QString editionName(Family family, const QString &version)
{
    if (family == Family::Windows9x) {
        if (version == u"4.0")
            return QStringLiteral("95");
        if (version == u"4.10")
            return QStringLiteral("98");
        if (version == u"4.90")
            return QStringLiteral("Me");
        return QStringLiteral("9x");
    }
    if (family == Family::WindowsNT) {
        if (version == u"4.0")
            return QStringLiteral("NT4.0");
        if (version == u"5.0")
            return QStringLiteral("2000");
        if (version == u"5.1")
            return QStringLiteral("XP");
        if (version == u"5.2")
            return QStringLiteral("Server 2003");
        return QStringLiteral("NT");
    }
    return {};
}

// True when another process of this user runs the same program file as
// this one; other users' runs of the program are theirs.
bool otherInstanceRunning()
{
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (self.isEmpty())
        return false;
    const QString ownPid = QString::number(getpid());
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &pid : processes) {
        if (pid == ownPid || pid.isEmpty() || !pid[0].isDigit())
            continue;
        struct stat owner;
        if (stat(QFile::encodeName(QStringLiteral("/proc/") + pid).constData(), &owner) != 0
            || owner.st_uid != getuid())
            continue;
        const QString exe = QFileInfo(QStringLiteral("/proc/") + pid + QStringLiteral("/exe")).symLinkTarget();
        if (exe == self)
            return true;
    }
    return false;
}

}  // namespace

// ウィンドウズのバージョン: the system's major and minor version.
void systemVersion(QString &result, const QString &, Engine &)
{
    const SystemVersion version = systemVersionParts();
    if (!version.major.isEmpty())
        result = version.major + u'.' + version.minor;
}

// ウィンドウズのビルド番号: the low 16 bits of the build (here the patch level).
void systemBuild(QString &result, const QString &, Engine &)
{
    result = QString::number(systemVersionParts().build & 0xFFFF);
}

// ウィンドウズの種類: "Windows " and the edition; this system belongs to
// neither Windows family, so there is no result.
void systemEdition(QString &result, const QString &, Engine &)
{
    const SystemVersion version = systemVersionParts();
    const QString edition = editionName(Family::Other, version.major + u'.' + version.minor);
    if (!edition.isEmpty())
        result = QStringLiteral("Windows ") + edition;
}

// 環境変数: empty when the variable is not set.
void environmentVariable(QString &result, const QString &arguments, Engine &engine)
{
    const QString name = evaluateTerm(engine, arguments);
    if (!name.isEmpty())
        result = qEnvironmentVariable(name.toLocal8Bit().constData());
}

// 起動中: "1" while the host says the program is starting up, or when
// another instance of this program runs.
void alreadyRunning(QString &result, const QString &, Engine &engine)
{
    result = engine.startingUp || otherInstanceRunning() ? QStringLiteral("1") : QStringLiteral("0");
}

// 起動中プログラム一覧: guarded like the other system commands. The engine
// alone has no desktop window list, so the list is empty.
void visibleWindowTitles(QString &result, const QString &, Engine &engine)
{
    if (!protectionCheck(engine, protect::System))
        return;
    result.clear();
}

// 場所: the name of the current drawing place. Drawing places are window
// objects; without the window runtime there is none.
void drawingPlace(QString &result, const QString &, Engine &engine)
{
    result.clear();
}

}  // namespace orvel::builtin
