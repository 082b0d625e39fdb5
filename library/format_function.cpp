// 書式, パーセント and 通貨形式: number, date, text and named patterns.
#include "format_function.h"

#include "engine/date_serial.h"
#include "engine/number_text.h"

#include <QDate>

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace orvel {

namespace {

// ---------------------------------------------------------------------
// Decimal digits

// The decimal digits of a non-negative value split at the point:
// `whole` without leading zeros ("" for values below 1).
struct Digits {
    // Digits before the point, with leading zeros stripped by roundDigits; a value below 1 gives
    // "" and the placeholders decide whether a "0" shows.
    std::string whole;
    // Exactly the requested number of decimals, already rounded, trailing zeros kept.
    std::string fraction;
};

// The 15 significant digits of v > 0 and the power of ten of the first.
void significantDigits(double v, std::string &digits, int &exponent)
{
    // Infinity or NaN would not give the digit text expected below, so they are read as a single
    // zero digit.
    if (!std::isfinite(v)) {
        digits.assign(1, '0');
        exponent = 0;
        return;
    }
    char buffer[48];
    // Precision 14 in scientific form gives one digit before the point and 14 after, 15 in all:
    // 1234.5 becomes "1.23450000000000e+03", so digits is "123450000000000" and exponent 3.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v,
                                      std::chars_format::scientific, 14);
    const std::string text(buffer, result.ptr);  // d.dddddddddddddde+XX
    const size_t e = text.find('e');
    digits.clear();
    // The loop stops at the "e" and drops only the point; the exponent's sign stays in the text
    // for stoi.
    for (size_t k = 0; k < e; ++k)
        if (text[k] != '.')
            digits += text[k];
    exponent = std::stoi(text.substr(e + 1));
}

// Rounds the digit string whose point lies after `point` digits (point may
// be negative or beyond the digits) to `decimals` places, halves away from
// zero. Returns the whole and fraction digits.
Digits roundDigits(std::string digits, int point, int decimals)
{
    // A point before the first digit is moved to 0 by writing zeros in front: for 0.00123
    // (exponent -3, point -2) the digits become "00123…" with the point at 0.
    if (point < 0) {
        digits.insert(0, size_t(-point), '0');
        point = 0;
    }
    const size_t keep = size_t(point) + size_t(decimals);
    // Padding makes sure a digit exists at index keep, the first digit dropped, which decides the
    // rounding.
    if (digits.size() < keep + 1)
        digits.append(keep + 1 - digits.size(), '0');
    const bool up = digits[keep] >= '5';
    digits.resize(keep);
    // The carry runs left through nines, and when every kept digit was 9 a leading 1 is added and
    // the point moves right: 9.996 to two places turns "999" into "1000" with point 2, so whole
    // "10" and fraction "00".
    if (up) {
        qsizetype k = qsizetype(keep) - 1;
        while (k >= 0 && digits[size_t(k)] == '9')
            digits[size_t(k--)] = '0';
        if (k >= 0) {
            ++digits[size_t(k)];
        } else {
            digits.insert(0, 1, '1');
            ++point;
        }
    }
    Digits out;
    out.whole = digits.substr(0, size_t(point));
    out.fraction = digits.substr(size_t(point));
    const size_t first = out.whole.find_first_not_of('0');
    out.whole = first == std::string::npos ? std::string() : out.whole.substr(first);
    return out;
}

// v is non-negative here, and the point falls after exponent + 1 digits: 1234.5 with no decimals
// has point 4 and rounds half away to whole "1235".
Digits fixedDigits(double v, int decimals)
{
    // Zero has no significant digits to find, so it gives an empty whole part and a fraction of
    // zeros directly.
    if (v == 0)
        return {std::string(), std::string(size_t(decimals), '0')};
    std::string digits;
    int exponent = 0;
    significantDigits(v, digits, exponent);
    return roundDigits(digits, exponent + 1, decimals);
}

// ---------------------------------------------------------------------
// Pattern scanning shared by every kind

// One piece of a pattern: a literal or a pattern character.
struct Piece {
    // True for quoted or escaped text, which is never read as a pattern character.
    bool literal = false;
    QString text;  // the literal, or the pattern character
};

// Splits a pattern into literal pieces ("quoted", \escaped) and single
// pattern characters.
std::vector<Piece> scanPattern(const QString &pattern)
{
    // Each character outside quotes and escapes becomes a piece of its own; callers read only
    // text[0] of non-literal pieces.
    std::vector<Piece> pieces;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // An unclosed quote takes the rest of the pattern as literal text; i jumps to the closing
        // quote, or the end, so the loop resumes after it.
        if (c == u'"') {
            const qsizetype end = pattern.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end;
            pieces.push_back({true, pattern.mid(i + 1, stop - i - 1)});
            i = stop;
        } else if (c == u'\\') {
            if (i + 1 < pattern.size())
                pieces.push_back({true, QString(pattern[++i])});
        } else {
            pieces.push_back({false, QString(c)});
        }
    }
    return pieces;
}

