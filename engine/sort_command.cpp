// 並び替え: sorting the elements of an array, or the rows of a table by
// one column, in place.
#include "variable_commands.h"

#include "array_split.h"
#include "date_serial.h"
#include "element_escape.h"
#include "engine.h"
#include "kana_text.h"
#include "number_text.h"
#include "number_values.h"
#include "text_search.h"

#include <QDate>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

namespace orvel::commands {

namespace {

const QString LineBreak = QStringLiteral("\r\n");

// One thing to sort: its key and what moves with it (an element or a row).
struct Item {
    QString key;
    QString payload;
};

// Shell sort in case-insensitive text order by `keyOf`, gaps 1, 4, 13, 40,
// ... (h = 3h + 1), the largest below the count first.
template <typename KeyOf>
void shellSort(QVector<Item> &items, KeyOf keyOf)
{
    const qsizetype n = items.size();
    qsizetype gap = 1;
    while (gap * 3 + 1 < n)
        gap = gap * 3 + 1;
    for (; gap >= 1; gap /= 3) {
        for (qsizetype i = gap; i < n; ++i) {
            Item moving = std::move(items[i]);
            const QString &key = keyOf(moving);
            qsizetype j = i;
            while (j >= gap && keyOf(items[j - gap]).compare(key, Qt::CaseInsensitive) > 0) {
                items[j] = std::move(items[j - gap]);
                j -= gap;
            }
            items[j] = std::move(moving);
        }
    }
}

// The least readable value of a range and its first position: a segment
// tree over the positions, unreadable ones holding +infinity.
class MinimumTree {
public:
    explicit MinimumTree(const std::vector<double> &values)
    {
        while (size_ < qsizetype(values.size()))
            size_ *= 2;
        nodes_.assign(size_t(2 * size_), {Infinity, -1});
        for (size_t i = 0; i < values.size(); ++i)
            nodes_[size_t(size_) + i] = {values[i], qsizetype(i)};
        for (qsizetype i = size_ - 1; i >= 1; --i)
            nodes_[size_t(i)] = better(nodes_[size_t(2 * i)], nodes_[size_t(2 * i + 1)]);
    }
    void set(qsizetype at, double value)
    {
        qsizetype i = at + size_;
        nodes_[size_t(i)] = {value, at};
        for (i /= 2; i >= 1; i /= 2)
            nodes_[size_t(i)] = better(nodes_[size_t(2 * i)], nodes_[size_t(2 * i + 1)]);
    }
    // The least value in [from, size) and its first position (-1: none).
    std::pair<double, qsizetype> least(qsizetype from) const
    {
        Node result{Infinity, -1};
        for (qsizetype l = from + size_, r = 2 * size_; l < r; l /= 2, r /= 2) {
            if (l & 1)
                result = better(result, nodes_[size_t(l++)]);
            if (r & 1)
                result = better(result, nodes_[size_t(--r)]);
        }
        return {result.value, result.value == Infinity ? -1 : result.at};
    }

private:
    static constexpr double Infinity = std::numeric_limits<double>::infinity();
    struct Node {
        double value;
        qsizetype at;
    };
    static Node better(const Node &a, const Node &b)
    {
        if (a.value != b.value)
            return a.value < b.value ? a : b;
        if (a.at < 0)
            return b;
        if (b.at < 0)
            return a;
        return a.at < b.at ? a : b;
    }
    qsizetype size_ = 1;
    std::vector<Node> nodes_;
};

// A number read from an element, beside where the element stands: its
// position among the elements, or anything else that grows with it.
struct Placed {
    double value;
    qsizetype at;
};

// The bits of a value as an unsigned number that orders as the value does
// (for every value but NaN, which no element reads as).
quint64 orderBits(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits >> 63 ? ~bits : bits | (quint64(1) << 63);
}

// Orders the placed values, equal ones keeping their order: a radix sort
// over the bytes of orderBits, leaving out each byte that all values share
// (most of them, for the whole numbers of everyday arrays).
void sortByValue(std::vector<Placed> &placed)
{
    constexpr int Bytes = 8;
    std::array<std::array<size_t, 256>, Bytes> counts{};
    for (const Placed &p : placed) {
        const quint64 bits = orderBits(p.value);
        for (int b = 0; b < Bytes; ++b)
            ++counts[b][(bits >> (8 * b)) & 0xff];
    }
    std::vector<Placed> moved;
    for (int b = 0; b < Bytes; ++b) {
        std::array<size_t, 256> &next = counts[b];
        if (std::find(next.begin(), next.end(), placed.size()) != next.end())
            continue;
        size_t start = 0;
        for (size_t &n : next)
            start += std::exchange(n, start);
        moved.resize(placed.size());
        for (const Placed &p : placed)
            moved[next[(orderBits(p.value) >> (8 * b)) & 0xff]++] = p;
        placed.swap(moved);
    }
}

// When every element reads as a number and elements with equal numbers are
// equal texts (`sameText(a, b)` of two places), the selection below gives
// the sorted order whatever it does with ties: `placed` is put in that
// order directly. False otherwise, and the elements are then not moved.
template <typename SameText>
bool sortPlaced(std::vector<Placed> &placed, SameText sameText)
{
    sortByValue(placed);
    for (size_t k = 1; k < placed.size(); ++k) {
        if (placed[k - 1].value == placed[k].value && !sameText(placed[k - 1].at, placed[k].at))
            return false;
    }
    return true;
}

// sortPlaced applied to the items; false (nothing moved) when it gives none.
bool sortPlainly(QVector<Item> &items, const std::vector<std::optional<double>> &values)
{
    std::vector<Placed> placed;
    placed.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        if (!values[i])
            return false;
        placed.push_back({*values[i], qsizetype(i)});
    }
    if (!sortPlaced(placed, [&items](qsizetype a, qsizetype b) {
            return items[a].key == items[b].key && items[a].payload == items[b].payload;
        }))
        return false;
    QVector<Item> sorted;
    sorted.reserve(items.size());
    for (const Placed &from : placed)
        sorted.append(std::move(items[from.at]));
    items = std::move(sorted);
    return true;
}

// The selection sort of the numeric and date methods: for each position in
// turn, the remaining element with the first least value moves there by a
// swap. Each element is compared with the last value that could be read;
// an element that cannot be read becomes the candidate of its round.
// Done with a tree of minima, so it takes n log n steps.
void selectionSort(QVector<Item> &items, const std::vector<std::optional<double>> &readValues)
{
    if (sortPlainly(items, readValues))
        return;
    const qsizetype n = items.size();
    std::vector<std::optional<double>> values = readValues;
    std::vector<double> leaves(static_cast<size_t>(n));
    std::set<qsizetype> unreadable;
    for (qsizetype i = 0; i < n; ++i) {
        leaves[size_t(i)] = values[size_t(i)].value_or(std::numeric_limits<double>::infinity());
        if (!values[size_t(i)])
            unreadable.insert(i);
    }
    MinimumTree tree(leaves);
    double last = 0;  // the last value read
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (values[size_t(i)])
            last = *values[size_t(i)];
        qsizetype chosen = i;
        const auto [least, at] = tree.least(i + 1);
        if (at >= 0 && least < last) {
            chosen = at;
            last = least;
        }
        if (!unreadable.empty() && *unreadable.rbegin() > i)
            chosen = std::max(chosen, *unreadable.rbegin());
        if (chosen == i)
            continue;
        std::swap(items[i], items[chosen]);
        std::swap(values[size_t(i)], values[size_t(chosen)]);
        for (const qsizetype p : {i, chosen}) {
            const auto &v = values[size_t(p)];
            tree.set(p, v.value_or(std::numeric_limits<double>::infinity()));
            if (v)
                unreadable.erase(p);
            else
                unreadable.insert(p);
        }
    }
}

