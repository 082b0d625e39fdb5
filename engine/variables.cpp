// Variable lookup and assignment through the three scopes, element and
// dictionary access, and the split form kept beside each value.
#include "variables.h"

#include "array_split.h"
#include "dictionary.h"
#include "element_escape.h"
#include "engine.h"
#include "expression.h"
#include "form_cache.h"
#include "memory_ahead.h"
#include "number_text.h"
#include "result_value.h"
#include "text_join.h"
#include "text_search.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace orvel {

namespace {

const QString LineBreak = QStringLiteral("\r\n");

// Whether `text` holds a CR LF: CRs are found by the library's fast
// character search, which a two-character search is not.
bool hasLineBreak(QStringView text)
{
    for (qsizetype at = text.indexOf(u'\r'); at >= 0; at = text.indexOf(u'\r', at + 1)) {
        if (at + 1 < text.size() && text[at + 1] == u'\n')
            return true;
    }
    return false;
}

// Element and row numbers beyond this are not stored (the value is left
// as it was): a list that long could not be held.
constexpr qint64 MaxParts = qint64(1) << 24;

}  // namespace

// --- Variable ---------------------------------------------------------------

const QString &Variable::value() const
{
    if (ahead_)
        join();
    else if (numberAhead_)
        writeNumber();
    return text_;
}

// number() of a text not read yet: read once and kept beside it.
double Variable::readNumber() const
{
    const QString &text = value();
    if (numberData_ != text.constData() || numberSize_ != text.size()) {
        const std::optional<double> numeric = parseNumericText(text);
        numeric_ = numeric.has_value();
        number_ = numeric_ ? *numeric : toNumber(text);
        wholeText_ = numeric_ && isWholeNumberText(text, number_);
        numberData_ = text.constData();
        numberSize_ = text.size();
    }
    return number_;
}

void Variable::setValue(QString value)
{
    text_ = std::move(value);
    numberSize_ = -1;
    numberAhead_ = false;
    dropSplit();
}

void Variable::setNumber(double value)
{
    if (isPlainWhole(value))
        setWholeNumber(qint64(value));
    else
        setValue(numberToText(value));
}

void Variable::writeNumber() const
{
    char16_t digits[WholeNumberDigits];
    const qsizetype length = wholeNumberText(qint64(number_), digits);
    if (text_.isDetached() && text_.capacity() >= length) {
        text_.resize(length);
        std::copy(digits, digits + length, reinterpret_cast<char16_t *>(text_.data()));
    } else {
        text_ = QString(reinterpret_cast<const QChar *>(digits), length);
    }
    numberAhead_ = false;
    numberData_ = text_.constData();
    numberSize_ = length;
}

void Variable::clearSplit()
{
    kind_ = Split::None;
    ahead_ = false;
    viewSize_ = -1;
    starts_.clear();
    parts_.clear();
    forgetKeys();
}

QString *Variable::valueSlot()
{
    value();
    numberSize_ = -1;  // the caller may change the text in place
    viewSize_ = -1;
    return &text_;
}

qsizetype Variable::separatorLength() const
{
    return kind_ == Split::Rows ? 2 : 1;
}

void Variable::join() const
{
    const QString separator = kind_ == Split::Fields ? QStringLiteral(",") : LineBreak;
    text_ = parts_.join(separator);
    // the parts' places in the joined text make the view at once
    starts_.resize(parts_.size());
    qsizetype at = 0;
    for (qsizetype i = 0; i < parts_.size(); ++i) {
        starts_[i] = at;
        at += parts_[i].size() + separator.size();
    }
    parts_.clear();
    ahead_ = false;
    wideSeparators_ = false;
    viewData_ = text_.constData();
    viewSize_ = text_.size();
}

void Variable::buildView(Split kind) const
{
    kind_ = kind;
    starts_.clear();
    wideSeparators_ = false;
    if (!text_.isEmpty()) {
        starts_.append(0);
        const QChar *data = text_.constData();
        const qsizetype n = text_.size();
        for (qsizetype i = 0; i < n; ++i) {
            if (kind == Split::Fields) {
                if (data[i] == u',') {
                    starts_.append(i + 1);
                } else if (data[i] == u'、' || data[i] == u'，') {
                    starts_.append(i + 1);
                    wideSeparators_ = true;
                }
            } else if (data[i] == u'\r' && i + 1 < n && data[i + 1] == u'\n') {
                starts_.append(i + 2);
                ++i;
            }
        }
    }
    viewData_ = text_.constData();
    viewSize_ = text_.size();
    forgetKeys();
}

void Variable::ensure(Split kind) const
{
    if (numberAhead_)
        writeNumber();
    if (ahead_) {
        if (kind_ == kind)
            return;
        join();
    }
    if (kind_ == kind && viewData_ == text_.constData() && viewSize_ == text_.size())
        return;
    buildView(kind);
}

qsizetype Variable::partCount() const
{
    return ahead_ ? parts_.size() : starts_.size();
}

