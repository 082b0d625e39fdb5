// Date serials: calendar arithmetic on a linear count of seconds since
// 1899-12-30 0:00, the date-text reader, the written forms and intervals.
#include "date_serial.h"

#include "number_text.h"

#include <cmath>
#include <ctime>
#include <vector>

namespace orvel {

// --- the clock -----------------------------------------------------------

qint64 systemMillisecondsSinceBoot()
{
    // Boot-relative milliseconds from CLOCK_BOOTTIME, which on Linux keeps counting while the
    // system is suspended; a failing call yields 0 rather than an error.
    timespec ts{};
    if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0)
        return 0;
    // Seconds are scaled to milliseconds and the nanoseconds truncated, so 2 s plus 999999999 ns
    // gives 2999.
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

namespace {

// The default clock: wall time from Qt's local current date-time, boot time from
// systemMillisecondsSinceBoot.
class SystemClock : public WallClock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 millisecondsSinceBoot() const override { return systemMillisecondsSinceBoot(); }
};

const SystemClock systemClock;
// The clock set by setWallClock; while it is null, wallClock answers with the system clock.
const WallClock *installedClock = nullptr;

}  // namespace

const WallClock &wallClock()
{
    return installedClock ? *installedClock : systemClock;
}

void setWallClock(const WallClock *clock)
{
    // Only the pointer is kept, so the installed clock must outlive every later call of wallClock;
    // passing null goes back to the system clock.
    installedClock = clock;
}

