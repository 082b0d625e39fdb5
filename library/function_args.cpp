// Cutting a function's argument text into pieces and filling typed slots.
#include "function_args.h"

#include "engine/engine.h"
#include "engine/expression.h"
#include "engine/number_text.h"
#include "engine/form_cache.h"
#include "engine/text_search.h"

#include <cmath>
#include <limits>

namespace orvel {

namespace {

// The integer nearest to `value`, ties to even; nullopt outside [low, high].
std::optional<qint64> roundInto(double value, qint64 low, qint64 high)
{
    // Infinities and NaN are turned away before rounding, so only finite values reach the
    // comparison and the cast below.
    if (!std::isfinite(value))
        return std::nullopt;
    // For example, 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(value);  // the default mode rounds ties to even
    // The range check is made on the rounded value: 2147483647.4 rounds to 2147483647 and fits
    // qint32, while 2147483647.5 rounds to 2147483648 and is refused.
    if (rounded < double(low) || rounded > double(high))
        return std::nullopt;
    return qint64(rounded);
}

}  // namespace

// An index outside the slots gets a static empty text, so the returned reference stays valid.
const QString &FunctionArguments::writtenText(qsizetype i) const
{
    static const QString none;
    if (i < 0 || i >= values_.size())
        return none;
    Value &v = values_[i];
    // Only an integer slot whose text is still null is written. The text is stored in the mutable
    // `values_`, so later calls to text(i) find it non-null and return it directly.
    if (v.type != Slot::Type::Text && v.text.isNull())
        v.text = numberToText(double(v.number));
    return v.shownText();
}

qint32 FunctionArguments::number(qsizetype i) const
{
    if (i < 0 || i >= values_.size())
        return 0;
    const Value &v = values_[i];
    // A text slot's number is its shown text converted with ties to even; a text that is not a
    // number, or that lies outside qint32, gives 0.
    return v.type == Slot::Type::Text ? textToInt32(v.shownText()).value_or(0) : v.number;
}

static QStringList splitOnce(const QString &whole)
{
    QString text = whole;
    // For example, "（a,b）" becomes "a,b". The size check keeps a lone "（" from counting as both
    // ends.
    if (text.size() >= 2 && text.startsWith(u'（') && text.endsWith(u'）'))
        text = text.mid(1, text.size() - 2);
    QStringList pieces;
    // With no text there are no pieces, so given() is 0; a non-empty text with no separator gives
    // one piece.
    if (text.isEmpty())
        return pieces;
    static const QString separators[] = {QStringLiteral(","), QStringLiteral("、"),
                                         QStringLiteral("，")};
    qsizetype start = 0;
    // Because the search starts at 1, a separator in position 0 never cuts: ",a" is one piece.
    // After a cut, `from` equals `start`, so "a,,b" gives "a", "" and "b".
    qsizetype from = 1;
    while (true) {
        qsizetype cut = -1;
        // Each cut tries "," first over the rest of the text. For "a、b,c" the cut falls at ",",
        // giving "a、b"; after that no separator remains, so the last piece is "c".
        for (const QString &sep : separators) {
            cut = findOutside(text, sep, from, brackets::Arguments);
            if (cut >= 0)
                break;
        }
        if (cut < 0)
            break;
        pieces << text.mid(start, cut - start);
        // Each separator is one character, so the next piece starts just past the cut.
        start = cut + 1;
        from = start;
    }
    pieces << text.mid(start);
    return pieces;
}

// The pieces of `whole`, kept (or placed in `spare`).
static const QStringList &keptPieces(const QString &whole, FormSpare<QStringList> &spare)
{
    // The reference points either into this shared cache or into `spare`, so it is good only while
    // `spare` lives.
    static FormCache<QStringList> pieceForms;
    return pieceForms.get(whole, spare, splitOnce);
}

QStringList splitFunctionArguments(const QString &whole)
{
    // The pieces are copied out before `spare` goes out of scope.
    FormSpare<QStringList> spare;
    return keptPieces(whole, spare);
}

namespace {

// A number read from a text, rounded into the range of `Int`.
template <typename Int>
std::optional<Int> numberInto(std::optional<double> value)
{
    if (!value)
        return std::nullopt;
    // Rounding uses Int's own limits, so the cast to Int below never changes the value.
    const auto n = roundInto(*value, std::numeric_limits<Int>::min(), std::numeric_limits<Int>::max());
    return n ? std::optional<Int>(Int(*n)) : std::nullopt;
}

}  // namespace

std::optional<qint32> textToInt32(const QString &text)
{
    return numberInto<qint32>(parseNumericText(text));
}

std::optional<qint16> textToInt16(const QString &text)
{
    return numberInto<qint16>(parseNumericText(text));
}

qint32 requireInt32(double value)
{
    const auto n = roundInto(value, std::numeric_limits<qint32>::min(),
                             std::numeric_limits<qint32>::max());
    // Non-finite values count as overflow here too, because roundInto refuses them.
    if (!n)
        throw FunctionFailure::overflow();
    return qint32(*n);
}

qint32 requireInt32(const QString &text)
{
    const std::optional<double> value = parseNumericText(text);
    // A text that is not a number is invalid; a number out of range is reported as overflow by the
    // double overload.
    if (!value)
        throw FunctionFailure::invalid();
    return requireInt32(*value);
}

namespace detail {

FunctionArguments fillSlots(Engine *engine, const QString &text, std::initializer_list<Slot> slotList)
{
    FunctionArguments args;
    // `pieces_` points either at the cached list or at this object's own `spare_`.
    args.pieces_ = &keptPieces(text, args.spare_);
    // Every piece counts, including pieces beyond the last slot.
    args.given_ = args.pieces_->size();
    qsizetype i = 0;
    for (const Slot &slot : slotList) {
        // An empty initial view gives a null text. This null text is what lets an integer slot's
        // text be written later, when it is first read.
        FunctionArguments::Value &value =
            args.values_.emplace_back(FunctionArguments::Value{
                slot.type, slot.initialText.isEmpty() ? QString() : slot.initialText.toString(),
                slot.initialNumber});
        // A slot with no piece keeps its initial value.
        if (i < args.given_) {
            const QString &piece = args.pieces_->at(i);
            if (slot.type == Slot::Type::Text) {
                // Not one conditional expression: with `piece` on one side it
                // is a const text, which is copied rather than moved in.
                if (engine) {
                    // The evaluation either writes into `value.text` or returns a text it holds
                    // elsewhere. Comparing addresses tells the two cases apart.
                    const QString &held = evaluateTermHeld(*engine, piece, value.text);
                    if (&held != &value.text)
                        value.held = &held;
                } else {
                    value.text = piece;
                }
            } else {
                // A number slot reads the value's number, made without its
                // text where evaluation knows it.
                std::optional<double> number;
                if (!engine)
                    number = parseNumericText(piece);
                else if (const double read = evaluateNumeric(*engine, piece); !std::isnan(read))
                    number = read;
                // A number outside the slot's range keeps the initial value: 40000 does not fit an
                // Int16 slot.
                if (slot.type == Slot::Type::Int32) {
                    if (const auto n = numberInto<qint32>(number))
                        value.number = *n;
                } else if (const auto n = numberInto<qint16>(number)) {
                    value.number = *n;
                }
            }
        }
        ++i;
    }
    return args;
}

}  // namespace detail

FunctionArguments fetchArguments(Engine &engine, const QString &text,
                                 std::initializer_list<Slot> slotList)
{
    return detail::fillSlots(&engine, text, slotList);
}

FunctionArguments fetchRawArguments(const QString &text, std::initializer_list<Slot> slotList)
{
    return detail::fillSlots(nullptr, text, slotList);
}

}  // namespace orvel