QStringView Variable::partView(qsizetype i) const
{
    // Read through const views: the lists are mutable, and their
    // non-const access would check for sharing on every read.
    if (ahead_)
        return std::as_const(parts_)[i];
    const QList<qsizetype> &starts = std::as_const(starts_);
    const qsizetype end = i + 1 < starts.size() ? starts[i + 1] - separatorLength() : text_.size();
    return QStringView(text_).mid(starts[i], end - starts[i]);
}

QString Variable::part(qsizetype i) const
{
    return ahead_ ? std::as_const(parts_)[i] : partView(i).toString();
}

void Variable::makeParts() const
{
    if (ahead_)
        return;
    parts_.clear();
    parts_.reserve(starts_.size());
    for (qsizetype i = 0; i < starts_.size(); ++i)
        parts_.append(part(i));
    starts_.clear();
    viewSize_ = -1;
}

void Variable::partsChanged()
{
    numberSize_ = -1;
    numberAhead_ = false;
    ahead_ = true;
    viewSize_ = -1;
    text_.clear();
}

QString Variable::field(qint64 n) const
{
    ensure(Split::Fields);
    return n >= 1 && n <= partCount() ? part(n - 1) : QString();
}

bool Variable::appendField(qint64 n, QStringView stored)
{
    // Only onto a text whose separators are all "," (any other write makes
    // them so), and never an empty first field, which no text can hold.
    if (ahead_ || wideSeparators_ || n != starts_.size() + 1 || (n == 1 && stored.isEmpty()))
        return false;
    // one growth of the text for the separator and the field
    const qsizetype start = text_.size() + (n > 1 ? 1 : 0);
    reserveAhead(text_, start + stored.size());
    text_.resize(start + stored.size());
    QChar *out = text_.data();
    if (n > 1)
        out[start - 1] = u',';
    std::copy(stored.begin(), stored.end(), out + start);
    reserveAhead(starts_, starts_.size() + 1);
    starts_.append(start);
    viewData_ = text_.constData();
    viewSize_ = text_.size();
    numberSize_ = -1;
    return true;
}

void Variable::setField(qint64 n, const QString &stored)
{
    if (n < 1 || n > MaxParts)
        return;
    ensure(Split::Fields);
    if (appendField(n, stored))
        return;
    makeParts();
    while (parts_.size() < n - 1)
        parts_.append(QString());
    if (parts_.size() < n)
        parts_.append(stored);
    else
        parts_[n - 1] = stored;
    partsChanged();
}

std::optional<qint64> Variable::wholeField(qint64 n) const
{
    ensure(Split::Fields);
    if (n < 1 || n > partCount())
        return std::nullopt;
    return wholeNumberOfText(partView(n - 1));
}

void Variable::setWholeField(qint64 n, qint64 value)
{
    char16_t digits[WholeNumberDigits];
    const QStringView text(digits, wholeNumberText(value, digits));
    if (n >= 1 && n <= MaxParts) {
        ensure(Split::Fields);
        if (appendField(n, text))
            return;
    }
    setField(n, text.toString());
}

QString Variable::row(qint64 r) const
{
    ensure(Split::Rows);
    return r >= 1 && r <= partCount() ? part(r - 1) : QString();
}

void Variable::setRow(qint64 r, const QString &text)
{
    if (r < 1 || r > MaxParts)
        return;
    ensure(Split::Rows);
    makeParts();
    while (parts_.size() < r - 1)
        parts_.append(QString());
    if (parts_.size() < r)
        parts_.append(text);
    else
        parts_[r - 1] = text;
    forgetKeys();
    partsChanged();
    if (hasLineBreak(text)) {
        // the row is several rows now: keep the text, split again later
        join();
        kind_ = Split::None;
        starts_.clear();
    }
}

qsizetype Variable::keyRow(const QString &key) const
{
    const qsizetype count = partCount();
    if (key.isEmpty() || key.contains(u'=')) {
        for (qsizetype i = 0; i < count; ++i) {
            if (lineHasKey(partView(i), key))
                return i;
        }
        return -1;
    }
    if (!keysBuilt_) {
        keys_.clear();
        for (qsizetype i = 0; i < count; ++i) {
            const QStringView line = partView(i);
            const qsizetype eq = line.indexOf(u'=');
            if (eq <= 0)
                continue;
            const QStringView rowKey = line.left(eq);
            const size_t hash = foldedKeyHash(rowKey);
            // the first row of a key is the one entered
            if (keys_.find(hash, [&](qsizetype row) { return lineHasKey(partView(row), rowKey); }) < 0)
                keys_.add(hash, i);
        }
        keysBuilt_ = true;
    }
    return keys_.find(foldedKeyHash(key), [&](qsizetype row) { return lineHasKey(partView(row), key); });
}