// The sections of a pattern, cut at ";" outside quotes and escapes.
QStringList splitSections(const QString &pattern)
{
    QStringList sections;
    QString current;
    bool quoted = false;
    // Quotes and escapes stay in the section text so that scanPattern can read them again; only
    // the ";" cuts are removed. An empty pattern yields one empty section, so callers may always
    // use sections[0].
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // Inside quotes a backslash is plain text; outside, a backslash is kept with its next
        // character, so "\;" does not cut.
        if (c == u'"')
            quoted = !quoted;
        if (!quoted && c == u'\\' && i + 1 < pattern.size()) {
            current += c;
            current += pattern[++i];
            continue;
        }
        if (!quoted && c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

enum class PatternKind { Number, Date, Text };

bool isDateLetter(QChar c)
{
    switch (c.toLower().unicode()) {
    case u'd': case u'm': case u'y': case u'h': case u'n': case u's': case u'w':
    case u'q': case u'c': case u'g':
        return true;
    default:
        return false;
    }
}

// The first date letter met decides the kind, whatever digit characters come before it: "0.00 d"
// is a date pattern. Text needs one of "@&<>!" and no digit character; everything else is a number
// pattern.
PatternKind classify(const QString &pattern)
{
    const std::vector<Piece> pieces = scanPattern(pattern);
    bool digits = false, text = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].literal)
            continue;
        const QChar c = pieces[i].text[0];
        const QChar next = i + 1 < pieces.size() && !pieces[i + 1].literal ? pieces[i + 1].text[0]
                                                                           : QChar();
        if (isDateLetter(c))
            return PatternKind::Date;
        if (c == u't' || c == u'T' || c == u'a' || c == u'A' || c == u'o' || c == u'O')
            return PatternKind::Date;  // ttttt, AM/PM, aaa, ooo: read in full below
        // "E" or "e" followed by a sign is a scientific exponent; without a sign it is the era
        // year of a date pattern.
        if ((c == u'e' || c == u'E') && next != u'+' && next != u'-')
            return PatternKind::Date;  // the year of the era
        if (c == u'0' || c == u'#' || c == u'.' || c == u'%' || c == u',' || c == u'e' || c == u'E')
            digits = true;
        if (c == u'@' || c == u'&' || c == u'<' || c == u'>' || c == u'!')
            text = true;
    }
    if (!digits && text)
        return PatternKind::Text;
    return PatternKind::Number;
}

// ---------------------------------------------------------------------
// Number patterns

enum class Tok { Literal, Zero, Hash, Point, Comma, Percent, Exponent };

struct NumToken {
    Tok kind;
    QString text;  // literal text; for Exponent "E+", "E-", "e+" or "e-"
};

std::vector<NumToken> numberTokens(const QString &section)
{
    std::vector<NumToken> tokens;
    const std::vector<Piece> pieces = scanPattern(section);
    // Only the first "." before an exponent becomes the decimal point and only one "E+"/"E-"
    // counts; later ones, and commas after the exponent, become literal text.
    bool point = false, exponent = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece &p = pieces[i];
        if (p.literal) {
            tokens.push_back({Tok::Literal, p.text});
            continue;
        }
        const QChar c = p.text[0];
        const QChar next = i + 1 < pieces.size() && !pieces[i + 1].literal ? pieces[i + 1].text[0]
                                                                           : QChar();
        if (c == u'0') {
            tokens.push_back({Tok::Zero, {}});
        } else if (c == u'#') {
            tokens.push_back({Tok::Hash, {}});
        } else if (c == u'.' && !point && !exponent) {
            point = true;
            tokens.push_back({Tok::Point, {}});
        } else if (c == u',' && !exponent) {
            tokens.push_back({Tok::Comma, {}});
        } else if (c == u'%') {
            tokens.push_back({Tok::Percent, {}});
        } else if ((c == u'E' || c == u'e') && (next == u'+' || next == u'-') && !exponent) {
            exponent = true;
            tokens.push_back({Tok::Exponent, QString(c) + next});
            // The sign piece is consumed with the letter and kept in text, so the exponent token
            // carries both.
            ++i;
        } else {
            tokens.push_back({Tok::Literal, p.text});
        }
    }
    return tokens;
}

bool isPlaceholder(Tok t) { return t == Tok::Zero || t == Tok::Hash; }