namespace dates {

namespace {

constexpr qint64 SecondsPerDay = 86400;
constexpr qint64 EpochDays = -25569;  // 1899-12-30 counted from 1970-01-01

// Division rounded toward negative infinity, which C++ '/' does not do: -1 / 86400 is 0, then
// lowered to -1 because the remainder is nonzero and the signs differ. Every split of a linear
// count into day and seconds relies on this, so times before the epoch keep a seconds part from 0
// to 86399.
qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Days from 1970-01-01 of a proleptic Gregorian date.
qint64 daysFromCivil(qint64 y, qint64 m, qint64 d)
{
    // Years are counted from March so the leap day falls at the end of each year, which puts
    // January and February in the year before. Each 400-year era holds 146097 days, and the last
    // constant makes 1970-01-01 come out as 0: year 1969, era 4, yoe 369 and doy 306 give doe
    // 135080, and 584388 + 135080 = 719468.
    y -= m <= 2;
    const qint64 era = floorDiv(y, 400);
    const qint64 yoe = y - era * 400;
    // Day of the March-based year: for March the month term is (153*0+2)/5 = 0, for January it is
    // (153*10+2)/5 = 306.
    const qint64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const qint64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(qint64 z, int &year, int &month, int &day)
{
    // The inverse of daysFromCivil: the count is shifted to March-based eras, split into era and
    // day of era, then year of era, day of year and month are recovered; mp counts months from
    // March, so 0 is March and 10 is January.
    z += 719468;
    const qint64 era = floorDiv(z, 146097);
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted in the previous March-based year, so they move one year
    // forward here.
    year = int(yoe + era * 400 + (month <= 2));
}

bool isLeap(qint64 y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(qint64 y, int m)
{
    static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12; the table has no other entries.
    return m == 2 && isLeap(y) ? 29 : lengths[m - 1];
}

// Serial day number of a date that is already in range.
qint64 dayNumber(qint64 y, qint64 m, qint64 d)
{
    // Serial day 0 is 1899-12-30, so 1970-01-01 becomes serial day 25569.
    return daysFromCivil(y, m, d) - EpochDays;
}

// A serial as seconds since the epoch: the integer part is the day, the
// fraction (taken without its sign) the time of day.
qint64 toLinear(double serial)
{
    // Example: -1.25 gives day -1 and fraction 0.25, so -86400 + 21600 = -64800. Because the day
    // is truncated, -0.25 and 0.25 both give 21600.
    const double day = std::trunc(serial);
    const double fraction = std::fabs(serial - day);
    return qint64(day) * SecondsPerDay + std::llround(fraction * SecondsPerDay);
}

double fromLinear(qint64 linear)
{
    // Reverses toLinear: -64800 floors to day -1 with 21600 seconds left, a fraction of 0.25, and
    // a negative day subtracts it, giving -1.25 again.
    const qint64 day = floorDiv(linear, SecondsPerDay);
    const double fraction = double(linear - day * SecondsPerDay) / SecondsPerDay;
    return day >= 0 ? double(day) + fraction : double(day) - fraction;
}

// The upper bound is the last second of serial day 2958465, matching the exclusive 2958466.0 of
// inRange.
constexpr qint64 MinLinear = qint64(MinSerial) * SecondsPerDay;
constexpr qint64 MaxLinear = (qint64(2958465) + 1) * SecondsPerDay - 1;

std::optional<double> checked(qint64 linear)
{
    // Both bounds are inclusive; a count outside them has no serial.
    if (linear < MinLinear || linear > MaxLinear)
        return std::nullopt;
    return fromLinear(linear);
}

QString pad2(int value)
{
    return QString::number(value).rightJustified(2, u'0');
}

}  // namespace

bool inRange(double serial)
{
    // NaN and infinities are refused before the range test.
    return std::isfinite(serial) && serial >= MinSerial && serial < 2958466.0;
}

std::optional<double> fromDate(int year, int month, int day)
{
    qint64 y = year;
    // Years 0 to 29 become 2000 to 2029 and 30 to 99 become 1930 to 1999; any other year is taken
    // as written.
    if (y >= 0 && y <= 29)
        y += 2000;
    else if (y >= 30 && y <= 99)
        y += 1900;
    // Month overflow carries into the year: 2020 with month 13 gives 24252 months, so year 2021
    // and month 1; month 0 gives December of the year before.
    const qint64 months = y * 12 + (month - 1);
    const qint64 normalYear = floorDiv(months, 12);
    const qint64 normalMonth = months - normalYear * 12 + 1;
    // This bound keeps the day arithmetic small; the serial range itself is enforced by checked.
    if (normalYear < 0 || normalYear > 20000)
        return std::nullopt;
    // Day overflow is left to the day count: day 32 of January lands on February 1, and day 0 on
    // the last day of the month before.
    const qint64 days = dayNumber(normalYear, normalMonth, 1) + day - 1;
    return checked(days * SecondsPerDay);
}

double fromTime(int hour, int minute, int second)
{
    // No range check: fromTime(6, 0, 0) is 0.25, and 30 hours gives 1.25, past one day.
    return double(qint64(hour) * 3600 + qint64(minute) * 60 + second) / SecondsPerDay;
}

std::optional<double> combine(double date, double time)
{
    // Limiting the time to 1e7 days keeps its product with 86400 well inside qint64 before
    // rounding.
    if (!inRange(date) || !std::isfinite(time) || std::fabs(time) > 1e7)
        return std::nullopt;
    return checked(toLinear(date) + std::llround(time * SecondsPerDay));
}

Parts partsOf(double serial)
{
    // floorDiv keeps the seconds within 0 to 86399 for negative counts, and the day is moved by
    // EpochDays onto the 1970-based count that civilFromDays expects.
    const qint64 linear = toLinear(serial);
    const qint64 day = floorDiv(linear, SecondsPerDay);
    const qint64 seconds = linear - day * SecondsPerDay;
    Parts parts;
    civilFromDays(day + EpochDays, parts.year, parts.month, parts.day);
    parts.hour = int(seconds / 3600);
    parts.minute = int(seconds / 60 % 60);
    parts.second = int(seconds % 60);
    return parts;
}

double serialOf(const Parts &p)
{
    // The parts are not checked; a day past the end of its month carries into the next month
    // through daysFromCivil.
    const qint64 day = dayNumber(p.year, p.month, p.day);
    return fromLinear(day * SecondsPerDay + qint64(p.hour) * 3600 + p.minute * 60 + p.second);
}

int weekdayOf(double serial)
{
    const qint64 day = floorDiv(toLinear(serial), SecondsPerDay);
    // Serial day 0 maps to 7 (Saturday) and day 1 to 1 (Sunday), the index weekdayName expects;
    // floorDiv keeps negative days within 1 to 7 too.
    return int(day + 6 - floorDiv(day + 6, 7) * 7) + 1;  // day 0 was a Saturday
}

QString weekdayName(int weekday)
{
    static const char16_t *const names[] = {u"日曜日", u"月曜日", u"火曜日", u"水曜日",
                                            u"木曜日", u"金曜日", u"土曜日"};
    if (weekday < 1 || weekday > 7)
        return {};
    return QString::fromUtf16(names[weekday - 1]);
}

double fromDateTime(const QDateTime &time)
{
    // Only whole seconds are carried over; milliseconds of the QDateTime are dropped.
    const QDate d = time.date();
    const QTime t = time.time();
    Parts parts{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
    return serialOf(parts);
}

QString dateText(double serial)
{
    const Parts p = partsOf(serial);
    // The year is zero-padded to four digits and month and day to two, as in 2003/01/02.
    return QString::number(p.year).rightJustified(4, u'0') + u'/' + pad2(p.month) + u'/'
           + pad2(p.day);
}

QString timeText(double serial)
{
    const Parts p = partsOf(serial);
    // The hour is not padded: serial 1.25 gives 6:00:00.
    return QString::number(p.hour) + u':' + pad2(p.minute) + u':' + pad2(p.second);
}

QString dateTimeText(double serial)
{
    const qint64 linear = toLinear(serial);
    const qint64 day = floorDiv(linear, SecondsPerDay);
    const bool hasTime = linear != day * SecondsPerDay;
    // Day 0 carries no date, so 0.5 is written 12:00:00; a whole day is written without a time,
    // and 1.5 gives 1899/12/31 12:00:00.
    if (day == 0)
        return timeText(serial);
    if (!hasTime)
        return dateText(serial);
    return dateText(serial) + u' ' + timeText(serial);
}

// --- reading date texts -------------------------------------------------------

namespace {

// One piece of a date text; takeTime sets `used` on every token it consumes, so takeDate passes
// over them.
struct Token {
    enum Kind { Number, Word, Separator } kind;
    QString text;      // words: lower case; separators: the character
    qint64 value = 0;  // numbers
    int digits = 0;    // numbers
    bool used = false;
};

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

std::optional<std::vector<Token>> tokenize(const QString &text)
{
    static const QStringList markers = {
        QStringLiteral("明治"), QStringLiteral("大正"), QStringLiteral("昭和"),
        QStringLiteral("平成"), QStringLiteral("令和"), QStringLiteral("午前"),
        QStringLiteral("午後"), QStringLiteral("年"),   QStringLiteral("月"),
        QStringLiteral("日"),   QStringLiteral("時"),   QStringLiteral("分"),
        QStringLiteral("秒"),
    };
    std::vector<Token> tokens;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        // Only ASCII digits start a number; any other digit falls to the marker search below and
        // fails the text.
        if (c.isDigit() && c.unicode() < 128) {
            Token t{Token::Number, {}};
            while (i < n && text[i].unicode() >= u'0' && text[i].unicode() <= u'9') {
                if (t.digits < 9)
                    t.value = t.value * 10 + (text[i].unicode() - u'0');
                ++t.digits;
                ++i;
            }
            // Ten or more digits fail the whole text, so value never holds more than nine digits.
            if (t.digits > 9)
                return std::nullopt;
            tokens.push_back(t);
        } else if (isAsciiLetter(c)) {
            Token t{Token::Word, {}};
            while (i < n && isAsciiLetter(text[i]))
                t.text += text[i++].toLower();
            tokens.push_back(t);
        } else if (c == u' ' || c == u'\t') {
            // A run of spaces and tabs becomes one space separator, which takeTime skips between
            // 時, 分 and 秒.
            while (i < n && (text[i] == u' ' || text[i] == u'\t'))
                ++i;
            tokens.push_back({Token::Separator, QStringLiteral(" ")});
        } else if (c == u'/' || c == u'-' || c == u'.' || c == u':' || c == u',') {
            tokens.push_back({Token::Separator, QString(c)});
            ++i;
        } else if (c == u'元') {
            // 元 reads as the number 1, as in the first year of an era.
            Token t{Token::Number, {}};
            t.value = 1, t.digits = 1;
            tokens.push_back(t);
            ++i;
        } else {
            // A character that is no digit, letter, blank, listed separator or marker fails the
            // whole text.
            bool matched = false;
            for (const QString &marker : markers) {
                if (QStringView(text).mid(i).startsWith(marker)) {
                    tokens.push_back({Token::Word, marker});
                    i += marker.size();
                    matched = true;
                    break;
                }
            }
            if (!matched)
                return std::nullopt;
        }
    }
    return tokens;
}

int monthOfName(const QString &word)
{
    static const char *const names[] = {"january", "february", "march",     "april",
                                        "may",     "june",     "july",      "august",
                                        "september", "october", "november", "december"};
    // A name needs at least three letters and matches as a prefix: "sep" gives 9 and "mar" gives
    // 3, while "ma" gives 0.
    if (word.size() < 3)
        return 0;
    for (int m = 0; m < 12; ++m) {
        if (QLatin1String(names[m]).startsWith(word))
            return m + 1;
    }
    return 0;
}

bool isWeekdayName(const QString &word)
{
    static const char *const names[] = {"sunday",   "monday", "tuesday", "wednesday",
                                        "thursday", "friday", "saturday"};
    // Weekday names follow the same three-letter prefix rule; takeDate accepts them and then
    // ignores them.
    if (word.size() < 3)
        return false;
    for (const char *name : names) {
        if (QLatin1String(name).startsWith(word))
            return true;
    }
    return false;
}

// The first year of an era, by its name or its initial.
int eraBase(const QString &word)
{
    // Returning the first year lets takeDate use base + n - 1: 平成15 gives 1989 + 14 = 2003, and 元
    // gives the base year itself.
    if (word == u"明治" || word == u"m")
        return 1868;
    if (word == u"大正" || word == u"t")
        return 1912;
    if (word == u"昭和" || word == u"s")
        return 1926;
    if (word == u"平成" || word == u"h")
        return 1989;
    if (word == u"令和" || word == u"r")
        return 2019;
    return 0;
}

bool isNumber(const std::vector<Token> &t, size_t i)
{
    return i < t.size() && t[i].kind == Token::Number && !t[i].used;
}
bool isWord(const std::vector<Token> &t, size_t i, const char16_t *word)
{
    return i < t.size() && t[i].kind == Token::Word && !t[i].used && t[i].text == word;
}
bool isSeparator(const std::vector<Token> &t, size_t i, char16_t c)
{
    // Unlike numbers and words, separators match whether or not they are marked used.
    return i < t.size() && t[i].kind == Token::Separator && t[i].text[0] == c;
}

struct TimeOfDay {
    bool present = false;
    qint64 hour = 0, minute = 0, second = 0;
    int meridiem = 0;  // 1 before noon, 2 after
};

// Finds and marks the time of day: h:mm[:ss[.fff]], h時[m分[s秒]] and the
// before/after-noon words. False when the text holds two times.
bool takeTime(std::vector<Token> &t, TimeOfDay &time)
{
    // One pass in token order: a number followed by ':' and a number, or by 時, starts a time, and
    // a second such start fails the text.
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].used)
            continue;
        if (t[i].kind == Token::Word) {
            const QString &w = t[i].text;
            // Japanese words, English am/pm and their one-letter forms; a second meridiem word
            // fails the text.
            const int meridiem = (w == u"午前" || w == u"am" || w == u"a") ? 1
                                 : (w == u"午後" || w == u"pm" || w == u"p") ? 2
                                                                             : 0;
            if (meridiem) {
                if (time.meridiem)
                    return false;
                time.meridiem = meridiem;
                t[i].used = true;
            }
            continue;
        }
        if (!isNumber(t, i))
            continue;
        if (isSeparator(t, i + 1, u':') && isNumber(t, i + 2)) {
            if (time.present)
                return false;
            time.present = true;
            time.hour = t[i].value;
            time.minute = t[i + 2].value;
            t[i].used = t[i + 1].used = t[i + 2].used = true;
            // Seconds are optional after h:mm; a fraction after them is consumed but not kept, so
            // 3:04:05.678 reads as 3:04:05.
            size_t k = i + 3;
            if (isSeparator(t, k, u':') && isNumber(t, k + 1)) {
                time.second = t[k + 1].value;
                t[k].used = t[k + 1].used = true;
                k += 2;
                if (isSeparator(t, k, u'.') && isNumber(t, k + 1))
                    t[k].used = t[k + 1].used = true;  // fractions of a second
            }
        } else if (isWord(t, i + 1, u"時")) {
            if (time.present)
                return false;
            time.present = true;
            time.hour = t[i].value;
            t[i].used = t[i + 1].used = true;
            size_t k = i + 2;
            // Blanks between 時, 分 and 秒 are skipped without being marked; takeDate passes over
            // separators anyway.
            while (k < t.size() && t[k].kind == Token::Separator && t[k].text == u" ")
                ++k;
            if (isNumber(t, k) && isWord(t, k + 1, u"分")) {
                time.minute = t[k].value;
                t[k].used = t[k + 1].used = true;
                k += 2;
                while (k < t.size() && t[k].kind == Token::Separator && t[k].text == u" ")
                    ++k;
                if (isNumber(t, k) && isWord(t, k + 1, u"秒")) {
                    time.second = t[k].value;
                    t[k].used = t[k + 1].used = true;
                }
            }
        }
    }
    return true;
}

std::optional<qint64> timeSeconds(const TimeOfDay &time)
{
    qint64 hour = time.hour;
    if (time.meridiem) {
        // With a meridiem, 12 counts as 0 before noon and 12 after: 午後3時 gives 15 h, 12 am gives
        // 0, and hours above 12 fail.
        if (hour > 12)
            return std::nullopt;
        if (hour == 12)
            hour = 0;
        if (time.meridiem == 2)
            hour += 12;
    }
    // Hours run 0 to 23, so 24:00 fails.
    if (hour > 23 || time.minute > 59 || time.second > 59)
        return std::nullopt;
    return hour * 3600 + time.minute * 60 + time.second;
}

struct NumberPiece {
    qint64 value;
    int digits;
};

bool looksLikeYear(const NumberPiece &p)
{
    // Three or more digits, or a value above 31, marks a year: "05" is not one, "2003" and "45"
    // are.
    return p.digits >= 3 || p.value > 31;
}

qint64 fullYear(const NumberPiece &p)
{
    // Two-digit years below 30 fall in the 2000s (5 gives 2005), other two-digit ones in the 1900s
    // (45 gives 1945); longer ones stay as written, so "099" is 99 and then fails validDate.
    if (p.digits <= 2 && p.value < 30)
        return 2000 + p.value;
    if (p.digits <= 2)
        return 1900 + p.value;
    return p.value;
}

bool validDate(qint64 y, qint64 m, qint64 d)
{
    // Only years 100 to 9999, with each month's true length, February 29 in leap years.
    return y >= 100 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= daysInMonth(y, int(m));
}

// Reads the date from the tokens the time left over. Sets `found` when the
// text names a date at all.
bool takeDate(std::vector<Token> &t, int currentYear, bool &found, qint64 &day)
{
    qint64 year = -1, month = -1, dayOfMonth = -1;
    int era = 0;
    int monthName = 0;
    std::vector<NumberPiece> plain;
    bool marked = false;  // 年, 月 or 日 present
    // First pass: era words, month names and numbers marked by 年, 月 or 日 are taken at once; other
    // numbers are kept in order as plain pieces for the rules below.
    for (size_t i = 0; i < t.size(); ++i) {
        Token &tok = t[i];
        if (tok.used || tok.kind == Token::Separator)
            continue;
        if (tok.kind == Token::Word) {
            // An era word takes the next unused number as its year only while no era or year is
            // set; since "t" is also an era initial, a "T" before an unused number is read as the
            // 大正 era.
            if (const int base = eraBase(tok.text); base && isNumber(t, i + 1) && !era
                                                    && year < 0) {
                era = base;
                year = base + t[i + 1].value - 1;
                t[i + 1].used = true;
                if (isWord(t, i + 2, u"年"))
                    t[i + 2].used = true, marked = true;
                ++i;
                continue;
            }
            if (const int m = monthOfName(tok.text); m && !monthName) {
                monthName = m;
                continue;
            }
            if (isWeekdayName(tok.text))
                continue;
            // The "T" between the date and the time of 2003-01-02T03:04:05.
            if (tok.text == u"t" && i + 1 < t.size() && t[i + 1].used)
                continue;
            // Any other word, such as an era initial with no number after it, fails the text.
            return false;
        }
        // A number, perhaps marked by 年, 月 or 日.
        if (isWord(t, i + 1, u"年")) {
            // Each of 年, 月 and 日 may appear once; a repeat fails the text.
            if (year >= 0)
                return false;
            year = fullYear({tok.value, tok.digits});
            marked = true;
            t[++i].used = true;
        } else if (isWord(t, i + 1, u"月")) {
            if (month >= 0)
                return false;
            month = tok.value;
            marked = true;
            t[++i].used = true;
        } else if (isWord(t, i + 1, u"日")) {
            if (dayOfMonth >= 0)
                return false;
            dayOfMonth = tok.value;
            marked = true;
            t[++i].used = true;
        } else {
            plain.push_back({tok.value, tok.digits});
        }
    }

    // With 年/月/日 marks, plain numbers and month names fail; a missing year is currentYear, a
    // missing month is 1 unless a day is given (5日 alone fails), and a missing day is 1, so 3月
    // gives March 1 of currentYear.
    if (marked && !era) {
        if (!plain.empty() || monthName)
            return false;
        if (year < 0)
            year = currentYear;
        if (month < 0) {
            if (dayOfMonth >= 0)
                return false;
            month = 1;
        }
        if (dayOfMonth < 0)
            dayOfMonth = 1;
    } else if (era) {
        // 平成15年1月2日, H15.1.2
        if (monthName)
            return false;
        // An era date fills month, then day, from the plain numbers: H15.1.2 gives year 2003,
        // month 1, day 2; a third plain number fails.
        for (const NumberPiece &p : plain) {
            if (month < 0)
                month = p.value;
            else if (dayOfMonth < 0)
                dayOfMonth = p.value;
            else
                return false;
        }
        if (month < 0)
            month = 1;
        if (dayOfMonth < 0)
            dayOfMonth = 1;
    } else if (monthName) {
        month = monthName;
        // With a month name, one number is a year (March 2003 gives March 1) or else a day of
        // currentYear; of two numbers the one that looks like a year is the year, so Jan 2 2003
        // gives year 2003, day 2.
        if (plain.size() == 1) {
            if (looksLikeYear(plain[0]))
                year = fullYear(plain[0]), dayOfMonth = 1;
            else
                year = currentYear, dayOfMonth = plain[0].value;
        } else if (plain.size() == 2) {
            const bool yearFirst = looksLikeYear(plain[0]);
            year = fullYear(plain[yearFirst ? 0 : 1]);
            dayOfMonth = plain[yearFirst ? 1 : 0].value;
        } else {
            return false;
        }
    } else if (plain.size() == 2) {
        // Two numbers: one that looks like a year takes the year with day 1 (2003/1 gives January
        // 1); otherwise month/day in currentYear, swapped when only the swapped order is valid, so
        // 13/2 becomes February 13.
        const NumberPiece &a = plain[0], &b = plain[1];
        if (looksLikeYear(a)) {
            year = fullYear(a), month = b.value, dayOfMonth = 1;
        } else if (looksLikeYear(b)) {
            month = a.value, year = fullYear(b), dayOfMonth = 1;
        } else {
            year = currentYear, month = a.value, dayOfMonth = b.value;
            if (!validDate(year, month, dayOfMonth) && validDate(year, b.value, a.value))
                std::swap(month, dayOfMonth);
        }
    } else if (plain.size() == 3) {
        const NumberPiece &a = plain[0], &b = plain[1], &c = plain[2];
        // Month-day-year only when the last number alone looks like a year, with the same swap
        // (13/1/2003 becomes January 13); all else is year-month-day, so 1/2/3 reads as
        // 2001-02-03.
        if (!looksLikeYear(a) && looksLikeYear(c)) {
            month = a.value, dayOfMonth = b.value, year = fullYear(c);
            if (!validDate(year, month, dayOfMonth) && validDate(year, b.value, a.value))
                std::swap(month, dayOfMonth);
        } else {
            year = fullYear(a), month = b.value, dayOfMonth = c.value;
        }
    } else if (plain.empty()) {
        // `found` stays false; parseDate then requires a time.
        return true;  // no date in the text
    } else {
        return false;
    }
    if (!validDate(year, month, dayOfMonth))
        return false;
    found = true;
    day = dayNumber(year, month, dayOfMonth);
    return true;
}

}  // namespace

