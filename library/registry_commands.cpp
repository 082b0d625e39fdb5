// The command 設定 and the registry and settings-file cases of 削除.
#include "registry_commands.h"

#include "ini_file.h"

#include "engine/byte_containers.h"
#include "engine/engine.h"
#include "engine/expression.h"
#include "engine/number_text.h"
#include "engine/protection.h"
#include "engine/registry_store.h"
#include "engine/text_search.h"

#include <cmath>

namespace orvel {

namespace registry_detail {

// Splits at each "の" that findOutside reports and trims each part, e.g. "レジストリ の A の B" gives
// three parts. The result always holds at least one part, so parts[0] exists for setCommand.
QStringList cutAtNo(const QString &target)
{
    QStringList parts;
    const QString no = QStringLiteral("の");
    qsizetype start = 0;
    while (true) {
        const qsizetype at = findOutside(target, no, start);
        if (at < 0)
            break;
        parts << trimBlanks(target.mid(start, at - start));
        start = at + no.size();
    }
    parts << trimBlanks(target.mid(start));
    return parts;
}

// Both report message 32: a malformed path as a warning without detail, an unknown root as an
// error naming the root as written.
void reportBadPath(Engine &engine) { engine.reportError(32, box::IconWarning); }

void reportBadRoot(Engine &engine, const QString &root)
{
    engine.reportError(32, box::IconError, root);
}

}  // namespace registry_detail

using namespace registry_detail;

namespace {

// The evaluated parts from `first` on, joined again with "の".
QString evaluatedRest(Engine &engine, const QStringList &parts, qsizetype first)
{
    // Each part is evaluated on its own and then rejoined, so a value that itself contains "の"
    // passes into the path intact.
    QStringList values;
    for (qsizetype i = first; i < parts.size(); ++i)
        values << evaluateTerm(engine, parts[i]);
    return values.join(QStringLiteral("の"));
}

// The value to write for the type word of the で argument; nullopt when
// the value cannot be stored (the reason has been reported where needed).
std::optional<RegistryValue> typedValue(Engine &engine, const QString &text, const QString &type)
{
    if (type == u"数値") {
        // Rounds to a whole number, e.g. 3.7 gives 4. The range test is written negated so that
        // NaN also fails it.
        const double number = std::nearbyint(toNumber(text));
        // A DWORD holds 32 bits: negative numbers and those up to 2^32 - 1
        // are stored as their bits; a signed read gives them back as written
        // for the range of a 32-bit integer.
        if (!(number >= -2147483648.0 && number <= 4294967295.0)) {
            engine.reportError(QStringLiteral("有効桁数をオーバーしています。\\n"
                                              "整数のみ指定可能な場合は10桁、小数は15桁まで有効です"),
                               90, box::IconWarning);
            return std::nullopt;
        }
        // Goes through qint64 first; a negative number such as -1 then keeps its bits and is
        // stored as 4294967295.
        return dwordValue(quint32(qint64(number)));
    }
    if (type == u"バイナリ") {
        const ByteListResult bytes = parseByteList(text);
        if (bytes.status != ByteListResult::Status::Ok)
            return std::nullopt;
        return binaryValue(bytes.bytes);
    }
    if (type == u"複数行文字列")
        return multiStringValue(text);
    if (type == u"展開可能な文字列")
        return stringValue(text, regtype::ExpandString);
    // Any other type word, or none, gives a plain string.
    return stringValue(text);
}

void writeRegistry(Engine &engine, const QStringList &parts, const QString &value,
                   const QString &withText)
{
    if (!protectionCheck(engine, protect::Registry))
        return;
    const QString path = evaluatedRest(engine, parts, 1);
    const qsizetype first = path.indexOf(u'\\');
    const qsizetype last = path.lastIndexOf(u'\\');
    // At least two backslashes are needed. "HKCU\\Software\\A\\Name" gives root "HKCU", key path
    // "\\Software\\A" and value name "Name". "HKCU\\Name" has first equal to last and is reported.
    if (first < 0 || last == first) {
        reportBadPath(engine);
        return;
    }
    const QString root = path.left(first);
    const QString canonical = registryRootName(root);
    if (canonical.isEmpty()) {
        reportBadRoot(engine, root);
        return;
    }
    // The type word is evaluated only when a で argument was given.
    const QString type = withText.isEmpty() ? QString() : evaluateTerm(engine, withText);
    const std::optional<RegistryValue> typed = typedValue(engine, value, type);
    if (!typed)
        return;
    RegistryStore store;
    const QString key = canonical + path.mid(first, last - first);
    if (!store.setValue(key, path.mid(last + 1), *typed)) {
        const QString why = store.lastError();
        // Message 26 names the root as written, followed by the store's reason when it gives one.
        engine.reportError(26, box::IconWarning, why.isEmpty() ? root : root + QStringLiteral(": ") + why);
    }
}

void writeSettingsFile(Engine &engine, const QStringList &parts, const QString &value)
{
    if (!protectionCheck(engine, protect::Files))
        return;
    // Exactly three parts are needed, 設定ファイル, section and key, and the run must have a settings
    // file.
    if (parts.size() != 3 || engine.settingsFile.isEmpty()) {
        engine.reportError(QStringLiteral("設定に必要な情報が不足しています。"), 90, box::IconError);
        return;
    }
    const QString section = evaluateTerm(engine, parts[1]);
    const QString key = evaluateTerm(engine, parts[2]);
    if (!writeProfileString(engine.settingsFile, section, key, value))
        engine.reportError(39, box::IconError);
}

// Application settings: a value is saved; an empty value deletes the key,
// or the whole application when the target names no key.
void writeApplicationSetting(Engine &engine, const QStringList &parts, const QString &value)
{
    const QString app = evaluateTerm(engine, parts[0]);
    // An empty application name does nothing and reports nothing.
    if (app.isEmpty())
        return;
    const QString product = QStringLiteral("Lumora");
    const QString section = QStringLiteral("AppSettings\\") + app;
    const bool namesKey = parts.size() >= 2;
    const QString key = namesKey ? evaluateTerm(engine, parts[1]) : QString();
    QString problem;
    if (!value.isEmpty()) {
        // A key that evaluates empty writes nothing. A failed write that gives no reason still
        // gets a problem text, so it is reported.
        if (!key.isEmpty() && !writeAppSettingValue(product, section, key, value, &problem)
            && problem.isEmpty())
            problem = QStringLiteral("the value cannot be stored");
    } else if (!namesKey) {
        deleteAppSettingSection(product, section, &problem);
    } else if (!key.isEmpty()) {
        deleteAppSettingValue(product, section, key, &problem);
    }
    if (!problem.isEmpty())
        engine.reportError(26, box::IconWarning, problem);
}

void deleteRegistryKey(Engine &engine, const QString &argument, bool whole)
{
    if (!protectionCheck(engine, protect::Registry))
        return;
    const QString path = evaluateTerm(engine, argument);
    const RegistryKeyName name = parseRegistryKey(path);
    const qsizetype cut = path.indexOf(u'\\');
    // The text after the first backslash, used only in messages.
    const QString keyPath = cut < 0 ? QString() : path.mid(cut + 1);
    if (name.root.isEmpty()) {
        reportBadRoot(engine, name.rootAsWritten);
        return;
    }
    // A whole-key deletion is refused when parseRegistryKey gives fewer than two parts.
    if (whole && name.parts.size() < 2) {
        engine.reportError(QStringLiteral("このキーはシステムに影響を及ぼすため削除できません。\\n%1"),
                           30, box::IconError, keyPath);
        return;
    }
    RegistryStore store;
    // Any outcome other than Deleted reports message 30 with the key path.
    if (store.deleteKey(path, whole) != RegistryStore::Deletion::Deleted)
        engine.reportError(30, box::IconWarning, keyPath);
}

void deleteSettingsItem(Engine &engine, const QString &argument)
{
    if (!protectionCheck(engine, protect::Files))
        return;
    // Without "の" the argument names a section, and the whole section is deleted. With it, the
    // text after the first "の" names one key in that section.
    const qsizetype cut = findOutside(argument, QStringLiteral("の"));
    const QString section = evaluateTerm(engine, trimBlanks(cut < 0 ? argument : argument.left(cut)));
    const bool ok =
        cut < 0 ? deleteProfileSection(engine.settingsFile, section)
                : deleteProfileKey(engine.settingsFile, section,
                                   evaluateTerm(engine, trimBlanks(argument.mid(cut + 1))));
    if (!ok)
        engine.reportError(39, box::IconError);
}

}  // namespace

namespace commands {

void setCommand(LineRecord &line, Engine &engine)
{
    QString with = QStringLiteral("で");
    bindArguments(line, {&with});
    const QString target = line.targetText;
    // Without a target, message 35 is reported and nothing is set.
    if (target.isEmpty()) {
        engine.reportError(35, box::IconError);
        return;
    }
    // 〈値を オブジェクトの設定項目 に設定〉 sets that property.
    if (engine.objects && engine.objects->isPropertyPath(target)) {
        engine.objects->writeProperty(target, line.objectText);
        return;
    }
    const QStringList parts = cutAtNo(target);
    const QString value = evaluateTerm(engine, line.objectText);
    // Any first part other than レジストリ or 設定ファイル is taken as an application name.
    if (parts[0] == u"レジストリ")
        writeRegistry(engine, parts, value, with);
    else if (parts[0] == u"設定ファイル")
        writeSettingsFile(engine, parts, value);
    else
        writeApplicationSetting(engine, parts, value);
}

}  // namespace commands

// True when the argument was one of these cases and has been handled. False leaves the line for
// the caller's other deletions.
bool deleteRegistryOrSettingItem(LineRecord &line, Engine &engine)
{
    const QString argument = trimBlanks(line.objectText);
    const QString registryPrefix = QStringLiteral("レジストリの");
    const QString settingsPrefix = QStringLiteral("設定ファイルの");
    if (argument.startsWith(registryPrefix)) {
        // A whole-key deletion is chosen by a verb containing 完全 or by a target of exactly 完全.
        const bool whole = line.verb.contains(QStringLiteral("完全"))
                           || trimBlanks(line.targetText) == u"完全";
        deleteRegistryKey(engine, trimBlanks(argument.mid(registryPrefix.size())), whole);
        return true;
    }
    if (argument.startsWith(settingsPrefix)) {
        deleteSettingsItem(engine, trimBlanks(argument.mid(settingsPrefix.size())));
        return true;
    }
    // Both spellings of the association word are accepted.
    if (argument.endsWith(QStringLiteral("関連付け")) || argument.endsWith(QStringLiteral("関連づけ"))) {
        deleteAssociation(engine, argument);
        return true;
    }
    return false;
}

void registerRegistryCommands(CommandRows &rows)
{
    static constexpr CommandRow registryRows[] = {
        {commands::setCommand, u"設定", u"せってい", 2},
        {commands::associate, u"関連づけ,関連付け", u"かんれんづけ", 2},
    };
    rows.add(registryRows);
}

}  // namespace orvel