// Writes the whole-number digits into the placeholders of `tokens`
// (the tokens before the point). Extra digits go to the first placeholder.
QString placeWhole(const std::vector<NumToken> &tokens, const std::string &digits, bool grouping)
{
    // Placeholders are counted left to right as k and take powers of ten right to left: with four
    // placeholders the first stands for 10^3 and the last for 10^0.
    int placeholders = 0;
    for (const NumToken &t : tokens)
        placeholders += isPlaceholder(t.kind) ? 1 : 0;
    const int n = int(digits.size());
    QString out;
    auto put = [&](int power, Tok kind) {
        QChar ch;
        // A digit is written where the number has one; past its length a "0" placeholder writes a
        // zero and a "#" writes nothing.
        if (power < n)
            ch = QChar(digits[size_t(n - 1 - power)]);
        else if (kind == Tok::Zero)
            ch = u'0';
        else
            return;
        out += ch;
        // Grouping puts a comma after each digit whose power is a positive multiple of three. With
        // "#,##0" and digits "1234567" the first placeholder (power 3) also writes powers 6 to 4,
        // giving "1,234,567".
        if (grouping && power > 0 && power % 3 == 0)
            out += u',';
    };
    int k = 0;
    for (const NumToken &t : tokens) {
        if (t.kind == Tok::Literal) {
            out += t.text;
        } else if (t.kind == Tok::Percent) {
            out += u'%';
        } else if (isPlaceholder(t.kind)) {
            const int power = placeholders - 1 - k;
            // Only the leftmost placeholder takes the digits beyond the placeholders' reach, so
            // the number is never cut short.
            if (k == 0)
                for (int p = std::max(n - 1, power); p > power; --p)
                    put(p, Tok::Hash);
            put(power, t.kind);
            ++k;
        }
    }
    // A section without placeholders still writes the whole digits, after all its literals.
    if (placeholders == 0) {
        for (int p = n - 1; p >= 0; --p)
            put(p, Tok::Hash);
    }
    return out;
}

// Writes the fraction digits into the placeholders after the point; "#"
// places drop trailing zeros.
QString placeFraction(const std::vector<NumToken> &tokens, const std::string &fraction)
{
    // "#" places after the last non-zero fraction digit are skipped, but zeros between non-zero
    // digits stay: fraction "50" under "##" gives "5", and "05" gives "05".
    qsizetype lastNonZero = -1;
    for (size_t i = 0; i < fraction.size(); ++i)
        if (fraction[i] != '0')
            lastNonZero = qsizetype(i);
    QString out;
    qsizetype k = 0;
    for (const NumToken &t : tokens) {
        if (t.kind == Tok::Literal) {
            out += t.text;
        } else if (t.kind == Tok::Percent) {
            out += u'%';
        } else if (isPlaceholder(t.kind)) {
            // fraction holds one digit per placeholder, since the caller asks fixedDigits for that
            // many decimals; the '0' only covers a shorter string.
            const char d = size_t(k) < fraction.size() ? fraction[size_t(k)] : '0';
            if (t.kind == Tok::Zero || k <= lastNonZero)
                out += QChar(d);
            ++k;
        }
    }
    return out;
}