std::optional<QString> Variable::dictGet(const QString &key) const
{
    ensure(Split::Rows);
    const qsizetype i = keyRow(key);
    if (i < 0)
        return std::nullopt;
    return unescapeValue(partView(i).mid(key.size() + 1).toString());
}

bool Variable::appendRow(const QString &line)
{
    if (ahead_ || starts_.isEmpty() || hasLineBreak(line))
        return false;
    starts_.append(text_.size() + LineBreak.size());
    appendText(text_, {LineBreak, line});
    viewData_ = text_.constData();
    viewSize_ = text_.size();
    numberSize_ = -1;
    return true;
}

void Variable::dictSet(const QString &key, const QString &value)
{
    if (key.isEmpty())
        return;
    ensure(Split::Rows);
    const QString line = dictionaryLine(key, value);
    const qsizetype i = keyRow(key);
    // A new key is added to the text itself while it stands split into rows.
    if (i < 0 && appendRow(line)) {
        if (keysBuilt_ && !key.contains(u'='))
            keys_.add(foldedKeyHash(key), partCount() - 1);
        else
            keysBuilt_ = false;
        return;
    }
    makeParts();
    if (i >= 0) {
        parts_[i] = line;
    } else if (parts_.isEmpty() || (parts_.size() == 1 && parts_[0].isEmpty())) {
        parts_ = QStringList{line};
        forgetKeys();
    } else {
        parts_.append(line);
        if (keysBuilt_ && !key.contains(u'='))
            keys_.add(foldedKeyHash(key), parts_.size() - 1);
        else
            keysBuilt_ = false;
    }
    partsChanged();
    if (hasLineBreak(line)) {
        join();
        kind_ = Split::None;
        starts_.clear();
        forgetKeys();
    }
}

// --- indexes ----------------------------------------------------------------

