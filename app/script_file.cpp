// Choosing and locating the script file that a start runs.
#include "script_file.h"

#include "engine/resource_tables.h"

#include <QDir>
#include <QFile>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {

std::optional<QString> askForScript(UserInteraction &user)
{
    std::optional<QString> chosen = user.openFileName(QStringLiteral("Orvelプログラムを指定して実行"),
                                                      QStringLiteral("Orvelファイル|*.kiv|"));
    if (chosen && chosen->isEmpty())
        return std::nullopt;
    return chosen;
}

// The working folder, ending with "/". Read with the system's call, like
// the other paths of a start, without the file classes.
static QString workingFolder()
{
    char buffer[PATH_MAX];
    if (!getcwd(buffer, sizeof buffer))
        return QStringLiteral("/");
    QString folder = QFile::decodeName(buffer);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

ScriptFile locateScript(const QString &named)
{
    QString name = named;
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2);
    name.replace(u'\\', u'/');
    ScriptFile script{QDir::cleanPath(name.startsWith(u'/') ? name : workingFolder() + name), QString()};
    const QByteArray local = QFile::encodeName(script.path);
    struct stat status;
    const bool found = !name.isEmpty() && stat(local.constData(), &status) == 0;
    if (found && S_ISDIR(status.st_mode))
        script.problem = QStringLiteral("%1はフォルダです。\r\n実行するOrvelプログラムファイルを指定してください。")
                             .arg(name);
    else if (!found || !S_ISREG(status.st_mode) || access(local.constData(), R_OK) != 0)
        script.problem = catalogueMessage(201).replace(QStringLiteral("%1"), name);
    return script;
}

}  // namespace orvel