// Formats |value| with one number section (no sign handling).
QString formatNumberSection(double value, const QString &section)
{
    const std::vector<NumToken> tokens = numberTokens(section);
    // Zones: whole part, fraction part, exponent part.
    std::vector<NumToken> whole, fraction, exponentDigits, afterExponent;
    bool hasPoint = false;
    const NumToken *exponent = nullptr;
    int percents = 0;
    for (const NumToken &t : tokens) {
        // Each "%" anywhere in the section multiplies by 100, so "0%%" scales by 10,000.
        if (t.kind == Tok::Percent)
            ++percents;
        if (t.kind == Tok::Exponent) {
            exponent = &t;
            continue;
        }
        if (t.kind == Tok::Point) {
            hasPoint = true;
            continue;
        }
        if (exponent) {
            if (isPlaceholder(t.kind) && afterExponent.empty())
                exponentDigits.push_back(t);
            else
                afterExponent.push_back(t);
        } else if (hasPoint) {
            fraction.push_back(t);
        } else {
            whole.push_back(t);
        }
    }
    // Commas in the whole part: before a later placeholder they group
    // digits; the others scale the value down by a thousand each.
    bool grouping = false;
    int scale = 0;
    // For "#,##0," the first comma has a placeholder after it and turns on grouping, while the
    // last has placeholders only before it and divides by 1000, so 1234567 shows as "1,235". A
    // comma with no placeholder on either side does neither.
    for (size_t i = 0; i < whole.size(); ++i) {
        if (whole[i].kind != Tok::Comma)
            continue;
        bool placeholderAfter = false, placeholderBefore = false;
        for (size_t j = i + 1; j < whole.size(); ++j)
            placeholderAfter = placeholderAfter || isPlaceholder(whole[j].kind);
        for (size_t j = 0; j < i; ++j)
            placeholderBefore = placeholderBefore || isPlaceholder(whole[j].kind);
        if (placeholderAfter)
            grouping = true;
        else if (placeholderBefore)
            ++scale;
    }
    int decimals = 0;
    for (const NumToken &t : fraction)
        decimals += isPlaceholder(t.kind) ? 1 : 0;

    // The sign is handled by formatNumber; the section always works on the magnitude.
    double v = std::fabs(value);
    for (int i = 0; i < percents; ++i)
        v *= 100;
    for (int i = 0; i < scale; ++i)
        v /= 1000;
    // Too large to write in digits (1e307 as a percentage): "inf".
    if (!std::isfinite(v))
        return QString::number(v);

    QString out;
    if (!exponent) {
        const Digits d = fixedDigits(v, decimals);
        out = placeWhole(whole, d.whole, grouping);
        // A point with no fraction placeholders still writes the "." alone: "0." gives "12." for
        // 12.
        if (hasPoint)
            out += u'.' + placeFraction(fraction, d.fraction);
        return out;
    }

    // The first wholePlaces significant digits become the whole part and the power is what
    // remains: 12345 under "0.00E+00" has exponent 4, so power 4, whole "1", fraction "23", giving
    // "1.23E+04".
    int wholePlaces = 0;
    for (const NumToken &t : whole)
        wholePlaces += isPlaceholder(t.kind) ? 1 : 0;
    Digits d;
    int power = 0;
    if (v == 0) {
        d = fixedDigits(0, decimals);
    } else {
        std::string digits;
        int e = 0;
        significantDigits(v, digits, e);
        power = e + 1 - wholePlaces;
        d = roundDigits(digits, wholePlaces, decimals);
        if (int(d.whole.size()) > wholePlaces) {
            // Rounding carried into a new digit: 9.996 becomes 1.00 E+1.
            ++power;
            d = roundDigits("1", wholePlaces, decimals);
        }
    }
    out = placeWhole(whole, d.whole, grouping);
    if (hasPoint)
        out += u'.' + placeFraction(fraction, d.fraction);
    // The exponent letter keeps its written case; "+" is written only for "E+" or "e+", while a
    // negative power always shows "-".
    out += exponent->text[0];
    if (power < 0)
        out += u'-';
    else if (exponent->text[1] == u'+')
        out += u'+';
    const std::string powerDigits = std::to_string(std::abs(power));
    int minimum = 0;
    for (const NumToken &t : exponentDigits)
        minimum += t.kind == Tok::Zero ? 1 : 0;
    // Each "0" after the sign is a minimum digit of the power, padded with zeros, while "#" adds
    // no padding; with power 0 and no minimum no digits are written at all.
    if (int(powerDigits.size()) < minimum)
        out += QString(minimum - int(powerDigits.size()), u'0');
    if (!(power == 0 && minimum == 0))
        out += QString::fromStdString(powerDigits);
    for (const NumToken &t : afterExponent)
        out += t.kind == Tok::Literal ? t.text : t.kind == Tok::Percent ? QStringLiteral("%") : QString();
    return out;
}

QString formatNumber(double value, const QString &pattern)
{
    const QStringList sections = splitSections(pattern);
    const QString &positive = sections[0];
    // A negative section, or the zero section for exactly 0, gets the magnitude and no minus sign
    // of its own; sections past the third are never used. A negative value without a usable second
    // section gets "-" before the positive form.
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return formatNumberSection(value, sections[1]);
    if (value == 0 && sections.size() >= 3 && !sections[2].isEmpty())
        return formatNumberSection(value, sections[2]);
    const QString out = formatNumberSection(value, positive);
    return value < 0 ? u'-' + out : out;
}

// ---------------------------------------------------------------------
// Dates

struct DateTime {
    QDate date;
    int hour = 0, minute = 0, second = 0;
    bool hasDate = true;  // not the day 0 (1899/12/30)
    bool hasTime = true;  // not 0:00:00
};

DateTime fromSerial(double serial)
{
    const dates::Parts p = dates::partsOf(serial);
    DateTime dt;
    dt.date = QDate(p.year, p.month, p.day);
    dt.hour = p.hour;
    dt.minute = p.minute;
    dt.second = p.second;
    // Day 0 and midnight are the two cases generalDate leaves out.
    dt.hasDate = dt.date != QDate(1899, 12, 30);
    dt.hasTime = p.hour != 0 || p.minute != 0 || p.second != 0;
    return dt;
}

// The weekday tables are indexed by weekdayIndex, Sunday first; the month tables by month - 1.
const char16_t *const DayShort[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
const char16_t *const DayLong[] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday",
                                   u"Thursday", u"Friday", u"Saturday"};
