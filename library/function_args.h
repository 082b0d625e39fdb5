// Arguments of built-in functions: the argument text is cut into pieces at
// "," (else "、", else "，") outside brackets, and each piece fills one
// typed slot. A handler declares its slots and reads them back by index:
//
//     const auto args = fetchArguments(engine, text, {Slot::text(), Slot::int32()});
//     args.text(0), args.number(1), args.given()
//
// A piece that does not convert to its slot's type (not a number, or out
// of the slot's range) leaves the slot's initial value without a message.
#pragma once

#include "engine/form_cache.h"

#include <QString>
#include <QVarLengthArray>
#include <QStringList>

#include <initializer_list>
#include <optional>
#include <vector>

namespace orvel {

class Engine;

// One typed argument slot with its initial value. A handler lists its
// slots on every call: they hold nothing that must be made or freed.
struct Slot {
    enum class Type { Text, Int32, Int16 };
    Type type = Type::Text;
    QStringView initialText;  // a text that outlives the fetch (a literal)
    qint32 initialNumber = 0;

    static Slot text(QStringView initial = {}) { return {Type::Text, initial, 0}; }
    static Slot int32(qint32 initial = 0) { return {Type::Int32, {}, initial}; }
    static Slot int16(qint16 initial = 0) { return {Type::Int16, {}, initial}; }
};

class FunctionArguments;
namespace detail {
// Shared by the two fetch forms; `engine` absent means raw pieces.
FunctionArguments fillSlots(Engine *engine, const QString &text, std::initializer_list<Slot> slotList);
}  // namespace detail

// The filled slots of one call.
class FunctionArguments {
public:
    // The value of slot `i` (its initial value when no piece converted).
    // Reading a text slot's number, or an integer slot's text, gives the
    // other form of the same value. The text is good while the arguments are.
    const QString &text(qsizetype i) const
    {
        if (i >= 0 && i < values_.size()) {
            const Value &v = values_[i];
            if (v.type == Slot::Type::Text || !v.text.isNull())
                return v.shownText();
        }
        return writtenText(i);
    }
    qint32 number(qsizetype i) const;
    // The number of pieces the argument text held (0 for an empty text);
    // pieces beyond the last slot count too.
    qsizetype given() const { return given_; }
    // The piece written for slot `i`, before evaluation ("" when absent).
    QString piece(qsizetype i) const { return pieces_->value(i); }

private:
    friend FunctionArguments detail::fillSlots(Engine *, const QString &,
                                               std::initializer_list<Slot>);
    // text(i) for a slot past the last, or an integer slot's text not yet
    // written.
    const QString &writtenText(qsizetype i) const;
    struct Value {
        Slot::Type type;
        QString text;
        qint32 number;
        // A text slot whose value is a written text kept for the run: read
        // where it is held, not copied into `text`.
        const QString *held = nullptr;
        const QString &shownText() const { return held ? *held : text; }
    };
    mutable QVarLengthArray<Value, 4> values_;  // an integer slot's text is written when read
    // The kept pieces of the argument text, or those in `spare_`.
    const QStringList *pieces_ = nullptr;
    FormSpare<QStringList> spare_;
    qsizetype given_ = 0;
};

// The pieces of an argument text: one pair of enclosing "（" "）" removed,
// then cut at separators outside 「」, （） and ［］. The next cut is the next
// ","; only when none remains, the next "、"; only when none of those
// remains either, the next "，". The first character never cuts.
QStringList splitFunctionArguments(const QString &text);

// Fills the slots in order, each piece evaluated as a term first.
FunctionArguments fetchArguments(Engine &engine, const QString &text,
                                 std::initializer_list<Slot> slotList);
// Fills the slots with the raw pieces, for handlers that read some of
// their arguments as bare words and evaluate the others themselves.
FunctionArguments fetchRawArguments(const QString &text, std::initializer_list<Slot> slotList);

// Integer conversion of a text: the number rounded to the nearest integer,
// ties to even (2.5 gives 2, 3.5 gives 4); nullopt when the text is not a
// number or the result lies outside the type's range.
std::optional<qint32> textToInt32(const QString &text);
std::optional<qint16> textToInt16(const QString &text);

// The same conversion for handlers that fail on a bad value: throws
// FunctionFailure::overflow() for a number out of range and
// FunctionFailure::invalid() for a text that is not a number.
qint32 requireInt32(const QString &text);
qint32 requireInt32(double value);

}  // namespace orvel
