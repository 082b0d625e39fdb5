// File associations kept in the registry store, and shortcuts made as
// desktop launcher files.
#include "registry_commands.h"
#include "encoded_files.h"
#include "file_saving.h"
#include "function_args.h"

#include "engine/engine.h"
#include "engine/expression.h"
#include "engine/protection.h"
#include "engine/registry_store.h"
#include "engine/text_search.h"

#include <QFile>
#include <QFileInfo>

namespace orvel {

namespace {

// Ends in a backslash so that key names can be appended directly.
const QString ClassesRoot = QStringLiteral("HKEY_CLASSES_ROOT\\");

// Only one leading dot is removed: ".txt" gives "txt", and "..x" gives ".x".
QString withoutDot(const QString &extension)
{
    return extension.startsWith(u'.') ? extension.mid(1) : extension;
}

// The type name an extension's key names, "" when there is none.
QString associationType(RegistryStore &store, const QString &extension)
{
    // Reads the unnamed value of the extension's key. A missing key or a value that is not text
    // gives "".
    const std::optional<RegistryValue> value = store.value(ClassesRoot + u'.' + extension, QString());
    return value ? registryValueText(*value).value_or(QString()) : QString();
}

}  // namespace

namespace commands {

// After binding, as and with hold the text given with their particles, and are empty when absent.
// The extension, command, description and icon are evaluated before an empty extension stops the
// command. The icon defaults to the command text.
void associate(LineRecord &line, Engine &engine)
{
    QString as = QStringLiteral("として");
    QString with = QStringLiteral("で");
    bindArguments(line, {&as, &with});
    // A refused protection check ends the command before anything is evaluated.
    if (!protectionCheck(engine, protect::Registry))
        return;
    const QString extension = withoutDot(evaluateTerm(engine, line.objectText));
    const QString command = evaluateTerm(engine, line.targetText);
    const QString description = as.isEmpty() ? QString() : evaluateTerm(engine, as);
    QString icon = with.isEmpty() ? QString() : evaluateTerm(engine, with);
    if (icon.isEmpty())
        icon = command;
    if (extension.isEmpty())
        return;

    // Failures to write are not reported.
    RegistryStore store;
    // An existing type name is reused, so its keys are rewritten. Otherwise a new one is made and
    // stored on the extension's key, for example "txt" gives "TXTFile".
    QString type = associationType(store, extension);
    if (type.isEmpty()) {
        type = extension.toUpper() + QStringLiteral("File");
        store.setValue(ClassesRoot + u'.' + extension, QString(), stringValue(type));
    }
    const QString typeKey = ClassesRoot + type;
    // The description is written even when it is empty.
    store.setValue(typeKey, QString(), stringValue(description));
    store.setValue(typeKey + QStringLiteral("\\shell\\open\\command"), QString(), stringValue(command));
    store.setValue(typeKey + QStringLiteral("\\DefaultIcon"), QString(), stringValue(icon));
}

}  // namespace commands

namespace registry_detail {

void deleteAssociation(Engine &engine, const QString &argument)
{
    if (!protectionCheck(engine, protect::System))
        return;
    // The extension is the text before the first の that findOutside reports. Without one, the last
    // four characters are dropped. For example, 「.txt」の関連付け evaluates 「.txt」 and yields "txt".
    qsizetype cut = findOutside(argument, QStringLiteral("の"));
    if (cut < 0)
        cut = argument.size() - 4;  // the word 関連付け alone follows the extension
    const QString extension = withoutDot(evaluateTerm(engine, trimBlanks(argument.left(cut))));
    if (extension.isEmpty())
        return;
    RegistryStore store;
    const QString type = associationType(store, extension);
    // The extension's key stays; only the type key it names goes.
    if (!type.isEmpty() && !type.contains(u'\\'))
        store.deleteKey(ClassesRoot + type, true);
}

}  // namespace registry_detail

// --- shortcuts --------------------------------------------------------------

namespace {

// A value of the desktop entry format: backslashes and control characters
// escaped.
QString escapeDesktopString(const QString &text)
{
    // For example, "a\b" becomes "a\\b" and a line break becomes "\n".
    QString out;
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        default: out += c;
        }
    }
    return out;
}

// Also reads "\s" as a blank. Any other escaped character is kept without its backslash, and a
// lone trailing backslash is kept.
QString unescapeDesktopString(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const QChar next = text[++i];
        switch (next.unicode()) {
        case u's': out += u' '; break;
        case u'n': out += u'\n'; break;
        case u'r': out += u'\r'; break;
        case u't': out += u'\t'; break;
        default: out += next;
        }
    }
    return out;
}

// The program of an Exec line, quoted as the launcher format asks.
QString quoteExecArgument(const QString &path)
{
    // Wraps the path in double quotes and puts a backslash before " ` $ and \, so a"b becomes
    // "a\"b". Exec then gets a second layer from escapeDesktopString, and readShortcut removes the
    // two layers in reverse order.
    QString out = QStringLiteral("\"");
    for (QChar c : path) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        out += c;
    }
    return out + u'"';
}

QString withoutEnclosingQuotes(const QString &text)
{
    if (text.size() >= 2 && text.front() == u'"' && text.back() == u'"')
        return text.mid(1, text.size() - 2);
    return text;
}

// The position of the first `what` at or after `from` that lies outside
// double quotes (counted from the start of the text), or -1.
qsizetype findOutsideQuotes(const QString &text, QChar what, qsizetype from)
{
    // Quotes are counted from the start of the text, even before from. That way a quoted part that
    // begins earlier still hides what lies inside it.
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'"')
            quoted = !quoted;
        else if (i >= from && !quoted && text[i] == what)
            return i;
    }
    return -1;
}

}  // namespace