const char16_t *const DayJapanese[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
const char16_t *const MonthShort[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                      u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
const char16_t *const MonthLong[] = {u"January", u"February", u"March", u"April",
                                     u"May", u"June", u"July", u"August",
                                     u"September", u"October", u"November", u"December"};

// start is the era's first day; the g, gg and ggg fields write letter, initial and name.
struct Era {
    QDate start;
    const char16_t *name;
    const char16_t *initial;
    const char16_t *letter;
};

const Era *eraOf(const QDate &date)
{
    // Eras are listed newest first, so the first start on or before the date is its era; a date
    // before the earliest start has none.
    static const Era eras[] = {
        {QDate(2019, 5, 1), u"令和", u"令", u"R"},
        {QDate(1989, 1, 8), u"平成", u"平", u"H"},
        {QDate(1926, 12, 25), u"昭和", u"昭", u"S"},
        {QDate(1912, 7, 30), u"大正", u"大", u"T"},
        {QDate(1868, 9, 8), u"明治", u"明", u"M"},
    };
    for (const Era &era : eras)
        if (date >= era.start)
            return &era;
    return nullptr;
}

// Sunday = 0.
int weekdayIndex(const QDate &date) { return date.dayOfWeek() % 7; }

// Pads to at least two digits; larger numbers are written whole.
QString two(int n) { return QString::number(n).rightJustified(2, u'0'); }

QString shortDate(const QDate &d)
{
    // The year is padded to four digits, month and day to two; longDate pads nothing.
    return QString::number(d.year()).rightJustified(4, u'0') + u'/' + two(d.month()) + u'/'
           + two(d.day());
}
QString longDate(const QDate &d)
{
    return QString::number(d.year()) + u'年' + QString::number(d.month()) + u'月'
           + QString::number(d.day()) + u'日';
}
QString longTime(const DateTime &dt)
{
    // The hour is never padded, while minute and second always are.
    return QString::number(dt.hour) + u':' + two(dt.minute) + u':' + two(dt.second);
}
QString generalDate(const DateTime &dt)
{
    // Day 0 shows the time alone and midnight the date alone, so serial 0 gives "0:00:00".
    if (!dt.hasDate)
        return longTime(dt);
    if (!dt.hasTime)
        return shortDate(dt.date);
    return shortDate(dt.date) + u' ' + longTime(dt);
}

enum class DTok {
    Literal, Day, DayOfYear, Weekday, WeekOfYear, Month, Minute, Quarter, Year, Hour, Second,
    AmPm, Era, EraYear, General, ShortDate, LongDate, LongTime, DayName, JapaneseDay,
    MonthName, JapaneseMonth,
};

struct DateToken {
    DTok kind;
    int width = 1;  // the number of pattern letters (1 or 2 for padding)
    QString text;   // literal text, or the AM/PM form as written
};

// The length of the run of letter `c` (any case) at `i`.
qsizetype runLength(const std::vector<Piece> &pieces, size_t i, QChar c)
{
    // A literal piece ends the run, so quoting splits a run of letters; c must be lower case, as
    // callers pass it.
    qsizetype n = 0;
    while (i + size_t(n) < pieces.size() && !pieces[i + size_t(n)].literal
           && pieces[i + size_t(n)].text[0].toLower() == c)
        ++n;
    return n;
}

// Reads "AM/PM", "am/pm", "A/P", "a/p" or "AMPM" at `i`.
qsizetype amPmLength(const std::vector<Piece> &pieces, size_t i, QString &written)
{
    auto spell = [&](qsizetype n) {
        QString s;
        for (qsizetype k = 0; k < n && i + size_t(k) < pieces.size(); ++k) {
            if (pieces[i + size_t(k)].literal)
                return QString();
            s += pieces[i + size_t(k)].text;
        }
        return s;
    };
    // The longest forms are tried first; letters compare without case, but written keeps their
    // case, which formatDate copies into the output.
    for (const qsizetype n : {5, 4, 3}) {
        const QString s = spell(n);
        if (s.size() != n)
            continue;
        const QString upper = s.toUpper();
        if ((n == 5 && upper == u"AM/PM") || (n == 3 && upper == u"A/P")
            || (n == 4 && upper == u"AMPM")) {
            written = s;
            return n;
        }
    }
    return 0;
}

std::vector<DateToken> dateTokens(const QString &section)
{
    std::vector<DateToken> tokens;
    const std::vector<Piece> pieces = scanPattern(section);
    // Adjacent literal text merges into one token, and the Month/Minute pass below looks past
    // literals to the nearest field.
    auto literal = [&](const QString &text) {
        if (!tokens.empty() && tokens.back().kind == DTok::Literal)
            tokens.back().text += text;
        else
            tokens.push_back({DTok::Literal, 1, text});
    };
    for (size_t i = 0; i < pieces.size();) {
        if (pieces[i].literal) {
            literal(pieces[i].text);
            ++i;
            continue;
        }
        const QChar c = pieces[i].text[0];
        const QChar lower = c.toLower();
        QString written;
        // AM/PM forms are read before the letter switch, so their "a", "m" and "p" are never taken
        // as weekday, month or other fields.
        if (const qsizetype n = amPmLength(pieces, i, written)) {
            tokens.push_back({DTok::AmPm, 1, written});
            i += size_t(n);
            continue;
        }
        const qsizetype run = runLength(pieces, i, lower);
        qsizetype used = 1;
        switch (lower.unicode()) {
        case u'd':
            // One or two "d"s give the day, three a short name, four a long name, five the short
            // date, six the long date; longer runs split, so seven "d"s read as a long date
            // followed by a day.
            used = std::min<qsizetype>(run, 6);
            tokens.push_back({used <= 2   ? DTok::Day
                              : used == 3 ? DTok::DayName
                              : used == 4 ? DTok::DayName
                              : used == 5 ? DTok::ShortDate
                                          : DTok::LongDate,
                              int(used), {}});
            break;
        case u'a':
        case u'o':
            // aaa/aaaa: Japanese weekday; ooo/oooo: Japanese month; shorter runs are text.
            if (run >= 3) {
                used = std::min<qsizetype>(run, 4);
                tokens.push_back({lower == u'a' ? DTok::JapaneseDay : DTok::JapaneseMonth, int(used), {}});
            } else {
                literal(pieces[i].text);
            }
            break;
        case u'w':
            used = std::min<qsizetype>(run, 2);
            tokens.push_back({used == 1 ? DTok::Weekday : DTok::WeekOfYear, int(used), {}});
            break;
        case u'm':
            used = std::min<qsizetype>(run, 4);
            tokens.push_back({used <= 2 ? DTok::Month : DTok::MonthName, int(used), {}});
            break;
        case u'q':
            tokens.push_back({DTok::Quarter, 1, {}});
            break;
        case u'y':
            // "yyy" reads as a two-digit year followed by a lone "y", which is the day of the
            // year.
            if (run >= 4) {
                used = 4;
                tokens.push_back({DTok::Year, 4, {}});
            } else if (run >= 2) {
                used = 2;
                tokens.push_back({DTok::Year, 2, {}});
            } else {
                tokens.push_back({DTok::DayOfYear, 1, {}});
            }
            break;
        case u'h':
            used = std::min<qsizetype>(run, 2);
            tokens.push_back({DTok::Hour, int(used), {}});
            break;
        case u'n':
            used = std::min<qsizetype>(run, 2);
            tokens.push_back({DTok::Minute, int(used), {}});
            break;
        case u's':
            used = std::min<qsizetype>(run, 2);
            tokens.push_back({DTok::Second, int(used), {}});
            break;
        case u'c':
            tokens.push_back({DTok::General, 1, {}});
            break;
        case u't':
            // Fewer than five "t"s are copied as text, repeating the first letter's case.
            if (run >= 5) {
                used = 5;
                tokens.push_back({DTok::LongTime, 1, {}});
            } else {
                used = run;
                literal(QString(run, c));
            }
            break;
        case u'g':
            used = std::min<qsizetype>(run, 3);
            tokens.push_back({DTok::Era, int(used), {}});
            break;
        case u'e':
            used = std::min<qsizetype>(run, 2);
            tokens.push_back({DTok::EraYear, int(used), {}});
            break;
        default:
            literal(pieces[i].text);
            break;
        }
        // run counts the current piece, so used is at least 1 in practice; the max keeps the loop
        // moving regardless.
        i += size_t(std::max<qsizetype>(used, 1));
    }
    // "m" right after an hour, or right before a second, is the minute.
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != DTok::Month)
            continue;
        const DateToken *before = nullptr;
        const DateToken *after = nullptr;
        for (size_t j = i; j-- > 0;)
            if (tokens[j].kind != DTok::Literal) {
                before = &tokens[j];
                break;
            }
        for (size_t j = i + 1; j < tokens.size(); ++j)
            if (tokens[j].kind != DTok::Literal) {
                after = &tokens[j];
                break;
            }
        if ((before && before->kind == DTok::Hour) || (after && after->kind == DTok::Second))
            tokens[i].kind = DTok::Minute;
    }
    return tokens;
}