namespace {

// An element number: the value rounded to a whole number, ties to even.
struct Index {
    bool isKey = false;
    QString key;
    int count = 1;  // one number (a field) or two (row, column)
    qint64 first = 0;
    qint64 second = 0;
    // Read from a whole constant or from the whole number a variable holds:
    // no code ran, so no variable was made or changed meanwhile.
    bool plain = false;
};

// The first and, when there is one, the second term of an index text.
struct IndexForm {
    QString first;
    std::optional<QString> second;
    // The kept forms of `first` and `second`, linked the first time they are used.
    mutable const TermForm *firstLink = nullptr;
    mutable const TermForm *secondLink = nullptr;
};

IndexForm splitIndex(const QString &index)
{
    bool any = false;
    for (const QChar c : index)
        any = any || c == u',' || c == u'、' || c == u'，';
    if (!any)
        return {index, std::nullopt};
    for (const char16_t *separator : {u",", u"、", u"，"}) {
        for (const qsizetype at : positionsOutside(index, QStringView(separator))) {
            if (at >= 1)
                return {index.left(at), index.mid(at + 1)};
        }
    }
    return {index, std::nullopt};
}

FormCache<IndexForm> indexForms;

qint64 toIndex(double value)
{
    const double v = std::nearbyint(value);
    if (std::isnan(v))
        return 0;
    return qint64(std::clamp(v, -9.0e15, 9.0e15));
}

// Reads an index text: each term evaluated. A first term that does not
// read as a number makes the index a key: with `wholeKey` the whole index
// text evaluated, else the first term's value.
Index readIndex(Engine &engine, const QString &indexText, bool wholeKey)
{
    Index index;
    FormSpare<IndexForm> spare;
    const IndexForm &form = indexForms.get(indexText, spare, splitIndex);
    // Terms that are whole constants or variables holding whole numbers are
    // read as they stand, with nothing evaluated.
    if (const double firstWhole = linkedPlainWhole(engine, form.first, form.firstLink); !std::isnan(firstWhole)) {
        index.first = qint64(firstWhole);
        index.plain = true;
        if (form.second) {
            index.count = 2;
            const double secondWhole = linkedPlainWhole(engine, *form.second, form.secondLink);
            index.plain = !std::isnan(secondWhole);
            index.second = index.plain ? qint64(secondWhole) : toIndex(evaluateNumber(engine, *form.second));
        }
        return index;
    }
    const TermValue first = evaluateLinkedWithNumber(engine, form.first, form.firstLink);
    if (!first.number) {
        index.isKey = true;
        index.key = wholeKey && form.second ? engine.evaluate(indexText) : first.text();
        return index;
    }
    index.first = toIndex(*first.number);
    if (form.second) {
        index.count = 2;
        index.second = toIndex(evaluateNumber(engine, *form.second));
    }
    return index;
}

// Where the field that starts at `start` ends: its separator, or the end.
qsizetype fieldEnd(const QString &text, qsizetype start)
{
    const QChar *data = text.constData();
    const qsizetype size = text.size();
    qsizetype i = start;
    while (i < size && !isFieldSeparator(data[i]))
        ++i;
    return i;
}

// Where each field of a row starts, kept for the row read last: reading a
// table cell by cell along a row then cuts the row once, not once a cell.
// The row is known by its characters' place, which cannot be taken by
// another text while the share kept here holds them.
struct RowFields {
    QString row;
    QList<qsizetype> starts;  // empty until the same row is read twice
};

RowFields &lastRowRead()
{
    static RowFields kept;
    return kept;
}

const QList<qsizetype> &fieldStarts(const QString &text)
{
    RowFields &kept = lastRowRead();
    const bool same = kept.row.constData() == text.constData() && kept.row.size() == text.size();
    if (!same) {
        kept.row = text;
        kept.starts.clear();
    } else if (kept.starts.isEmpty()) {
        for (qsizetype start = 0; start <= text.size(); start = fieldEnd(text, start) + 1)
            kept.starts.append(start);
    }
    return kept.starts;
}

// Where field n (1 <= n <= starts.size()) of a cut text ends.
qsizetype fieldEndOf(const QList<qsizetype> &starts, qint64 n, qsizetype textSize)
{
    return n < starts.size() ? starts[n] - 1 : textSize;
}

// Field n (n >= 1) of a text, as stored; "" when there is none.
QString nthField(const QString &text, qint64 n)
{
    if (const QList<qsizetype> &starts = fieldStarts(text); !starts.isEmpty()) {
        if (n > starts.size())
            return QString();
        const qsizetype start = starts[n - 1];
        return text.mid(start, fieldEndOf(starts, n, text.size()) - start);
    }
    qsizetype start = 0;
    for (qint64 k = 1; start <= text.size(); ++k) {
        const qsizetype end = fieldEnd(text, start);
        if (k == n)
            return text.mid(start, end - start);
        start = end + 1;
    }
    return QString();
}

// Appends `part` with each separator written as ",".
void appendWithCommas(QString &out, QStringView part)
{
    const qsizetype from = out.size();
    out += part;
    if (!part.contains(u'、') && !part.contains(u'，'))
        return;
    QChar *data = out.data();
    for (qsizetype i = from; i < out.size(); ++i) {
        if (isFieldSeparator(data[i]))
            data[i] = u',';
    }
}

// The text with the field from `start` to `end` replaced by `stored`.
QString withField(const QString &text, qsizetype start, qsizetype end, const QString &stored)
{
    const QStringView view(text);
    QString out;
    out.reserve(text.size() - (end - start) + stored.size());
    appendWithCommas(out, view.left(start));
    out += stored;
    appendWithCommas(out, view.mid(end));
    return out;
}

// The text with `commas` empty fields' separators and then `stored` added.
QString withFieldsAdded(const QString &text, qsizetype commas, const QString &stored)
{
    QString out;
    out.reserve(text.size() + commas + stored.size());
    appendWithCommas(out, QStringView(text));
    out += QString(commas, u',');
    out += stored;
    return out;
}

bool holdsFieldSeparator(QStringView text)
{
    return std::any_of(text.begin(), text.end(), isFieldSeparator);
}

// replaceField for the row cut last, whose cut moves with the write.
QString replaceKnownField(const QString &text, qint64 n, const QString &stored, RowFields &kept)
{
    QList<qsizetype> &starts = kept.starts;
    QString out;
    if (n <= starts.size()) {
        const qsizetype start = starts[n - 1];
        const qsizetype end = fieldEndOf(starts, n, text.size());
        out = withField(text, start, end, stored);
        for (qsizetype k = n; k < starts.size(); ++k)
            starts[k] += stored.size() - (end - start);
    } else {
        const qsizetype commas = n - starts.size();
        out = withFieldsAdded(text, commas, stored);
        for (qsizetype k = 1; k <= commas; ++k)
            starts.append(text.size() + k);
    }
    if (holdsFieldSeparator(stored))
        starts.clear();
    kept.row = out;
    return out;
}

// The text with field n (n >= 1) replaced, fields added when it has fewer;
// every separator becomes ",". The text around the field is copied whole.
QString replaceField(const QString &text, qint64 n, const QString &stored)
{
    if (n > MaxParts)
        return text;
    RowFields &kept = lastRowRead();
    if (!text.isEmpty() && !fieldStarts(text).isEmpty())
        return replaceKnownField(text, n, stored, kept);
    qint64 fields = text.isEmpty() ? 0 : 1;  // the fields up to `start`
    qsizetype start = 0;
    while (fields > 0 && fields < n) {
        const qsizetype end = fieldEnd(text, start);
        if (end == text.size())
            break;
        start = end + 1;
        ++fields;
    }
    QString out = fields == n ? withField(text, start, fieldEnd(text, start), stored)
                              : withFieldsAdded(text, n - std::max<qint64>(fields, 1), stored);
    // Known as the row seen last, so that a next write to it cuts it.
    kept.row = out;
    kept.starts.clear();
    return out;
}

void reportBelowZero(Engine &engine, const QString &name)
{
    engine.reportError(37, box::IconWarning, name);
}

void reportBeyondLimit(Engine &engine, const QString &name)
{
    const QString message = QStringLiteral("配列の番号には、%1より上を指定することはできません。")
                                .arg(MaxParts);
    engine.reportError(message + QStringLiteral("\\n%1"), 37, box::IconWarning, name);
}

// The column rule of a read: 0 the whole text, n >= 1 field n unescaped.
QString readColumn(Engine &engine, const QString &text, qint64 n, const QString &name)
{
    if (n == 0)
        return text;
    if (n < 0) {
        reportBelowZero(engine, name);
        return {};
    }
    return unescapeElement(nthField(text, n));
}

QString readElement(Engine &engine, const Variable &v, const Index &index, const QString &name)
{
    if (index.isKey)
        return v.dictGet(index.key).value_or(QString());
    if (index.count == 1) {
        if (index.first == 0)
            return v.value();
        if (index.first < 0) {
            reportBelowZero(engine, name);
            return {};
        }
        return unescapeElement(v.field(index.first));
    }
    if (index.first < 0) {
        reportBelowZero(engine, name);
        return {};
    }
    const QString row = index.first == 0 ? QString() : v.row(index.first);
    return readColumn(engine, row, index.second, name);
}

// Writes an element once the index has been checked.
void writeElement(Variable &v, const Index &index, const ResultValue &value)
{
    if (index.isKey) {
        v.dictSet(index.key, value.text());
    } else if (index.count == 1) {
        if (const std::optional<double> &whole = value.wholeNumber())
            v.setWholeField(index.first, qint64(*whole));
        else
            v.setField(index.first, escapeElement(value.text()));
    } else if (index.first <= MaxParts) {
        const QString row = index.second == 0
            ? value.text()
            : replaceField(v.row(index.first), index.second, escapeElement(value.text()));
        v.setRow(index.first, row);
    }
}

// Where a name may be cut as a dictionary path 〈AのBのC〉: at a "の" that
// is not inside brackets and leaves a non-empty prefix (the dictionary)
// and rest (its key). A prefix is read as a path by the same rule over its
// own text, where a bracket kind counts only when it is balanced over that
// text: a "の" between brackets that the whole name leaves unbalanced may
// be inside them for a prefix. So every "の" keeps the kinds open at it
// and the kinds its prefix counts, and the cuts of any prefix follow from
// these without the prefix being searched again.
struct PathShape {
    // The lengths of the prefixes ending at each "の" (but a first one),
    // ascending, and last the length of the whole name.
    QVector<qsizetype> ends;
    QVector<quint8> open;     // per end: the kinds open there
    QVector<quint8> counted;  // per end: the kinds that count in the text before it
    // For a name of few cuts, the prefixes and the rests up to the end of
    // the name, kept so that a short path read often makes no texts.
    QStringList prefixes;
    QStringList rests;
};

constexpr qsizetype MaxKeptCutTexts = 4;

PathShape makePathShape(const QString &name)
{
    constexpr BracketSet Kinds = brackets::Loader;
    constexpr size_t KindCount = std::char_traits<char16_t>::length(Kinds.openers);
    int opens[KindCount] = {};
    int closes[KindCount] = {};
    PathShape shape;
    auto addEnd = [&](qsizetype end) {
        quint8 open = 0, counted = 0;
        for (size_t k = 0; k < KindCount; ++k) {
            if (opens[k] != closes[k])
                open |= quint8(1 << k);
            else if (opens[k] > 0)
                counted |= quint8(1 << k);
        }
        shape.ends.append(end);
        shape.open.append(open);
        shape.counted.append(counted);
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        if (c == u'の' && i > 0)
            addEnd(i);
        for (size_t k = 0; k < KindCount; ++k) {
            opens[k] += c == Kinds.openers[k];
            closes[k] += c == Kinds.closers[k];
        }
    }
    addEnd(name.size());
    if (shape.ends.size() <= MaxKeptCutTexts + 1) {
        for (const qsizetype end : shape.ends) {
            shape.prefixes.append(name.left(end));
            shape.rests.append(name.mid(end + 1));
        }
    }
    return shape;
}

FormCache<PathShape> pathShapes;

// True when `name` could be read as a dictionary path 〈AのB〉.
bool mayBePath(const QString &name)
{
    // names are short: a plain search costs less than the library's call
    const char16_t *begin = reinterpret_cast<const char16_t *>(name.constData());
    const char16_t *end = begin + name.size();
    return name.size() >= 3 && std::find(begin, end, u'の') != end;
}

// A name read as a dictionary path. Its prefixes are named by their place
// in the shape's `ends` (the last one standing for the whole name); each
// is looked up at most once, and its key evaluated at most once, however
// many longer prefixes contain it.
class PathReader {
public:
    PathReader(Engine &engine, const QString &name, FormSpare<PathShape> &spare)
        : engine_(engine), name_(name), shape_(pathShapes.get(name, spare, makePathShape)),
          known_(shape_.ends.size())
    {
    }

