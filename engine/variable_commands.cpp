// 入れ, 交換, 辞書保存 and 辞書初期化.
#include "variable_commands.h"

#include "array_split.h"
#include "dictionary.h"
#include "engine.h"
#include "number_text.h"
#include "text_search.h"

#include <cmath>

namespace orvel::commands {

// Evaluates the object text and stores it through setVariable, so element and dictionary-path
// targets work as they do anywhere else. An empty target is reported as error 35.
void put(LineRecord &line, Engine &engine)
{
    const QString target = line.targetText;
    if (target.isEmpty()) {
        engine.reportError(35, box::IconWarning);
        return;
    }
    // A target that engine.settings finds is refused with error 12 and left unchanged.
    if (engine.settings.find(target)) {
        engine.reportError(12, box::IconError, target);
        return;
    }
    setVariable(engine, target, engine.evaluate(line.objectText));
}

void swapValues(LineRecord &line, Engine &engine)
{
    QString first = QStringLiteral("と");
    bindArguments(line, {&first});
    const QString second = line.objectText;
    if (first.isEmpty() || second.isEmpty()) {
        engine.reportError(35, box::IconWarning);
        return;
    }
    // Both sides are evaluated before either is written, so the second assignment does not see the
    // first one's new value.
    const QString firstValue = engine.evaluate(first);
    const QString secondValue = engine.evaluate(second);
    setVariable(engine, first, secondValue);
    setVariable(engine, second, firstValue);
}

// Sets `key` of the dictionary variable `name` (made when missing).
static void storeEntry(Engine &engine, const QString &name, const QString &key, const QString &value)
{
    // An empty key is reported and no variable is made.
    if (key.isEmpty()) {
        reportEmptyKey(engine);
        return;
    }
    // The variable is first made empty so that the lookup below can find it and dictSet has a
    // variable to write into.
    if (!findVariable(engine, name))
        setVariable(engine, name, QString());
    if (Variable *v = findVariable(engine, name))
        v->dictSet(key, value);
}

void dictionaryStore(LineRecord &line, Engine &engine)
{
    const QString target = line.targetText;
    // The target is cut at a "の" followed by at least one character: "設定のキー" gives the dictionary
    // "設定" and the key evaluated from "キー".
    const qsizetype no = findOutside(target, QStringLiteral("の"), 1);
    if (no < 0 || no + 1 >= target.size()) {
        engine.reportError(35, box::IconWarning);
        return;
    }
    const QString name = trimBlanks(target.left(no));
    const QString key = engine.evaluate(target.mid(no + 1));
    const QString value = engine.evaluate(line.objectText);
    storeEntry(engine, name, key, value);
}

namespace {

// One field type: its size in bytes, its type name (empty for integer kinds) and the default
// stored for it.
struct FieldKind {
    int size;
    const char16_t *type;
    const char16_t *initial;
};

// The size, type and default of a field type word; nullopt for a word
// that is a byte count (a text buffer).
std::optional<FieldKind> fieldKind(const QString &word)
{
    if (word == u"long" || word == u"string" || word == u"dword" || word == u"lparam")
        return FieldKind{4, u"", u"0"};
    if (word == u"integer" || word == u"int")
        return FieldKind{2, u"", u"0"};
    if (word == u"double")
        return FieldKind{8, u"Double", u"0"};
    if (word == u"float" || word == u"single")
        return FieldKind{4, u"Single", u"0"};
    return std::nullopt;
}

}  // namespace

void dictionaryInit(LineRecord &line, Engine &engine)
{
    // Two forms are accepted: 〈辞書を定義で〉 and 〈定義を辞書として〉, where the object text is the definition
    // instead.
    QString with = QStringLiteral("で");
    QString as = QStringLiteral("として");
    bindArguments(line, {&with, &as});
    QString name = line.objectText;
    QString definition = with;
    if (definition.isEmpty() && !as.isEmpty()) {
        // 〈定義を辞書として辞書初期化〉
        definition = line.objectText;
        name = as;
    }
    if (name.isEmpty() || definition.isEmpty()) {
        engine.reportError(35, box::IconWarning);
        return;
    }
    QString fields = engine.evaluate(definition);
    // CR LF pairs are dropped, so a definition written over several lines reads as one list.
    fields.remove(QStringLiteral("\r\n"));

    QStringList keys, sizes, types, defaults;
    qint64 total = 0;
    for (const QString &element : splitElements(fields)) {
        const qsizetype eq = element.indexOf(u'=');
        // Elements with no "=" or with an empty field name are skipped without a report.
        if (eq < 0)
            continue;
        const QString field = trimBlanks(element.left(eq));
        const QString word = element.mid(eq + 1).trimmed().toLower();
        if (field.isEmpty())
            continue;
        int size = 0;
        QString type, initial;
        if (const auto kind = fieldKind(word)) {
            size = kind->size;
            type = QString::fromUtf16(kind->type);
            initial = QString::fromUtf16(kind->initial);
        } else {
            // A word that is not a type name is read as a byte count, rounded. A value that is not
            // positive, or is 1e9 or more, gives size 0.
            const double bytes = std::nearbyint(toNumber(word));
            size = bytes > 0 && bytes < 1e9 ? int(bytes) : 0;
        }
        // The four lists grow together, so index i names the same field in each.
        keys << field;
        sizes << QString::number(size);
        types << type;
        defaults << initial;
        total += size;
    }
    if (!findVariable(engine, name))
        setVariable(engine, name, QString());
    Variable *v = findVariable(engine, name);
    if (!v)
        return;
    for (qsizetype i = 0; i < keys.size(); ++i)
        v->dictSet(keys[i], defaults[i]);
    // For a=long, b=double, c=16 this gives __Keys "a,b,c", __Size "4,8,16", __Type ",Double," and
    // __Total "28".
    v->dictSet(QStringLiteral("__Keys"), keys.join(u','));
    v->dictSet(QStringLiteral("__Size"), sizes.join(u','));
    v->dictSet(QStringLiteral("__Type"), types.join(u','));
    v->dictSet(QStringLiteral("__Total"), QString::number(total));
}

}  // namespace orvel::commands