// nullopt when the day lies outside the calendar.
std::optional<QString> formatDate(double serial, const QString &pattern)
{
    if (!std::isfinite(serial) || !dates::inRange(serial))
        return std::nullopt;
    const DateTime dt = fromSerial(serial);
    // Only the first section of a date pattern is used.
    const std::vector<DateToken> tokens = dateTokens(splitSections(pattern)[0]);
    // An AM/PM field anywhere puts every hour field on the 12-hour clock, where hour 0 shows 12
    // and 13 shows 1.
    bool twelveHour = false;
    for (const DateToken &t : tokens)
        twelveHour = twelveHour || t.kind == DTok::AmPm;
    // Width 2 pads to two digits; width 1 writes the number unpadded.
    auto number = [](int n, int width) { return width >= 2 ? two(n) : QString::number(n); };
    const QDate &d = dt.date;
    QString out;
    for (const DateToken &t : tokens) {
        switch (t.kind) {
        case DTok::Literal: out += t.text; break;
        case DTok::Day: out += number(d.day(), t.width); break;
        case DTok::DayOfYear: out += QString::number(d.dayOfYear()); break;
        case DTok::Weekday: out += QString::number(weekdayIndex(d) + 1); break;
        case DTok::WeekOfYear: {
            // Weeks start on Sunday and week 1 holds January 1: if January 1 is a Saturday (first
            // = 6), January 2 gives (1 + 6) / 7 + 1 = 2.
            const int first = weekdayIndex(QDate(d.year(), 1, 1));
            out += QString::number((d.dayOfYear() - 1 + first) / 7 + 1);
            break;
        }
        case DTok::Month: out += number(d.month(), t.width); break;
        case DTok::Minute: out += number(dt.minute, t.width); break;
        case DTok::Second: out += number(dt.second, t.width); break;
        // Months 1 to 3 give 1 and months 10 to 12 give 4.
        case DTok::Quarter: out += QString::number((d.month() - 1) / 3 + 1); break;
        case DTok::Year:
            // "yy" gives the year's last two digits, padded.
            out += t.width == 4 ? QString::number(d.year()).rightJustified(4, u'0')
                                : two(d.year() % 100);
            break;
        case DTok::Hour: {
            int h = dt.hour;
            if (twelveHour) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += number(h, t.width);
            break;
        }
        case DTok::AmPm: {
            const bool pm = dt.hour >= 12;
            const QString upper = t.text.toUpper();
            if (upper == u"AMPM") {
                out += pm ? QStringLiteral("午後") : QStringLiteral("午前");
            } else if (upper == u"A/P") {
                out += t.text[pm ? 2 : 0];
            } else {
                // "AM/PM" writes the first or last two letters as written, so "am/pm" gives "am"
                // or "pm"; "A/P" writes a single letter.
                out += pm ? t.text.mid(3, 2) : t.text.left(2);
            }
            break;
        }
        // A date before the earliest era writes nothing for this field.
        case DTok::Era:
            if (const Era *era = eraOf(d))
                out += QString::fromUtf16(t.width == 1 ? era->letter
                                          : t.width == 2 ? era->initial
                                                         : era->name);
            break;
        case DTok::EraYear:
            // The era's first calendar year counts as 1 and only calendar years are compared: 1989
            // before 平成's start falls in 昭和, giving 1989 − 1926 + 1 = 64. Before all eras the
            // plain year is written.
            if (const Era *era = eraOf(d))
                out += number(d.year() - era->start.year() + 1, t.width);
            else
                out += QString::number(d.year());
            break;
        case DTok::General: out += generalDate(dt); break;
        case DTok::ShortDate: out += shortDate(d); break;
        case DTok::LongDate: out += longDate(d); break;
        case DTok::LongTime: out += longTime(dt); break;
        case DTok::DayName:
            out += QString::fromUtf16(t.width == 3 ? DayShort[weekdayIndex(d)]
                                                   : DayLong[weekdayIndex(d)]);
            break;
        case DTok::JapaneseDay:
            out += QString::fromUtf16(DayJapanese[weekdayIndex(d)]);
            if (t.width == 4)
                out += QStringLiteral("曜日");
            break;
        case DTok::MonthName:
            out += QString::fromUtf16(t.width == 3 ? MonthShort[d.month() - 1]
                                                   : MonthLong[d.month() - 1]);
            break;
        case DTok::JapaneseMonth:
            // Three and four "o"s write the same month.
            out += QString::number(d.month()) + u'月';
            break;
        }
    }
    return out;
}