    qsizetype whole() const { return shape_.ends.size() - 1; }

    // The prefix `node` as a name.
    QString prefix(qsizetype node) const
    {
        return shape_.prefixes.isEmpty() ? name_.left(shape_.ends[node]) : shape_.prefixes[node];
    }
    // The text between the cut `cut` of prefix `node` and its end.
    QString rest(qsizetype cut, qsizetype node) const
    {
        const qsizetype from = shape_.ends[cut] + 1;
        if (node == whole() && !shape_.rests.isEmpty())
            return shape_.rests[cut];
        return name_.mid(from, shape_.ends[node] - from);
    }
    // The first character of that text.
    QChar restStart(qsizetype cut) const { return name_[shape_.ends[cut] + 1]; }

    // The nearest cut of prefix `node` before the place `below`, -1 when
    // there is none; the cuts of `node` from the right start at `node`.
    qsizetype previousCut(qsizetype node, qsizetype below) const
    {
        const qsizetype last = shape_.ends[node] - 2;
        for (qsizetype i = below - 1; i >= 0; --i) {
            if (shape_.ends[i] <= last && !(shape_.open[i] & shape_.counted[node]))
                return i;
        }
        return -1;
    }

    // The lookup of prefix `node`: a variable's value, else the entry
    // under the rest of the longest prefix before it that is found; when
    // that entry is missing, the dictionary's text, not found. The whole
    // name (whose own variable the caller looked for) takes `index`.
    const Lookup &lookup(qsizetype node, const QString &index = {});

private:
    Lookup readEntry(qsizetype node, qsizetype cut, const QString &index);