// Numbers for the numeric and date sorts; `descending` negates them, so
// that the least value is the largest number.
std::vector<std::optional<double>> readKeys(const QVector<Item> &items, bool dates, bool descending)
{
    std::vector<std::optional<double>> values;
    values.reserve(size_t(items.size()));
    const int year = QDate::currentDate().year();
    for (const Item &item : items) {
        std::optional<double> v = dates ? dates::parseDate(item.key, year) : parseNumericText(item.key);
        if (v && descending)
            v = -*v;
        values.push_back(v);
    }
    return values;
}

void shuffle(QVector<Item> &items)
{
    for (qsizetype n = items.size() - 1; n >= 1; --n) {
        const double r = nextRandom();  // the run's random sequence
        const qsizetype other = qsizetype(std::nearbyint(r * double(n)));
        std::swap(items[n], items[other]);
    }
}

// Sorts by method; false when the method cannot be carried out.
bool sortItems(Engine &engine, QVector<Item> &items, const QString &method)
{
    if (method == u"ランダム" || method == u"適当") {
        shuffle(items);
    } else if (method == u"日付順") {
        selectionSort(items, readKeys(items, true, false));
    } else if (method == u"小さい順") {
        selectionSort(items, readKeys(items, false, false));
    } else if (method == u"大きい順") {
        selectionSort(items, readKeys(items, false, true));
    } else if (method == u"逆" || method == u"降順") {
        std::reverse(items.begin(), items.end());
    } else if (method == u"漢字順") {
        QHash<QString, QString> readings;
        for (const Item &item : items) {
            if (readings.contains(item.key))
                continue;
            const std::optional<QString> reading = readingOf(item.key);
            if (!reading) {
                engine.reportError(27, box::IconError);
                return false;
            }
            readings.insert(item.key, *reading);
        }
        shellSort(items, [&](const Item &item) -> const QString & {
            return *readings.constFind(item.key);
        });
    } else {
        shellSort(items, [](const Item &item) -> const QString & { return item.key; });
    }
    return true;
}