// ---------------------------------------------------------------------
// Text patterns

QString formatText(const QString &value, const QString &pattern)
{
    const QStringList sections = splitSections(pattern);
    // The second section applies only to an empty value; further sections are ignored.
    const QString section = value.isEmpty() && sections.size() >= 2 ? sections[1] : sections[0];
    const std::vector<Piece> pieces = scanPattern(section);
    QString v = value;
    bool leftToRight = false;
    int placeholders = 0;
    // The case flags change the whole value and are applied in pattern order, so the last of "<"
    // and ">" wins wherever it stands.
    for (const Piece &p : pieces) {
        if (p.literal)
            continue;
        const QChar c = p.text[0];
        if (c == u'<')
            v = v.toLower();
        else if (c == u'>')
            v = v.toUpper();
        else if (c == u'!')
            leftToRight = true;
        else if (c == u'@' || c == u'&')
            ++placeholders;
    }
    // extra counts the value's characters beyond the placeholders; they are never lost but written
    // beside the end placeholder.
    const qsizetype extra = std::max<qsizetype>(0, v.size() - placeholders);
    QString out;
    int k = 0;
    for (const Piece &p : pieces) {
        const QChar c = p.literal ? QChar() : p.text[0];
        if (p.literal || (c != u'@' && c != u'&' && c != u'<' && c != u'>' && c != u'!')) {
            out += p.text;
            continue;
        }
        if (c != u'@' && c != u'&')
            continue;
        // The character for placeholder k, counted from the right (or from
        // the left with "!").
        qsizetype index = leftToRight ? k : v.size() - placeholders + k;
        // With "abcdef" under "@@" the first four characters go before the first placeholder; with
        // "!@@" the rest follow the last one.
        if (!leftToRight && k == 0 && extra > 0)
            out += v.left(extra);
        if (index >= 0 && index < v.size())
            out += v[index];
        else if (c == u'@')
            out += u' ';
        if (leftToRight && k == placeholders - 1 && extra > 0)
            out += v.mid(placeholders);
        ++k;
    }
    // A pattern with no placeholders appends the value after its text.
    if (placeholders == 0)
        out += v;
    return out;
}