    Engine &engine_;
    const QString &name_;
    const PathShape &shape_;
    // One entry a prefix; held in place for paths of usual length, so that
    // a read of one costs no allocation.
    QVarLengthArray<std::optional<Lookup>, 8> known_;
};

const Lookup &PathReader::lookup(qsizetype node, const QString &index)
{
    // Each prefix waits for the lookups of its cuts from the right, until
    // one is found: a stack instead of calls, so that a long path cannot
    // exhaust the call stack.
    struct Step {
        qsizetype node;
        qsizetype cut = -1;
        bool started = false;
    };
    QVarLengthArray<Step, 8> steps;
    steps.push_back(Step{node});
    while (!steps.empty()) {
        Step &step = steps.back();
        if (!step.started) {
            step.started = true;
            if (step.node != whole()) {
                if (const Variable *v = findVariable(engine_, prefix(step.node))) {
                    known_[step.node] = Lookup{true, v->value()};
                    steps.pop_back();
                    continue;
                }
            }
            step.cut = previousCut(step.node, step.node);
        }
        while (step.cut >= 0 && known_[step.cut] && !known_[step.cut]->found)
            step.cut = previousCut(step.node, step.cut);
        if (step.cut >= 0 && !known_[step.cut]) {
            const Step next{step.cut};
            steps.push_back(next);
            continue;
        }
        const QString &entryIndex = step.node == whole() ? index : QString();
        known_[step.node] = step.cut < 0 ? Lookup{} : readEntry(step.node, step.cut, entryIndex);
        steps.pop_back();
    }
    return *known_[node];
}

// The entry of prefix `node` in the dictionary of its cut `cut`.
Lookup PathReader::readEntry(qsizetype node, qsizetype cut, const QString &index)
{
    const QString dictionary = known_[cut]->value;
    const QString key = engine_.evaluate(rest(cut, node));
    const Variable *v = findVariable(engine_, prefix(cut));
    const std::optional<QString> entry = v ? v->dictGet(key) : dictGet(dictionary, key);
    if (!entry)
        return {false, dictionary};
    if (index.isEmpty())
        return {true, *entry};
    const Variable held(QString(), *entry);
    return {true, readElement(engine_, held, readIndex(engine_, index, true), name_)};
}

// The first "（" or "(" of a name that is not inside 「」.
qsizetype indexOpening(const QString &name)
{
    const bool quotes = name.count(u'「') == name.count(u'」');
    int depth = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (quotes && c == u'「')
            ++depth;
        else if (quotes && c == u'」')
            --depth;
        else if (depth == 0 && (c == u'（' || c == u'('))
            return i;
    }
    return -1;
}

}  // namespace

// --- scopes -----------------------------------------------------------------

Variable *findVariable(Engine &engine, const QString &name)
{
    FormSpare<NameKey> spare;
    return findVariableByKey(engine, lookupKey(name, spare));
}

Variable *findScopedVariable(Engine &engine, const NameKey &key)
{
    if (engine.locals) {
        if (Variable *v = engine.locals->findKey(key))
            return v;
    }
    if (engine.fileScopes && size_t(engine.currentFileIndex) < engine.files.size()) {
        if (auto &fileVars = engine.currentFile().fileVariables) {
            if (Variable *v = fileVars->findKey(key))
                return v;
        }
    }
    return engine.globals.findKey(key);
}

