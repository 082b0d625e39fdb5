// Variables: the three scopes (local, file, global) and the lookups and
// assignments by name, with array indexes and dictionary paths.
//
// Every value is a text. A variable also keeps, beside its text, where the
// text splits into fields (at ",", "、", "，") or rows (at CR LF), found the
// first time an element is read and kept while the text stays the same, so
// that a loop over the elements of a large array does not split the text
// again for every element. Adding a field at the end extends the text;
// any other write of an element changes the parts only, and the text is
// joined again when the whole value is next read.
#pragma once

#include "keyed_table.h"
#include "row_key_index.h"
#include "result_value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace orvel {

class Engine;

class Variable {
public:
    Variable() = default;
    Variable(const QString &name, const QString &value) : name(name), text_(value) {}

    QString name;  // as first written

    // The whole value.
    const QString &value() const;
    void setValue(QString value);
    // Sets the value to a whole number below 1e15 in size, written as
    // numberToText writes it; the text is written when it is first read
    // (reusing the old text's room when it can).
    void setWholeNumber(qint64 value)
    {
        dropSplit();
        number_ = double(value);
        numeric_ = true;
        wholeText_ = true;
        numberAhead_ = true;
    }
    // Sets the value to the text of a number (numberToText).
    void setNumber(double value);
    // The text, for callers that change it in place (the split form and
    // the number kept beside the text are let go).
    QString *valueSlot();

    // The value read as a number (toNumber), kept beside the text until
    // the text changes.
    double number() const
    {
        if (numberAhead_ || (!ahead_ && numberData_ == text_.constData() && numberSize_ == text_.size()))
            return number_;
        return readNumber();
    }
    // The same when the whole text reads as a number (parseNumericText),
    // else nullopt.
    std::optional<double> numericValue() const
    {
        const double n = number();
        return numeric_ ? std::optional<double>(n) : std::nullopt;
    }
    // The same as a plain double, NaN when the text does not read as a number.
    double numberOrNaN() const
    {
        const double n = number();
        return numeric_ ? n : std::numeric_limits<double>::quiet_NaN();
    }
    // The value as a whole number when its text is the one numberToText
    // writes for it (written or not yet), else nullopt: the number then
    // stands for the text, which need not be read or copied.
    std::optional<qint64> wholeNumber() const
    {
        const double n = number();
        return wholeText_ ? std::optional<qint64>(qint64(n)) : std::nullopt;
    }
    // The same as a plain double, NaN when the value is no such number: for
    // callers that go on with the double, without a round trip through an
    // integer.
    double wholeNumberOrNaN() const
    {
        const double n = number();
        return wholeText_ ? n : std::numeric_limits<double>::quiet_NaN();
    }

    // Field n (n >= 1) as stored (still escaped), "" when there is none.
    // "、" and "，" separate fields like ",".
    QString field(qint64 n) const;
    // Replaces field n (n >= 1) by `stored`, adding empty fields first when
    // the value has fewer. The separators of the value all become ",".
    void setField(qint64 n, const QString &stored);
    // Field n as the whole number it holds, when its text is the one
    // numberToText writes for that number (which holds nothing escaped).
    std::optional<qint64> wholeField(qint64 n) const;
    // setField for the digits of a whole number, which need no escaping:
    // added at the end they are written straight into the text.
    void setWholeField(qint64 n, qint64 value);
    // Row r (r >= 1) of the value cut at CR LF, "" when there is none.
    QString row(qint64 r) const;
    // Replaces row r (r >= 1), adding empty rows first when there are fewer.
    void setRow(qint64 r, const QString &text);
    // The value read as a dictionary: the value under `key`, or nullopt.
    std::optional<QString> dictGet(const QString &key) const;
    // Sets `key` (not empty) of the value read as a dictionary.
    void dictSet(const QString &key, const QString &value);

private:
    enum class Split { None, Fields, Rows };
    void dropSplit()
    {
        // nothing was split: the common case of a plain value
        if (kind_ != Split::None || ahead_ || keysBuilt_ || !parts_.isEmpty())
            clearSplit();
    }
    void clearSplit();
    void ensure(Split kind) const;
    void buildView(Split kind) const;
    void join() const;
    void makeParts() const;
    void partsChanged();
    void writeNumber() const;
    double readNumber() const;
    bool appendField(qint64 n, QStringView stored);
    qsizetype partCount() const;
    QString part(qsizetype i) const;
    // The same, as a view good until the value next changes.
    QStringView partView(qsizetype i) const;
    qsizetype separatorLength() const;
    // The row of `key`, -1 when there is none.
    qsizetype keyRow(const QString &key) const;
    void forgetKeys() const
    {
        keys_.clear();
        keysBuilt_ = false;
    }
    // Adds a row at the end of a text split into rows and not changed since.
    bool appendRow(const QString &line);

    mutable QString text_;
    // number() of the text at `numberData_` with `numberSize_` characters.
    mutable double number_ = 0;
    mutable bool numeric_ = false;  // the whole text reads as number_
    // The text is numberToText of number_, a whole number below 1e15.
    mutable bool wholeText_ = false;
    // The value is the whole number number_, whose text is not written yet.
    mutable bool numberAhead_ = false;
    mutable const QChar *numberData_ = nullptr;
    mutable qsizetype numberSize_ = -1;
    // The split form, of kind `kind_`. Either a view of the text: where
    // each part starts in `text_` (while the text is the one at
    // `viewData_` with `viewSize_` characters; `wideSeparators_` when a
    // field separator other than "," occurs), so that a large array costs
    // little beside its text; or, once a part was changed (`ahead_`), the
    // parts themselves, `text_` then being stale until the next join.
    mutable Split kind_ = Split::None;
    mutable QList<qsizetype> starts_;
    mutable const QChar *viewData_ = nullptr;
    mutable qsizetype viewSize_ = -1;
    mutable bool wideSeparators_ = false;
    mutable QStringList parts_;
    mutable bool ahead_ = false;
    // Rows read as a dictionary: the first row of each key.
    mutable RowKeyIndex keys_;
    mutable bool keysBuilt_ = false;
};

