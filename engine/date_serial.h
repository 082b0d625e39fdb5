// Dates and times as serial numbers: days since 1899-12-30, with the
// fraction as the time of day (6:00 is 0.25). For days before the epoch
// the fraction still counts forward from midnight: -1.25 is 1899-12-29
// 6:00. Serials run from 100-01-01 to 9999-12-31 23:59:59.
//
// Also here: reading date texts, the texts dates are written as
// (yyyy/MM/dd and H:mm:ss), interval arithmetic and differences, and the
// clock that every function asking for "now" goes through.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace orvel {

// --- the clock -----------------------------------------------------------

// Where the current time comes from: the system's clocks by default; tests
// install a fixed clock.
class WallClock {
public:
    virtual ~WallClock() = default;
    // The local date and time, with milliseconds.
    virtual QDateTime now() const = 0;
    // Milliseconds since the operating system started.
    virtual qint64 millisecondsSinceBoot() const = 0;
};

// A clock standing still at a time the caller sets.
class FixedClock : public WallClock {
public:
    QDateTime time;
    qint64 bootMilliseconds = 0;
    QDateTime now() const override { return time; }
    qint64 millisecondsSinceBoot() const override { return bootMilliseconds; }
};

// The system's own count of milliseconds since it started, whatever clock
// is installed: for pauses that must pass even under a fixed clock.
qint64 systemMillisecondsSinceBoot();

// The clock in use.
const WallClock &wallClock();
// Installs `clock` (not owned); nullptr restores the system clock.
void setWallClock(const WallClock *clock);

// --- serial numbers --------------------------------------------------------

namespace dates {

inline constexpr double MinSerial = -657434.0;            // 100-01-01
inline constexpr double MaxSerial = 2958465.999988426;   // 9999-12-31 23:59:59

struct Parts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

// True when the serial lies within the supported range.
bool inRange(double serial);

// The serial of a calendar day; months and days outside their ranges roll
// over (month 13 is January of the next year, day 0 the last day of the
// month before). Years 0 to 29 mean 2000 to 2029, 30 to 99 mean 1930 to
// 1999. Nullopt when the result lies outside the supported range.
std::optional<double> fromDate(int year, int month, int day);
// The fraction of a time of day; hours, minutes and seconds roll over into
// days (25:00 is 1.0416...).
double fromTime(int hour, int minute, int second);
// The date plus the time (a fraction, possibly beyond a day), added as
// clock time rather than as numbers, so that it holds before the epoch too.
std::optional<double> combine(double date, double time);

// The parts of a serial, the time rounded to the second.
Parts partsOf(double serial);
// The serial of parts that are already in range.
double serialOf(const Parts &parts);
// 1 for Sunday to 7 for Saturday.
int weekdayOf(double serial);
// 日曜日 .. 土曜日 for 1 .. 7.
QString weekdayName(int weekday);

// The serial of a local date-time, to the whole second.
double fromDateTime(const QDateTime &time);

// --- texts -----------------------------------------------------------------

// yyyy/MM/dd.
QString dateText(double serial);
// H:mm:ss.
QString timeText(double serial);
// The general form: the date, a space and the time; a value without a
// date part (the epoch day) shows only the time, one without a time part
// only the date.
QString dateTimeText(double serial);

// Reads a date, a time, or both: 2003/1/2, 2003-01-02, 03/01/02 (two-digit
// years), 1/2 (this year), 01-02-2003 (month first when the year comes
// last), 2003年1月2日, 平成15年1月2日, H15.1.2, Jan 2 2003, 2 January 2003,
// 3:04, 3:04:05, 3時4分5秒, with 午前/午後 or AM/PM. Full-width digits and
// signs count as their narrow forms. `currentYear` completes dates given
// without a year. Nullopt when the text is not a date.
std::optional<double> parseDate(const QString &text, int currentYear);

// --- intervals ---------------------------------------------------------------

// Interval codes: "yyyy" years, "q" quarters, "m" months, "y" and "d" days,
// "w" weekdays (days), "ww" weeks, "h" hours, "n" minutes, "s" seconds.
// Codes compare exactly (letter case counts).

// The serial plus `amount` intervals (the amount truncated toward zero).
// Month arithmetic keeps the day, or the last day of a shorter month.
// Nullopt for an unknown code or a result outside the supported range.
std::optional<double> addInterval(const QString &code, double amount, double serial);

// The number of interval boundaries passed going from `first` to
// `second`, negative when `second` is earlier. Weeks ("ww") start on
// Sunday; "w" counts whole spans of seven days. Nullopt for an unknown code.
std::optional<qint64> intervalDifference(const QString &code, double first, double second);

}  // namespace dates

}  // namespace orvel