// The text after the word ショートカット is evaluated as the name. The command returns true when there is
// nothing to write, and false only after a failed save has been reported as error 999.
bool makeShortcut(LineRecord &line, Engine &engine, const QString &ofArgument)
{
    QString with = QStringLiteral("で");
    bindArguments(line, {&with});
    const QString kindWord = QStringLiteral("ショートカット");
    const QString kind = trimBlanks(line.objectText);
    QString name = evaluateTerm(engine, trimBlanks(kind.mid(kindWord.size())));
    const QString iconText = with.isEmpty() ? QString() : evaluateTerm(engine, with);
    const QString target = evaluateTerm(engine, ofArgument);

    // The target path, then after a blank outside quotes its arguments.
    const qsizetype blank = findOutsideQuotes(target, u' ', 1);
    const QString path = withoutEnclosingQuotes(blank < 0 ? target : target.left(blank));
    const QString arguments = blank < 0 ? QString() : target.mid(blank + 1);

    QString iconFile = path;
    int iconIndex = 0;
    if (!iconText.isEmpty()) {
        // Icon text "file,index" is cut at a comma outside quotes. The index is read as a 16-bit
        // number, and 0 is used if it does not read. So "shell.dll,3" gives shell.dll and 3.
        const qsizetype comma = findOutsideQuotes(iconText, u',', 0);
        iconFile = withoutEnclosingQuotes(comma < 0 ? iconText : iconText.left(comma));
        if (comma >= 0)
            iconIndex = textToInt16(iconText.mid(comma + 1).trimmed()).value_or(0);
    }
    if (name.isEmpty() || path.isEmpty())
        return true;
    // Any other suffix gets ".lnk" added. The content written is a desktop entry in either case.
    if (!name.endsWith(QStringLiteral(".lnk"), Qt::CaseInsensitive)
        && !name.endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive))
        name += QStringLiteral(".lnk");

    const QString file = systemFilePath(name);
    const qsizetype slash = file.lastIndexOf(u'/');
    // Path is the folder holding the shortcut file, trailing slash included, not the target's
    // folder.
    const QString folder = slash < 0 ? QString() : file.left(slash + 1);

    // Lines end in CR LF; readShortcut turns these into LF before splitting.
    QString entry = QStringLiteral("[Desktop Entry]\r\nType=Application\r\nVersion=1.0\r\n");
    entry += QStringLiteral("Name=") + escapeDesktopString(QFileInfo(file).completeBaseName())
             + QStringLiteral("\r\n");
    QString exec = quoteExecArgument(systemFilePath(path));
    // Each % in the arguments is doubled, and readShortcut halves them again.
    if (!arguments.isEmpty())
        exec += u' ' + QString(arguments).replace(u'%', QStringLiteral("%%"));
    entry += QStringLiteral("Exec=") + escapeDesktopString(exec) + QStringLiteral("\r\n");
    if (!folder.isEmpty())
        entry += QStringLiteral("Path=") + escapeDesktopString(folder) + QStringLiteral("\r\n");
    if (!iconFile.isEmpty()) {
        entry += QStringLiteral("Icon=") + escapeDesktopString(systemFilePath(iconFile))
                 + QStringLiteral("\r\n");
        entry += QStringLiteral("X-Lumora-IconIndex=") + QString::number(iconIndex)
                 + QStringLiteral("\r\n");
    }

    const SaveOutcome outcome = saveFileBytes(file, entry.toUtf8());
    if (!outcome.saved) {
        engine.reportError(999, box::IconWarning, outcome.reason);
        return false;
    }
    // A launcher is trusted by desktops only when it may be executed.
    if (QFileInfo(file).isFile())
        QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner
                                        | QFileDevice::ExeUser);
    return true;
}

// Returns nullopt when the file cannot be opened or has no [Desktop Entry] group. Keys in other
// groups are skipped, and a repeated key overrides the earlier one.
std::optional<ShortcutInfo> readShortcut(const QString &path)
{
    QFile file(systemFilePath(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines =
        QString::fromUtf8(file.readAll()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    bool inEntry = false;
    bool found = false;
    ShortcutInfo info;
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[')) {
            inEntry = trimmed == u"[Desktop Entry]";
            found = found || inEntry;
            continue;
        }
        const qsizetype equals = trimmed.indexOf(u'=');
        if (!inEntry || equals < 0)
            continue;
        const QString key = trimmed.left(equals).trimmed();
        // The value is unescaped before Exec is cut into program and arguments.
        const QString value = unescapeDesktopString(trimmed.mid(equals + 1).trimmed());
        if (key == u"Exec") {
            // The quoted program, then the arguments as written.
            qsizetype i = 0;
            QString program;
            // In a quoted program a backslash takes the next character literally, and i ends just
            // past the closing quote. An unquoted program ends at the first blank. So Exec="/a
            // b/c" -x gives the target /a b/c and the arguments -x.
            if (value.startsWith(u'"')) {
                for (i = 1; i < value.size() && value[i] != u'"'; ++i) {
                    if (value[i] == u'\\' && i + 1 < value.size())
                        ++i;
                    program += value[i];
                }
                ++i;
            } else {
                while (i < value.size() && value[i] != u' ')
                    program += value[i++];
            }
            info.target = program;
            info.arguments = value.mid(i).trimmed().replace(QStringLiteral("%%"), QStringLiteral("%"));
        } else if (key == u"Path") {
            info.workingFolder = value;
        } else if (key == u"Icon") {
            info.iconFile = value;
        } else if (key == u"X-Lumora-IconIndex") {
            // A value that is not a number gives index 0.
            info.iconIndex = value.toInt();
        }
    }
    if (!found)
        return std::nullopt;
    return info;
}

}  // namespace orvel