std::shared_ptr<VariableTable> LocalTablePool::take()
{
    if (kept_.empty())
        return std::make_shared<VariableTable>();
    std::shared_ptr<VariableTable> table = std::move(kept_.back());
    kept_.pop_back();
    return table;
}

void LocalTablePool::giveBack(std::shared_ptr<VariableTable> &&table)
{
    if (table.use_count() != 1 || kept_.size() >= MaxKept)
        return;
    table->releaseValues();
    kept_.push_back(std::move(table));
}

QString *findVariableSlot(Engine &engine, const QString &name)
{
    Variable *v = findVariable(engine, name);
    return v ? v->valueSlot() : nullptr;
}

namespace {

// The value of the variable `v` that `name` names (with lookup `key`, when
// the caller has it), or of its element; with `keepWhole`, a field that is
// a whole number is given as that number.
std::optional<ResultValue> readHeldValue(Engine &engine, Variable *v, const QString &name,
                                         const NameKey *key, const QString &index, bool keepWhole)
{
    if (index.isEmpty())
        return v->value();
    const Index read = readIndex(engine, index, true);
    // evaluation may have made variables
    if (!read.plain) {
        v = key ? findVariableByKey(engine, *key) : findVariable(engine, name);
        if (!v)
            return std::nullopt;
    }
    if (keepWhole && !read.isKey && read.count == 1 && read.first >= 1) {
        if (const std::optional<qint64> whole = v->wholeField(read.first))
            return ResultValue::wholeNumber(double(*whole));
    }
    return readElement(engine, *v, read, name);
}

Lookup readHeld(Engine &engine, Variable *v, const QString &name, const NameKey *key,
               const QString &index)
{
    std::optional<ResultValue> value = readHeldValue(engine, v, name, key, index, false);
    return value ? Lookup{true, std::move(*value).text()} : Lookup{};
}

}  // namespace

Lookup getVariable(Engine &engine, const QString &name, const QString &index)
{
    FormSpare<NameKey> spare;
    return getVariableByKey(engine, lookupKey(name, spare), name, index);
}

namespace {

// A name that no scope holds and that may be a dictionary path, read as one.
Lookup lookupUnheld(Engine &engine, const QString &name, const QString &index)
{
    FormSpare<PathShape> spare;
    PathReader path(engine, name, spare);
    return path.lookup(path.whole(), index);
}

}  // namespace

Lookup getVariableByKey(Engine &engine, const NameKey &key, const QString &name, const QString &index)
{
    if (Variable *v = findVariableByKey(engine, key))
        return readHeld(engine, v, name, &key, index);
    return mayBePath(name) ? lookupUnheld(engine, name, index) : Lookup{};
}

std::optional<ResultValue> getVariableValue(Engine &engine, const NameKey &key, const QString &name,
                                            const QString &index)
{
    if (Variable *v = findVariableByKey(engine, key))
        return readHeldValue(engine, v, name, &key, index, true);
    if (!mayBePath(name))
        return std::nullopt;
    if (Lookup path = lookupUnheld(engine, name, index); path.found)
        return std::move(path.value);
    return std::nullopt;
}

