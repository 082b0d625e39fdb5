// Turning argument texts into values: EvaluateTerm, the arithmetic
// calculator with its cache of parsed expressions, and comparisons.
#pragma once

#include "form_cache.h"
#include "result_value.h"

#include <QString>
#include <optional>

namespace orvel {

class Engine;

// The value of a term: a number, a 「」 literal with ［］ interpolation, a
// "＆" join, arithmetic, a call or a name.
QString evaluateTerm(Engine &engine, const QString &term);

// The same, read where it is held when the term is a written text whose
// form is kept for the run; otherwise evaluated into `spare`, which is
// then what is returned.
const QString &evaluateTermHeld(Engine &engine, const QString &term, QString &spare);

// When `term` joins two texts (X＆Y): whether `text` is what it stands for,
// found without the joined text being made (its parts are evaluated as the
// join's own evaluation does). nullopt for any other term, which is then
// not evaluated.
std::optional<bool> joinEquals(Engine &engine, const QString &term, QStringView text);

// The value of a term read as a number for calculation (toNumber of its
// value), without making its text when it names a variable.
double evaluateNumber(Engine &engine, const QString &term);

// The value of a term with its number when the whole value reads as one
// (parseNumericText), found without reading the text again where it is
// already known.
struct TermValue {
    QString written;  // the value, unless `numberOnly`
    std::optional<double> number;
    bool numberOnly = false;  // the value is the whole number `number`, its text not made yet

    QString text() const;
};
TermValue evaluateWithNumber(Engine &engine, const QString &term);
// Only the number of evaluateWithNumber: the text of a variable the term
// names is not copied out for it. NaN, which no value of the language reads
// as, stands for a value that is not a number: a plain double comes back in
// a register, where an optional one is put together in memory and read back
// at once, which the processor cannot forward.
double evaluateNumeric(Engine &engine, const QString &term);
// The same for a term that a kept parsed form holds: `link` is that form's
// link to the kept form of `term`, set the first time it is found, so that
// the term is not looked up by its text on every run.
struct TermForm;
TermValue evaluateLinkedWithNumber(Engine &engine, const QString &term, const TermForm *&link);
// The whole number that `term` stands for when it is a whole constant or
// names a variable that holds a whole number, found through `link` like
// evaluateLinkedWithNumber; NaN for any other term, which is then not
// evaluated at all.
double linkedPlainWhole(Engine &engine, const QString &term, const TermForm *&link);
// The value of `term` as それ keeps it: a whole number stays a number.
ResultValue evaluateResult(Engine &engine, const QString &term);

// An assignment line: the value of `term` becomes the value of `target`.
void assignTerm(Engine &engine, const QString &target, const QString &term);

// The value of an arithmetic expression.
double calculate(Engine &engine, const QString &expression);

// The lookup key of `term` when evaluating it looks up a plain name (no
// call, index, literal or arithmetic), else nullptr; the key is kept with
// the term's parsed form.
const NameKey *plainNameKey(const QString &term);
// The whole number `term` stands for when it is a constant whose text is
// the one numberToText writes for it (〈12〉, not 〈012〉), else nullopt.
std::optional<qint64> wholeConstant(const QString &term);
// True when `term` joins two texts (X＆Y).
bool isJoin(const QString &term);

// True when evaluateTerm hands `term` to calculate: a character other than
// the last is an operator outside 「」 and （）.
bool isArithmeticTerm(const QString &term);

// Comparison codes.
namespace cmp {
enum Code {
    Equal = 0, NotEqual = 1, Greater = 2, Less = 3, GreaterEqual = 4, LessEqual = 5,
    Between = 6, EitherOf = 7, Exists = 10, Upper = 11, Lower = 12, Hiragana = 13,
    Katakana = 14, Narrow = 15, Wide = 16, Number = 17, NotNumber = 18, Pattern = 19,
    Object = 20, Empty = 21, IsFile = 101, IsFolder = 102,
};
}

bool compare(Engine &engine, const QString &left, const QString &right, int code);
// One comparison such as 〈Aは 5より上〉 or 〈A＞＝5〉.
bool evaluateComparison(Engine &engine, const QString &condition, int defaultCode = cmp::Equal);
// The same for a condition that a kept parsed form holds, with that form's
// `link` to the condition's kept form (see evaluateLinkedWithNumber).
struct ComparisonForm;
bool evaluateLinkedComparison(Engine &engine, const QString &condition, int defaultCode,
                              const ComparisonForm *&link);
// The form used by 分岐: a suffix of `right` chooses the comparison.
bool compareBySuffix(Engine &engine, const QString &left, const QString &right);

}  // namespace orvel
