// Path parts (フォルダだけ, 名前だけ, 拡張子だけ), the working folder, 相対パス,
// the running script's folder and name, and ファイルサイズ形式.
#include "file_functions.h"

#include "encoded_files.h"
#include "file_listing.h"
#include "function_args.h"

#include "engine/engine.h"
#include "engine/expression.h"
#include "engine/number_text.h"

#include <QDir>
#include <QFileInfo>


namespace orvel {

// Both paths are split on "/" after systemFilePath; for base "C:/a/b/" and target "C:/a/c/d.txt"
// two parts are shared, one "../" climbs out of b and "c/d.txt" follows, giving "../c/d.txt".
QString relativePath(const QString &base, const QString &target)
{
    const QString localTarget = systemFilePath(target);
    QStringList baseParts = systemFilePath(base).split(u'/');
    const QStringList targetParts = localTarget.split(u'/');
    if (!baseParts.isEmpty() && baseParts.last().isEmpty())
        baseParts.removeLast();  // "a/b/" names the folder b
    // The last part of the target is its name (or "" after a final "/"),
    // so only the folders before it can be shared.
    qsizetype shared = 0;
    while (shared < baseParts.size() && shared + 1 < targetParts.size()
           && baseParts[shared] == targetParts[shared])
        ++shared;
    // Nothing shared, as with two drives, gives the whole target rather than a path of "../"
    // steps.
    if (shared == 0)
        return localTarget;
    QString result;
    for (qsizetype i = shared; i < baseParts.size(); ++i)
        result += QStringLiteral("../");
    result += targetParts.mid(shared).join(u'/');
    return result;
}

QString byteSizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" bytes");
    static const char *const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    // 128 bits hold bytes × 100 and 1000 EB, both beyond 64 bits.
    unsigned __int128 unit = 1;
    for (const char *name : units) {
        unit *= 1024;
        // Below 10, 100 and 1000 of a unit: two, one and no decimals; the
        // digits beyond are cut off.
        for (int decimals = 2; decimals >= 0; --decimals) {
            const unsigned scale = decimals == 2 ? 100 : decimals == 1 ? 10 : 1;
            // The last unit takes any size. 1,048,575 bytes fails every KB test and becomes 99
            // hundredths of a MB, "0.99 MB", while 1536 bytes gives "1.50 KB".
            if ((unsigned __int128)bytes * scale < unit * 1000 || name == units[5]) {
                const qint64 scaled = qint64((unsigned __int128)bytes * scale / unit);
                QString digits = QString::number(scaled / scale);
                if (decimals > 0)
                    digits += u'.' + QString::number(scaled % scale).rightJustified(decimals, u'0');
                return digits + u' ' + QLatin1String(name);
            }
        }
    }
    // Every size of 1024 or more reaches the EB pass, which always returns.
    return {};
}

namespace fileFunctions {

namespace {
QString folderOf(const QString &path)
{
    return systemFilePath(folderPart(path));
}
}  // namespace

void folderOnly(QString &result, const QString &arguments, Engine &engine)
{
    const QString path = evaluateTerm(engine, arguments);
    const QString folder = folderOf(path);
    // A path with no folder part is returned whole.
    result = folder.isEmpty() ? path : folder;
}

void nameOnly(QString &result, const QString &arguments, Engine &engine)
{
    const QString path = evaluateTerm(engine, arguments);
    // What follows the folder part is the name with its extension.
    result = path.mid(folderPart(path).size());
}

void extensionOnly(QString &result, const QString &arguments, Engine &engine)
{
    const QString path = evaluateTerm(engine, arguments);
    const qsizetype dot = path.lastIndexOf(u'.');
    // Without a dot the result stays unset; the extension comes lowercased and without the dot.
    if (dot >= 0)
        result = path.mid(dot + 1).toLower();
}

void workingFolder(QString &result, const QString &, Engine &)
{
    result = QDir::currentPath();
    // The folder ends with "/", so a name can be appended to it.
    if (!result.endsWith(u'/'))
        result += u'/';
}

void relativePathFunction(QString &result, const QString &arguments, Engine &engine)
{
    const FunctionArguments args = fetchArguments(engine, arguments, {Slot::text(), Slot::text()});
    // The arguments arrive evaluated, base first, then target.
    result = relativePath(args.text(0), args.text(1));
}

void scriptFolder(QString &result, const QString &, Engine &engine)
{
    // Without a main script there is no folder, and the result stays unset.
    if (engine.mainScriptPath.isEmpty())
        return;
    result = QFileInfo(systemFilePath(engine.mainScriptPath)).absolutePath();
    if (!result.endsWith(u'/'))
        result += u'/';
}

void scriptFileName(QString &result, const QString &, Engine &engine)
{
    result = fileNamePart(engine.mainScriptPath);
}

void byteSizeFunction(QString &result, const QString &arguments, Engine &engine)
{
    const QString value = evaluateTerm(engine, arguments);
    const std::optional<double> number = parseNumericText(value);
    // Negative counts and those above 9.2e18 are refused before the cast, and 9.2e18 stays below
    // the qint64 limit of about 9.22e18.
    if (!number || *number < 0 || *number > 9.2e18)
        throw FunctionFailure::invalid();
    result = byteSizeText(qint64(*number));
}

}  // namespace fileFunctions

}  // namespace orvel