namespace {

// How an assignment names its target: a plain name (with its lookup key),
// or one that may be an element or a dictionary entry.
struct TargetForm {
    bool plain = false;
    NameKey key;        // plain: the lookup key; element: the key of the base
    qsizetype open = -1;  // element: where its index opens
    bool closed = false;  // element: the index is closed by "）" or ")"
    QString base;       // element: the name before the index
    QString index;      // element: the index text
};

TargetForm makeTargetForm(const QString &name)
{
    TargetForm form;
    const bool pathCut = name.size() >= 3 && name.contains(u'の');
    form.open = indexOpening(name);
    form.plain = form.open <= 0 && !pathCut;
    if (form.plain) {
        form.key = keptKey(name);
    } else if (form.open > 0) {
        const qsizetype close = std::max(name.lastIndexOf(u'）'), name.lastIndexOf(u')'));
        form.closed = close >= form.open;
        form.base = name.left(form.open);
        form.key = keptKey(form.base);
        if (form.closed)
            form.index = name.mid(form.open + 1, close - form.open - 1);
    }
    return form;
}

FormCache<TargetForm> targetForms;

// 〈X（3）〉, 〈X（2,1）〉, 〈X（「キー」）〉: an element `name` (of form
// `target`) given `value`.
void assignElement(Engine &engine, const QString &name, const TargetForm &target, ResultValue value)
{
    if (!target.closed) {
        engine.reportError(23, box::IconWarning, name);
        return;
    }
    const QString &base = target.base;
    const Index index = readIndex(engine, target.index, false);
    if (index.isKey) {
        if (index.key.isEmpty()) {
            reportEmptyKey(engine);
            return;
        }
    } else if (index.first < 0 || (index.count == 2 && index.second < 0)) {
        reportBelowZero(engine, name);
        return;
    } else if (index.first > MaxParts || (index.count == 2 && index.second > MaxParts)) {
        reportBeyondLimit(engine, name);
        return;
    } else if (index.first == 0) {
        if (index.count == 1)
            setVariable(engine, base, std::move(value).text());
        return;  // row 0 leaves the table as it was
    }
    if (Variable *v = findVariableByKey(engine, target.key)) {
        writeElement(*v, index, value);
        return;
    }
    const Lookup current = getVariable(engine, base);
    Variable held(QString(), current.found ? current.value : QString());
    writeElement(held, index, value);
    setVariable(engine, base, held.value());
}

// `name` given `value` as a plain name: created globally when no scope
// holds it.
void assignPlain(Engine &engine, const QString &name, const QString &value)
{
    if (Variable *v = findVariable(engine, name))
        v->setValue(value);
    else
        engine.globals.add(name, Variable(name, value));
}

// 〈設定のキー〉 when 設定 is a variable, 〈Xの「キー」〉: an entry given
// `value`. The dictionary is the longest prefix that is found, or that is
// followed by a key written as a literal, even when it is no variable
// yet. A prefix that is no variable is itself a path: its new text (the
// entry set in its current text) is assigned to it in turn, and so on
// outwards until a variable or a plain name takes the value. False when
// `name` has no such prefix.
bool assignPath(Engine &engine, const QString &name, QString value)
{
    if (!mayBePath(name))
        return false;
    FormSpare<PathShape> spare;
    PathReader path(engine, name, spare);
    for (qsizetype node = path.whole();;) {
        qsizetype cut = path.previousCut(node, node);
        for (; cut >= 0; cut = path.previousCut(node, cut)) {
            const QChar start = path.restStart(cut);
            if (start == u'「' || start == u'［' || path.lookup(cut).found)
                break;
        }
        if (cut < 0) {
            if (node == path.whole())
                return false;
            assignPlain(engine, path.prefix(node), value);
            return true;
        }
        const QString key = engine.evaluate(path.rest(cut, node));
        if (key.isEmpty()) {
            reportEmptyKey(engine);
            return true;
        }
        const QString dictionary = path.prefix(cut);
        if (Variable *v = findVariable(engine, dictionary)) {
            v->dictSet(key, value);
            return true;
        }
        const Lookup &current = path.lookup(cut);
        Variable held(QString(), current.found ? current.value : QString());
        held.dictSet(key, value);
        value = held.value();
        node = cut;
    }
}

}  // namespace

void setVariable(Engine &engine, const QString &name, QString value)
{
    FormSpare<TargetForm> spare;
    const TargetForm &target = targetForms.get(name, spare, makeTargetForm);
    if (target.plain) {
        if (Variable *v = findVariableByKey(engine, target.key))
            v->setValue(std::move(value));
        else
            engine.globals.add(name, Variable(name, value));
        return;
    }

    if (target.open > 0) {
        assignElement(engine, name, target, std::move(value));
        return;
    }

    if (!assignPath(engine, name, value))
        assignPlain(engine, name, value);
}

const NameKey *plainTargetKey(const QString &name)
{
    FormSpare<TargetForm> spare;
    const TargetForm &target = targetForms.get(name, spare, makeTargetForm);
    return target.plain && !spare ? &target.key : nullptr;
}

Variable *findPlainTarget(Engine &engine, const QString &name)
{
    FormSpare<TargetForm> spare;
    const TargetForm &target = targetForms.get(name, spare, makeTargetForm);
    return target.plain ? findVariableByKey(engine, target.key) : nullptr;
}

void setVariableNumber(Engine &engine, const QString &name, double value)
{
    FormSpare<TargetForm> spare;
    const TargetForm &target = targetForms.get(name, spare, makeTargetForm);
    if (target.plain) {
        if (Variable *v = findVariableByKey(engine, target.key)) {
            v->setNumber(value);
            return;
        }
    } else if (target.open > 0 && isPlainWhole(value)) {
        assignElement(engine, name, target, ResultValue::wholeNumber(value));
        return;
    }
    setVariable(engine, name, numberToText(value));
}

void declareLocalVariables(Engine &engine, const NameList &names)
{
    std::shared_ptr<VariableTable> *table = nullptr;
    if (engine.callerLine != -1)
        table = &engine.locals;
    else
        table = &engine.currentFile().fileVariables;
    if (!*table) {
        // A procedure without parameters takes its table from the pool, as
        // calls with parameters do; the call gives it back when it returns.
        if (table == &engine.locals) {
            *table = engine.localTables.take();
            (*table)->clear();
        } else {
            *table = std::make_shared<VariableTable>();
            engine.fileScopes = true;
        }
    }
    for (size_t i = 0; i < names.keys.size(); ++i) {
        if (!(*table)->findKey(names.keys[i]))
            (*table)->addKey(names.keys[i], names.names[qsizetype(i)], QString());
    }
}

}  // namespace orvel