std::optional<double> parseDate(const QString &text, int currentYear)
{
    const QString narrow = narrowAscii(text).trimmed();
    if (narrow.isEmpty())
        return std::nullopt;
    auto tokens = tokenize(narrow);
    if (!tokens)
        return std::nullopt;
    TimeOfDay time;
    // The time is read first so its numbers are marked used and the date reader sees only what
    // remains.
    if (!takeTime(*tokens, time))
        return std::nullopt;
    bool dateFound = false;
    qint64 day = 0;
    if (!takeDate(*tokens, currentYear, dateFound, day))
        return std::nullopt;
    // The text must name a date or a time; a time alone keeps day 0, so the serial is only the
    // fraction of a day.
    if (!dateFound && !time.present)
        return std::nullopt;
    // A meridiem word without any time fails.
    if (time.meridiem && !time.present)
        return std::nullopt;
    qint64 seconds = 0;
    if (time.present) {
        const auto s = timeSeconds(time);
        if (!s)
            return std::nullopt;
        seconds = *s;
    }
    return checked(day * SecondsPerDay + seconds);
}

// --- intervals ---------------------------------------------------------------

std::optional<double> addInterval(const QString &code, double amount, double serial)
{
    // Amounts beyond 1e12 are refused so multiplying them by 86400 stays inside qint64.
    if (!inRange(serial) || !std::isfinite(amount) || std::fabs(amount) > 1e12)
        return std::nullopt;
    // The amount is truncated toward zero: 1.9 adds one unit and -1.9 subtracts one.
    const qint64 n = qint64(std::trunc(amount));
    qint64 months = 0;
    qint64 seconds = 0;
    // "y", "d" and "w" all add whole days; only "ww" adds weeks.
    if (code == u"yyyy")
        months = n * 12;
    else if (code == u"q")
        months = n * 3;
    else if (code == u"m")
        months = n;
    else if (code == u"y" || code == u"d" || code == u"w")
        seconds = n * SecondsPerDay;
    else if (code == u"ww")
        seconds = n * 7 * SecondsPerDay;
    else if (code == u"h")
        seconds = n * 3600;
    else if (code == u"n")
        seconds = n * 60;
    else if (code == u"s")
        seconds = n;
    else
        return std::nullopt;

    const qint64 linear = toLinear(serial);
    // Second-based codes add straight to the linear count.
    if (months == 0)
        return checked(linear + seconds);
    const Parts p = partsOf(serial);
    // Months are added on a year*12 + month count: January 31 plus one "m" gives February 28 or
    // 29, the day clamped to the new month's length.
    const qint64 total = qint64(p.year) * 12 + (p.month - 1) + months;
    const qint64 year = floorDiv(total, 12);
    const int month = int(total - year * 12 + 1);
    if (year < 100 || year > 9999)
        return std::nullopt;
    const int dayOfMonth = std::min(p.day, daysInMonth(year, month));
    // The time of day comes from the linear count by floor division, so it stays within 0 to 86399
    // and is kept unchanged.
    const qint64 timeOfDay = linear - floorDiv(linear, SecondsPerDay) * SecondsPerDay;
    return checked(dayNumber(year, month, dayOfMonth) * SecondsPerDay + timeOfDay);
}