// ---------------------------------------------------------------------
// Named formats

QString yesNo(double v, const char16_t *yes, const char16_t *no)
{
    return QString::fromUtf16(v != 0 ? yes : no);
}

std::optional<double> valueAsNumber(const QString &value)
{
    // Text that reads as a number is taken as it is; otherwise it is tried as a date, with the
    // current year passed along.
    if (const auto n = parseNumericText(value))
        return n;
    return dates::parseDate(value, wallClock().now().date().year());
}

// The result of a named format, or nullopt when `name` is no format name.
std::optional<QString> namedFormat(const QString &value, const QString &name)
{
    // Names compare without case or surrounding spaces.
    const QString key = name.trimmed().toLower();
    static const QHash<QString, QString> numberPatterns = {
        {QStringLiteral("fixed"), QStringLiteral("0.00")},
        {QStringLiteral("standard"), QStringLiteral("#,##0.00")},
        {QStringLiteral("percent"), QStringLiteral("0.00%")},
        {QStringLiteral("scientific"), QStringLiteral("0.00E+00")},
    };
    static const QHash<QString, QString> datePatterns = {
        {QStringLiteral("long date"), QStringLiteral("dddddd")},
        {QStringLiteral("medium date"), QStringLiteral("yy/mm/dd")},
        {QStringLiteral("short date"), QStringLiteral("ddddd")},
        {QStringLiteral("long time"), QStringLiteral("ttttt")},
        {QStringLiteral("medium time"), QStringLiteral("hh:mm AMPM")},
        {QStringLiteral("short time"), QStringLiteral("hh:mm")},
        {QStringLiteral("general date"), QStringLiteral("c")},
    };
    const bool known = numberPatterns.contains(key) || datePatterns.contains(key)
                       || key == u"general number" || key == u"currency" || key == u"yes/no"
                       || key == u"true/false" || key == u"on/off";
    // An unknown name returns nullopt so that formatValue reads the text as a pattern instead.
    if (!known)
        return std::nullopt;
    const std::optional<double> v = valueAsNumber(value);
    // A known name on text that is neither number nor date returns the text unchanged, as does a
    // date outside the calendar.
    if (!v)
        return value;
    if (datePatterns.contains(key))
        return formatDate(*v, datePatterns.value(key)).value_or(value);
    if (numberPatterns.contains(key))
        return formatNumber(*v, numberPatterns.value(key));
    if (key == u"general number")
        return numberToText(*v);
    if (key == u"currency")
        return formatCurrency(*v);
    if (key == u"yes/no")
        return yesNo(*v, u"Yes", u"No");
    if (key == u"true/false")
        return yesNo(*v, u"True", u"False");
    // "on/off" is the only known name left at this point.
    return yesNo(*v, u"On", u"Off");
}

}  // namespace

QString formatPercent(double value)
{
    // 0.1234 gives "12.34%", and -1234.5 gives "-123,450.00%".
    return formatNumber(value, QStringLiteral("#,##0.00%"));
}

QString formatCurrency(double value)
{
    // formatNumberSection works on the magnitude, so the minus goes before the yen sign: -1234.5
    // rounds half away to "-¥1,235".
    const QString amount = formatNumberSection(value, QStringLiteral("#,##0"));
    return (value < 0 ? QStringLiteral("-¥") : QStringLiteral("¥")) + amount;
}

QString formatValue(const QString &value, const QString &pattern)
{
    // An empty pattern leaves the value as it is.
    if (pattern.isEmpty())
        return value;
    // Named formats are tried before the text is read as a pattern.
    if (const std::optional<QString> named = namedFormat(value, pattern))
        return *named;
    switch (classify(pattern)) {
    case PatternKind::Text:
        // Text patterns take the value as text, with no conversion.
        return formatText(value, pattern);
    case PatternKind::Date: {
        const std::optional<double> v = valueAsNumber(value);
        // Under date and number patterns, a value that is neither number nor date passes through
        // unchanged.
        return v ? formatDate(*v, pattern).value_or(value) : value;
    }
    case PatternKind::Number: {
        const std::optional<double> v = valueAsNumber(value);
        return v ? formatNumber(*v, pattern) : value;
    }
    }
    return value;
}

}  // namespace orvel
