// Escaping and splitting of array elements, dictionary values and tables.
// Escaping must be undone exactly, and joined elements must split back
// into the same elements.
#include "fuzz_support.h"

#include "engine/array_split.h"
#include "engine/dictionary.h"
#include "engine/element_escape.h"
#include "engine/variables.h"

#include <cstdlib>

using namespace orvel;

namespace {

// The value after writing part n (n >= 1) of `parts` (empty parts added
// first), joined again with `separator`: what a fresh split of the text
// gives, written back.
QString written(QStringList parts, qint64 n, const QString &part, const QString &separator)
{
    while (parts.size() < n)
        parts.append(QString());
    parts[n - 1] = part;
    return parts.join(separator);
}

// A variable holding `text`, read and written element by element as the
// input's bytes say, must agree at every step with splitting its text
// afresh: the view kept beside the text may never drift from it.
// A byte with its top bit set writes a whole number into a field, or
// (bit 0) sets or reads a dictionary key, each checked against the text
// functions.
void otherOperation(Engine &engine, Variable &v, QString &expected, uint8_t op)
{
    static const QString keys[] = {QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("k=1"),
                                   QStringLiteral("b")};
    const QString &key = keys[(op >> 1) & 3];
    if (!(op & 1)) {
        const qint64 n = (op >> 3) % 5 + 1;
        const qint64 number = qint64(op & 0x18) - 12;
        v.setWholeField(n, number);
        expected = written(splitFields(expected), n, QString::number(number), QStringLiteral(","));
    } else if (op & 0x20) {
        v.dictSet(key, QString::number(op));
        expected = *dictSet(engine, expected, key, QString::number(op));
    } else if (v.dictGet(key) != dictGet(expected, key)) {
        std::abort();
    }
}

void checkVariable(Engine &engine, const QString &text, const uint8_t *ops, size_t count)
{
    Variable v(QString(), text);
    QString expected = text;
    for (size_t i = 0; i < count && i < 64; ++i) {
        if (ops[i] & 0x80) {
            otherOperation(engine, v, expected, ops[i]);
            if (v.value() != expected)
                std::abort();
            continue;
        }
        const qint64 n = (ops[i] >> 2) % 9 + 1;
        const QString part = QString::number(ops[i]);
        // Bit 1 chooses rows over fields, bit 0 a write over a read.
        const bool rows = ops[i] & 2;
        const QStringList parts = rows ? splitRows(expected) : splitFields(expected);
        if (ops[i] & 1) {
            rows ? v.setRow(n, part) : v.setField(n, part);
            expected = written(parts, n, part, rows ? QStringLiteral("\r\n") : QStringLiteral(","));
        } else if ((rows ? v.row(n) : v.field(n)) != parts.value(n - 1)) {
            std::abort();
        }
        if ((ops[i] & 0x40) && v.value() != expected)
            std::abort();
    }
    if (v.value() != expected)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Engine &engine = fuzzing::pureEngine();
    fuzzing::resetEngine(engine);
    const QString text = fuzzing::textOf(data, size);

    if (unescapeElement(escapeElement(text)) != text)
        std::abort();
    if (unescapeValue(escapeValue(text)) != text)
        std::abort();
    unescapeElement(text);
    unescapeValue(text);

    const QStringList fields = splitFields(text);
    const QStringList elements = splitElements(text);
    if (elements.size() > 1 && splitElements(joinElements(elements)) != elements)
        std::abort();
    splitRows(text);
    allElements(text);
    columnElements(engine, text, qint64(size % 5) - 1);
    splitTopLevel(engine, text, false);
    splitOutside(engine, text, u'、', false);
    splitOutside(engine, text, u',', false);
    for (qsizetype at : positionsOutside(text, u"、,＋"))
        if (at < 0 || at >= text.size())
            std::abort();
    (void)fields;
    checkVariable(engine, text.left(64), data, size);
    return 0;
}