std::optional<qint64> intervalDifference(const QString &code, double first, double second)
{
    if (!inRange(first) || !inRange(second))
        return std::nullopt;
    const qint64 a = toLinear(first), b = toLinear(second);
    const Parts pa = partsOf(first), pb = partsOf(second);
    const qint64 dayA = floorDiv(a, SecondsPerDay), dayB = floorDiv(b, SecondsPerDay);
    // Calendar codes count boundaries crossed, not spans elapsed: 2003-12-31 to 2004-01-01 is 1
    // for "yyyy", "q" and "m" alike.
    if (code == u"yyyy")
        return qint64(pb.year) - pa.year;
    if (code == u"q")
        return (qint64(pb.year) * 4 + (pb.month - 1) / 3) - (qint64(pa.year) * 4 + (pa.month - 1) / 3);
    if (code == u"m")
        return (qint64(pb.year) * 12 + pb.month) - (qint64(pa.year) * 12 + pa.month);
    if (code == u"y" || code == u"d")
        return dayB - dayA;
    // '/' truncates toward zero, so -8 days gives -1 week and 6 days gives 0.
    if (code == u"w")
        return (dayB - dayA) / 7;
    // Steps at each Sunday: day 7 (a Saturday) gives floorDiv(6, 7) = 0 and day 8 gives 1, so one
    // Saturday to the next day counts 1.
    if (code == u"ww")
        return floorDiv(dayB - 1, 7) - floorDiv(dayA - 1, 7);  // serial day 1 was a Sunday
    // Hours and minutes also count boundaries on the linear seconds: 1:59:59 to 2:00:00 is 1 hour.
    if (code == u"h")
        return floorDiv(b, 3600) - floorDiv(a, 3600);
    if (code == u"n")
        return floorDiv(b, 60) - floorDiv(a, 60);
    if (code == u"s")
        return b - a;
    // An unknown code gives no result.
    return std::nullopt;
}

}  // namespace dates

}  // namespace orvel
