// The functions 設定, レジストリのサブキー一覧, レジストリの値一覧 and
// 設定ファイル.
#include "registry_commands.h"
#include "function_args.h"
#include "ini_file.h"

#include "engine/element_escape.h"
#include "engine/engine.h"
#include "engine/expression.h"
#include "engine/number_text.h"
#include "engine/registry_store.h"

namespace orvel {

using namespace registry_detail;

namespace {

// A list of names: joined with ",", each name that is not a number escaped.
QString nameList(const QStringList &names)
{
    // Numeric names stay bare and every other name goes through escapeElement before the names are
    // joined with ",". For example, the names 12 and abc give 12, a comma, then abc in its escaped
    // form.
    QStringList elements;
    for (const QString &name : names)
        elements << (isNumericText(name) ? name : escapeElement(name));
    return elements.join(u',');
}

// The text of a registry value, or nullopt when it is missing or too large
// to read. False when the path was reported as wrong.
bool readRegistry(Engine &engine, const QString &path, std::optional<QString> &text)
{
    // The path is cut at its first and last "\". For example, "HKEY_CURRENT_USER\Software\Test\n"
    // gives the root HKEY_CURRENT_USER, the key part "\Software\Test" and the value name "n". With
    // a single "\", first equals last, so the key part is empty and the value sits directly under
    // the root.
    const qsizetype first = path.indexOf(u'\\');
    if (first < 0) {
        reportBadPath(engine);
        return false;
    }
    const qsizetype last = path.lastIndexOf(u'\\');
    const QString root = path.left(first);
    // An empty canonical name marks an unknown root, which is reported with the root text as
    // written.
    const QString canonical = registryRootName(root);
    if (canonical.isEmpty()) {
        reportBadRoot(engine, root);
        return false;
    }
    RegistryStore store;
    const std::optional<RegistryValue> value =
        store.value(canonical + path.mid(first, last - first), path.mid(last + 1));
    // A missing value leaves `text` empty but still returns true, so the caller falls back to its
    // default; only a reported path error returns false.
    if (value)
        text = registryValueText(*value);
    return true;
}

// 設定（target, default）: a registry value, a settings-file entry or an
// application setting, or the default when there is none.
void settingValue(QString &result, const QString &arguments, Engine &engine)
{
    // Arguments are fetched raw and cut at の first, then each part is evaluated on its own, so a
    // value that contains の cannot split the target.
    const FunctionArguments args = fetchRawArguments(arguments, {Slot::text(), Slot::text()});
    const QStringList parts = cutAtNo(args.text(0));
    // A target with fewer than two parts names no source to read, so error 35 is reported and the
    // result stays empty.
    if (parts.size() < 2) {
        engine.reportError(35, box::IconError);
        return;
    }
    const QString defaultValue = args.given() >= 2 ? evaluateTerm(engine, args.text(1)) : QString();
    if (parts[0] == u"レジストリ") {
        QStringList values;
        for (qsizetype i = 1; i < parts.size(); ++i)
            values << evaluateTerm(engine, parts[i]);
        std::optional<QString> text;
        // When readRegistry returns false the error has been reported and the result is left
        // untouched, not set to the default.
        if (readRegistry(engine, values.join(QStringLiteral("の")), text))
            result = text.value_or(defaultValue);
        return;
    }
    if (parts[0] == u"設定ファイル") {
        // A settings-file read needs both a section and a key; with only a section, the default is
        // returned.
        if (parts.size() < 3) {
            result = defaultValue;
            return;
        }
        result = readProfileString(engine.settingsFile, evaluateTerm(engine, parts[1]),
                                   evaluateTerm(engine, parts[2]), defaultValue);
        return;
    }
    // Any other first part is an application name: the first two parts are read under a fixed
    // application's "AppSettings\<app>" and further parts are ignored.
    const QString app = evaluateTerm(engine, parts[0]);
    const QString key = evaluateTerm(engine, parts[1]);
    result = readAppSettingValue(QStringLiteral("Lumora"), QStringLiteral("AppSettings\\") + app, key)
                 .value_or(defaultValue);
}

enum class Listing { Subkeys, Values };

// The root is only checked here for a "\" and a known name; the store receives the path as given.
void listKey(QString &result, Engine &engine, const QString &path, Listing listing)
{
    const qsizetype cut = path.indexOf(u'\\');
    if (cut < 0) {
        reportBadPath(engine);
        return;
    }
    const QString root = path.left(cut);
    if (registryRootName(root).isEmpty()) {
        reportBadRoot(engine, root);
        return;
    }
    RegistryStore store;
    std::optional<QStringList> names =
        listing == Listing::Subkeys ? store.subkeyNames(path) : store.valueNames(path);
    // A key that cannot be listed reports error 32 with the whole path, and the result stays
    // empty.
    if (!names) {
        engine.reportError(32, box::IconWarning, path);
        return;
    }
    if (listing == Listing::Values) {
        for (QString &name : *names) {
            // The empty value name is the key's default value, shown as (既定).
            if (name.isEmpty())
                name = QStringLiteral("(既定)");
        }
    }
    result = nameList(*names);
}

void subkeyList(QString &result, const QString &arguments, Engine &engine)
{
    // The whole argument is one evaluated term, the full key path.
    listKey(result, engine, evaluateTerm(engine, arguments), Listing::Subkeys);
}

void valueList(QString &result, const QString &arguments, Engine &engine)
{
    listKey(result, engine, evaluateTerm(engine, arguments), Listing::Values);
}

// The function takes no arguments and returns the engine's settings file path unchanged.
void settingsFileName(QString &result, const QString &, Engine &engine)
{
    result = engine.settingsFile;
}

}  // namespace

void registerRegistryFunctions(FunctionTable &table)
{
    static constexpr FunctionRow rows[] = {
        {settingValue, u"設定", 1, u"を,で"},
        {subkeyList, u"レジストリのサブキー一覧", 0},
        {valueList, u"レジストリの値一覧", 0},
        {settingsFileName, u"設定ファイル", 0},
    };
    registerRows(table, rows);
}

}  // namespace orvel