// 小さい順 and 大きい順 over an array whose elements all read as numbers and
// hold nothing escaped: the elements are ordered as they stand in the text
// and written once into the result, which is what splitting, sorting and
// joining them gives. nullopt when that does not apply.
std::optional<QString> sortNumbersInText(const QString &value, bool descending)
{
    if (value.isEmpty() || value.contains(u'{') || value.contains(u'}') || value.contains(LineBreak))
        return std::nullopt;
    // Each element is placed by where it starts in the text.
    const QChar *data = value.constData();
    const qsizetype size = value.size();
    const auto fieldAt = [data, size](qsizetype start) {
        qsizetype end = start;
        while (end < size && !isFieldSeparator(data[end]))
            ++end;
        return QStringView(data + start, end - start);
    };
    std::vector<Placed> placed;
    placed.reserve(size_t(std::count_if(data, data + size, isFieldSeparator)) + 1);
    for (qsizetype start = 0; start <= size;) {
        const QStringView field = fieldAt(start);
        const std::optional<double> number = parseNumericText(field);
        if (!number)
            return std::nullopt;
        placed.push_back({descending ? -*number : *number, start});
        start += field.size() + 1;
    }
    if (!sortPlaced(placed, [&fieldAt](qsizetype a, qsizetype b) { return fieldAt(a) == fieldAt(b); }))
        return std::nullopt;
    QString sorted;
    sorted.reserve(size);
    for (size_t k = 0; k < placed.size(); ++k) {
        if (k > 0)
            sorted += u',';
        sorted += fieldAt(placed[k].at);
    }
    return sorted;
}

}  // namespace

void sortVariable(LineRecord &line, Engine &engine)
{
    QString name = line.objectText;
    qint64 column = 1;
    bool columnGiven = false;
    if (!getVariable(engine, name).found) {
        const qsizetype no = findLastOutside(name, QStringLiteral("の"));
        if (no > 0) {
            QString number = name.mid(no + 1);
            number.chop(2);  // 列目
            column = qint64(std::nearbyint(toNumber(engine.evaluate(number))));
            columnGiven = true;
            name = name.left(no);
        }
    }
    // The method is the で-argument (〈Xを大きい順で並び替え〉), else the に-argument.
    const QString target = line.targetText;
    QString methodText = QStringLiteral("で");
    bindArguments(line, {&methodText});
    if (methodText.isEmpty())
        methodText = target;
    const QString method = engine.evaluate(methodText);
    const Lookup current = getVariable(engine, name);
    if (!current.found)
        return;
    QString value = current.value;
    if (value.endsWith(LineBreak))
        value.chop(LineBreak.size());

    const bool rows = value.contains(LineBreak) || (columnGiven && column != 1);
    if (!rows && (method == u"小さい順" || method == u"大きい順")) {
        if (auto sorted = sortNumbersInText(value, method == u"大きい順")) {
            setVariable(engine, name, *sorted);
            return;
        }
    }
    QVector<Item> items;
    if (rows) {
        for (const QString &row : value.split(LineBreak)) {
            if (row.isEmpty()) {
                items.append({QString(), row});
                continue;
            }
            const QStringList fields = splitFields(row);
            if (column < 1 || column > fields.size()) {
                engine.reportError(10, box::IconInformation, QString::number(column));
                return;
            }
            items.append({unescapeElement(fields[column - 1]), row});
        }
    } else {
        for (const QString &element : splitElements(value))
            items.append({element, element});
    }
    if (!sortItems(engine, items, method))
        return;

    QStringList sorted;
    sorted.reserve(items.size());
    for (const Item &item : items)
        sorted.append(item.payload);
    setVariable(engine, name, rows ? sorted.join(LineBreak) : joinElements(sorted));
}

}  // namespace orvel::commands