// Names of variables read once from program text (a procedure's
// parameters, the names a declaration makes), each with its lookup key.
struct NameList {
    QStringList names;          // as written
    std::vector<NameKey> keys;  // lookup keys, one per name

    void append(const QString &name)
    {
        names.append(name);
        keys.push_back(keptKey(name));
    }
};

// One scope: names compare without regard to letter case.
class VariableTable : public KeyedTable<Variable> {
public:
    // The text of `name`, or nullptr.
    QString *valueOf(const QString &name)
    {
        Variable *v = find(name);
        return v ? v->valueSlot() : nullptr;
    }
    // Sets `name` to `value`, adding it when the table does not hold it.
    Variable &assign(const QString &name, const QString &value)
    {
        FormSpare<NameKey> spare;
        return assignKey(lookupKey(name, spare), name, value);
    }
    // The same with the lookup key of `name` already made.
    Variable &assignKey(const NameKey &key, const QString &name, const QString &value)
    {
        if (Variable *v = findKey(key)) {
            v->setValue(value);
            return *v;
        }
        return addKey(key, name, value);
    }

    // True when the table holds the variables of the first `count` names
    // of `layout`, in that order, and nothing else: a table given back by a
    // call of the same procedure, whose variables the next call keeps and
    // only gives new values. The table keeps a share of the layout it
    // remembers, so the list it compares with is the same live list.
    bool holdsParameters(const NameList &layout, qsizetype count) const
    {
        return layout_.get() == &layout && layoutCount_ == count && size() == count;
    }
    // Remembers that the table now holds the variables of the first `count`
    // names of `layout` in order (a table holding anything else remembers
    // no layout).
    void markParameters(std::shared_ptr<const NameList> layout, qsizetype count)
    {
        layout_.reset();
        if (size() == count) {
            layout_ = std::move(layout);
            layoutCount_ = count;
        }
    }
    void clear()
    {
        layout_.reset();
        KeyedTable<Variable>::clear();
    }
    // Lets go of the values, keeping the variables of the parameters for a
    // later call (the variables the body declared after them go); any
    // other table is emptied.
    void releaseValues()
    {
        if (!layout_ || size() < layoutCount_) {
            clear();
            return;
        }
        truncate(layoutCount_);
        for (qsizetype i = 0; i < size(); ++i)
            entryAt(i).setValue(QString());
    }

private:
    std::shared_ptr<const NameList> layout_;
    qsizetype layoutCount_ = 0;
};

// Tables for the variables of procedure calls: a call takes one and gives
// it back when it returns, so that calls reuse the room of earlier ones.
class LocalTablePool {
public:
    std::shared_ptr<VariableTable> take();
    // Keeps `table` for a later call unless something else still holds it.
    void giveBack(std::shared_ptr<VariableTable> &&table);

private:
    static constexpr size_t MaxKept = 256;
    std::vector<std::shared_ptr<VariableTable>> kept_;
};

struct Lookup {
    bool found = false;
    QString value;
};

// Reads a variable through the scopes in order (local, file, global);
// `index` is the unevaluated index text of an element access ("" for the
// whole value): one number (a field; 0 the whole value), two numbers (row
// and column of a table) or a dictionary key. A name that no scope holds
// but that reads as a dictionary path (〈AのB〉, 〈AのBのC〉) gives the
// entry's value; when the entry is missing, the dictionary's whole text
// with `found` false.
Lookup getVariable(Engine &engine, const QString &name, const QString &index = {});
// The same with the lookup key of `name` already made.
Lookup getVariableByKey(Engine &engine, const NameKey &key, const QString &name,
                        const QString &index = {});

// getVariableByKey for a value that is used at once: an element that is a
// whole number is given as that number, its text not written; nullopt when
// nothing was found.
std::optional<ResultValue> getVariableValue(Engine &engine, const NameKey &key, const QString &name,
                                            const QString &index);

// Assigns through the scopes; a name no scope holds is created globally.
// The name may carry an index (〈X（3）〉, 〈X（2,1）〉, 〈X（「キー」）〉) or a
// dictionary path (〈Xの「キー」〉, 〈設定のキー〉 when 設定 exists).
void setVariable(Engine &engine, const QString &name, QString value);

// setVariable with the text of a number (numberToText).
void setVariableNumber(Engine &engine, const QString &name, double value);

// The variable an assignment to `name` writes, when `name` is a plain name
// (no index, no dictionary path) that a scope holds; else nullptr.
Variable *findPlainTarget(Engine &engine, const QString &name);
// The lookup key findPlainTarget looks `name` up by, kept for as long as
// the program runs; nullptr when `name` is not a plain name or its key is
// not kept.
const NameKey *plainTargetKey(const QString &name);

// The entry that holds `name` now (local, file, then global), or nullptr.
// The pointer is good until the next variable is created.
Variable *findVariable(Engine &engine, const QString &name);

// The same by a lookup key (lookupKey, or one kept in a parsed form);
// findVariableByKey, made in place where engine.h is read, looks in the
// globals at once when there are no other scopes.
Variable *findScopedVariable(Engine &engine, const NameKey &key);

// The text of `name` in the scope that holds it now, or nullptr.
QString *findVariableSlot(Engine &engine, const QString &name);

// Declares `names` as variables of the running procedure, or of the
// current file outside procedures; names already declared there keep
// their values.
void declareLocalVariables(Engine &engine, const NameList &names);

}  // namespace orvel
