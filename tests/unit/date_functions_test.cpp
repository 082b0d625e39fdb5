// Dates and times: serial numbers, reading and writing date texts, month
// arithmetic and differences, and the date functions with a pinned clock.
#include "test_support.h"

#include "engine/date_serial.h"

#include <gtest/gtest.h>

using namespace orvel;
using orvel::testing::TestEngine;

namespace {

using orvel::testing::q;

// Every test here sees the clock standing at 2003-01-02 3:04:05.250, one
// hour, two minutes and 3.456 seconds after the system started.
class DateFunctions : public ::testing::Test {
protected:
    // The clock is pinned before each test so every date function reads the same moment.
    void SetUp() override
    {
        clock.time = QDateTime(QDate(2003, 1, 2), QTime(3, 4, 5, 250));
        // 3723456 ms is 1:02:03.456, which 起動時間 gives as 3723.456 seconds.
        clock.bootMilliseconds = 3723456;
        setWallClock(&clock);
    }
    // Clearing the clock after each test lets later tests read the real time again.
    void TearDown() override { setWallClock(nullptr); }

    // Each pair is a term and the text eval must give. The term is printed when they differ.
    void expectTerms(std::initializer_list<std::pair<const char16_t *, const char16_t *>> cases)
    {
        for (const auto &[term, expected] : cases)
            EXPECT_EQ(t.eval(q(term)), q(expected)) << q(term).toStdString();
    }

    FixedClock clock;
    TestEngine t;
};

}  // namespace

TEST(DateSerial, SerialNumbersOfKnownDays)
{
    const struct {
        int year, month, day;
        double serial;
    } cases[] = {
        {1899, 12, 30, 0},      {1900, 1, 1, 2},        {2003, 1, 2, 37623},
        {100, 1, 1, -657434},   {9999, 12, 31, 2958465}, {1899, 12, 29, -1},
        {2003, 13, 1, 37987},   {2003, 3, 0, 37680},    {3, 1, 2, 37623},
        {2004, 2, 30, 38047},   {2003, -1, 1, 37561},
    };
    // Serial 0 is 1899/12/30, and 2003/1/2 is 37623. Month 13 of 2003 rolls into 2004/1/1 (37987),
    // and day 0 of March is the last day of February (37680). 2004/2/30 becomes 2004/3/1 (38047),
    // month -1 gives 2002/11/1 (37561), and year 3 gives the same serial as 2003.
    for (const auto &c : cases) {
        const auto serial = dates::fromDate(c.year, c.month, c.day);
        ASSERT_TRUE(serial.has_value()) << c.year << '/' << c.month << '/' << c.day;
        EXPECT_EQ(*serial, c.serial) << c.year << '/' << c.month << '/' << c.day;
    }
    // Year 10000 and day 0 of January 100, which falls before 100/01/01, both have no serial.
    EXPECT_FALSE(dates::fromDate(10000, 1, 1).has_value());
    EXPECT_FALSE(dates::fromDate(100, 1, 0).has_value());
}

TEST(DateSerial, WrittenForms)
{
    const struct {
        double serial;
        const char16_t *text;
    } cases[] = {
        {0, u"0:00:00"},           {0.25, u"6:00:00"},
        {1.5, u"1899/12/31 12:00:00"}, {-1.25, u"1899/12/29 6:00:00"},
        {37623, u"2003/01/02"},     {37623.5, u"2003/01/02 12:00:00"},
        {-657434, u"0100/01/01"},  {37623.99999999, u"2003/01/03"},
    };
    // A zero day part prints only the time, and a zero fraction prints only the date.
    // 37623.99999999 prints as the next day, 2003/01/03.
    for (const auto &c : cases)
        EXPECT_EQ(dates::dateTimeText(c.serial), q(c.text)) << c.serial;
}

TEST(DateSerial, ReadingDateTexts)
{
    const struct {
        const char16_t *text;
        const char16_t *written;
    } cases[] = {
        {u"2003/1/2", u"2003/01/02"},          {u"2003-01-02", u"2003/01/02"},
        {u"2003.1.2", u"2003/01/02"},          {u" 2003/01/02 ", u"2003/01/02"},
        {u"03/01/02", u"2003/01/02"},          {u"99/12/31", u"1999/12/31"},
        {u"29/1/1", u"2029/01/01"},            {u"30/1/1", u"1930/01/01"},
        {u"1/2", u"2003/01/02"},               {u"25/12", u"2003/12/25"},
        {u"2003/4", u"2003/04/01"},            {u"01-02-2003", u"2003/01/02"},
        {u"2003年1月2日", u"2003/01/02"},      {u"2003年4月", u"2003/04/01"},
        {u"1月2日", u"2003/01/02"},            {u"平成15年1月2日", u"2003/01/02"},
        {u"H15.1.2", u"2003/01/02"},           {u"令和元年5月1日", u"2019/05/01"},
        {u"昭和64年1月7日", u"1989/01/07"},    {u"Jan 2, 2003", u"2003/01/02"},
        {u"2 January 2003", u"2003/01/02"},   {u"２００３／１／２", u"2003/01/02"},
        {u"2004/2/29", u"2004/02/29"},         {u"2000/2/29", u"2000/02/29"},
        {u"3:04", u"3:04:00"},                 {u"15:04:05", u"15:04:05"},
        {u"3:04:05 PM", u"15:04:05"},          {u"12:00 AM", u"0:00:00"},
        {u"午後3時4分", u"15:04:00"},          {u"3時4分5秒", u"3:04:05"},
        {u"3:04:05.75", u"3:04:05"},           {u"2003/01/02 3:04:05", u"2003/01/02 3:04:05"},
        {u"2003-01-02T03:04:05", u"2003/01/02 3:04:05"},
        {u"2003年1月2日 15時30分", u"2003/01/02 15:30:00"},
    };
    for (const auto &c : cases) {
        // The second argument, 2003, supplies the year for texts such as 1/2 and 25/12 that give
        // none. Two-digit year 29 maps to 2029, while 30 and 99 map to the 1900s.
        const auto serial = dates::parseDate(q(c.text), 2003);
        ASSERT_TRUE(serial.has_value()) << q(c.text).toStdString();
        EXPECT_EQ(dates::dateTimeText(*serial), q(c.written)) << q(c.text).toStdString();
    }
}

TEST(DateSerial, TextsThatAreNotDates)
{
    // Rejected texts include a lone year, days that do not exist (2003/02/29, and 1900/2/29
    // because 1900 is no leap year), hours or minutes out of range, trailing text, and an hour
    // with PM but no minutes.
    const char16_t *cases[] = {
        u"",          u"abc",        u"2003",      u"2003/02/29", u"1900/2/29",
        u"2003/13/1", u"2003/1/32",  u"25:00",     u"12:60",      u"1/2/3/4",
        u"3 PM",      u"13:00 PM",   u"10000/1/1", u"2003/1/2x",  u"-1",
        u"1:2:3:4:5", u"2003年1月2日3日",
    };
    for (const char16_t *text : cases)
        EXPECT_FALSE(dates::parseDate(q(text), 2003).has_value()) << q(text).toStdString();
}

TEST(DateSerial, IntervalsAndDifferencesAtTheEdges)
{
    // at dereferences the parse without a check, so each text given to it here must be a valid
    // date.
    const auto at = [](const char16_t *text) { return *dates::parseDate(q(text), 2003); };
    // weekdayOf counts Sunday as 1 through Saturday as 7, also for negative serials: 1899/12/30
    // gives 7 and 1899/12/24 gives 1.
    EXPECT_EQ(dates::weekdayOf(at(u"1899/12/30")), 7);
    EXPECT_EQ(dates::weekdayOf(at(u"1899/12/24")), 1);
    EXPECT_EQ(dates::weekdayOf(at(u"0100/01/01")), 6);
    // Between Saturday 1899/12/23 and Sunday 1899/12/31 lie the Sundays 12/24 and 12/31, so ww
    // gives 2.
    EXPECT_EQ(dates::intervalDifference(QStringLiteral("ww"), at(u"1899/12/23"), at(u"1899/12/31")),
              2);
    // The widest span, 100/01/01 to 9999/12/31, is 2958465 days after serial 0 plus 657434 before
    // it.
    EXPECT_EQ(dates::intervalDifference(QStringLiteral("d"), at(u"0100/01/01"), at(u"9999/12/31")),
              2958465 + 657434);
    // Adding a year to 9999 leaves the range, and x is no interval code; both give nullopt.
    EXPECT_FALSE(dates::addInterval(QStringLiteral("yyyy"), 1, at(u"9999/01/01")).has_value());
    EXPECT_FALSE(dates::addInterval(QStringLiteral("x"), 1, at(u"2003/01/01")).has_value());
}

TEST_F(DateFunctions, TheCurrentDateAndTime)
{
    // At 3:04:05.250, タイマー is 3×3600 + 4×60 + 5.25 = 11045.25 seconds since midnight. 2003/01/02
    // is a Thursday, so 曜日 gives 5. 日付 writes month-day-year, and 時間 pads the hour to two digits.
    expectTerms({
        {u"今", u"2003/01/02 3:04:05"},  {u"日付", u"01-02-2003"},
        {u"時間", u"03:04:05"},          {u"タイマー", u"11045.25"},
        {u"起動時間", u"3723.456"},      {u"年", u"2003"},
        {u"月", u"1"},                   {u"日", u"2"},
        {u"時", u"3"},                   {u"分", u"4"},
        {u"秒", u"5"},                   {u"曜日", u"5"},
        {u"曜日名", u"木曜日"},          {u"年（）", u"2003"},
    });
}

TEST_F(DateFunctions, DatesMadeFromParts)
{
    // Parts beyond their range carry over: 24 hours on 1/31 gives 2/1, -1 second on 1/1 gives
    // 2002/12/31 23:59:59, and 90 minutes gives 1:30. Year 10000 gives an empty result.
    expectTerms({
        {u"今（2003,1,2）", u"2003/01/02 0:00:00"},
        {u"今（2003,1,2,13,5,9）", u"2003/01/02 13:05:09"},
        {u"今（2003,13,1）", u"2004/01/01 0:00:00"},
        {u"今（2003,3,0）", u"2003/02/28 0:00:00"},
        {u"今（2004,3,0）", u"2004/02/29 0:00:00"},
        {u"今（2003,1,31,24,0,0）", u"2003/02/01 0:00:00"},
        {u"今（2003,1,1,0,0,-1）", u"2002/12/31 23:59:59"},
        {u"今（2003,1,1,0,90）", u"2003/01/01 1:30:00"},
        {u"今（10000,1,1）", u""},
    });
}

TEST_F(DateFunctions, PartsOfGivenDates)
{
    // A time alone has day part 0, so its year is 1899. Unreadable or impossible dates give an
    // empty result.
    expectTerms({
        {u"年（「2004/02/29 13:45:10」）", u"2004"}, {u"月（「2004/02/29 13:45:10」）", u"2"},
        {u"日（「2004/02/29 13:45:10」）", u"29"},   {u"時（「2004/02/29 13:45:10」）", u"13"},
        {u"分（「2004/02/29 13:45:10」）", u"45"},   {u"秒（「2004/02/29 13:45:10」）", u"10"},
        {u"曜日（「2000/01/01」）", u"7"},          {u"曜日（「2003/01/05」）", u"1"},
        {u"曜日名（「2003/01/05」）", u"日曜日"},    {u"曜日名（「2003/01/04」）", u"土曜日"},
        {u"年（「15:00」）", u"1899"},              {u"年（「abc」）", u""},
        {u"曜日（「2003/02/30」）", u""},
    });
}

TEST_F(DateFunctions, DateArithmetic)
{
    // Adding months keeps the day where the target month has it and otherwise takes the month's
    // last day: 1/31 plus one month is 2/28 in 2003 but 2/29 in 2004. The quarter code q adds
    // three months, and a day count of 1.9 adds one whole day.
    expectTerms({
        // month ends and leap years
        {u"日付計算（「月」,1,「2003/01/31」）", u"2003/02/28"},
        {u"日付計算（「月」,1,「2004/01/31」）", u"2004/02/29"},
        {u"日付計算（「月」,-1,「2003/03/31」）", u"2003/02/28"},
        {u"日付計算（「月」,13,「2003/01/31」）", u"2004/02/29"},
        {u"日付計算（「年」,1,「2004/02/29」）", u"2005/02/28"},
        {u"日付計算（「年」,4,「2004/02/29」）", u"2008/02/29"},
        {u"日付計算（「年」,-104,「2004/02/29」）", u"1900/02/28"},
        {u"日付計算（「日」,-1,「2003/03/01」）", u"2003/02/28"},
        {u"日付計算（「日」,1.9,「2003/01/01」）", u"2003/01/02"},
        {u"日付計算（「時」,25,「2003/01/31」）", u"2003/02/01 1:00:00"},
        {u"日付計算（「分」,-1,「2003/01/01」）", u"2002/12/31 23:59:00"},
        {u"日付計算（「秒」,30,「2003/01/01 23:59:45」）", u"2003/01/02 0:00:15"},
        {u"日付計算（「月」,1,「2003/01/31 12:00」）", u"2003/02/28 12:00:00"},
        // the system's own codes, in any letter case
        {u"日付計算（「q」,1,「2003/11/30」）", u"2004/02/29"},
        {u"日付計算（「YYYY」,1,「2003/01/01」）", u"2004/01/01"},
        {u"日付計算（「ww」,1,「2003/01/01」）", u"2003/01/08"},
        {u"日付計算（「w」,1,「2003/01/01」）", u"2003/01/02"},
        // no result
        {u"日付計算（「週」,1,「2003/01/01」）", u""},
        {u"日付計算（「日」,1,「9999/12/31」）", u""},
        {u"日付計算（「日」,1,「abc」）", u""},
    });
}

TEST_F(DateFunctions, DateDifferences)
{
    // Differences count boundaries crossed, not whole spans: 1/31 to 2/1 is one month, and 23:59
    // to 0:01 is one day, one hour and 120 seconds. 週 counts week starts, so Saturday 1/4 to
    // Sunday 1/5 gives 1. w counts whole seven-day spans, so 6 days give 0 and 7 give 1. Unlike
    // 日付計算, the upper-case YYYY here gives no result.
    expectTerms({
        {u"日付差（「日」,「2003/01/01」,「2003/03/01」）", u"59"},
        {u"日付差（「日」,「2003/03/01」,「2003/01/01」）", u"-59"},
        {u"日付差（「日」,「2004/02/28」,「2004/03/01」）", u"2"},
        {u"日付差（「日」,「1900/02/28」,「1900/03/01」）", u"1"},
        {u"日付差（「日」,「2003/01/01 23:59」,「2003/01/02 0:01」）", u"1"},
        {u"日付差（「月」,「2003/01/31」,「2003/02/01」）", u"1"},
        {u"日付差（「年」,「2003/12/31」,「2004/01/01」）", u"1"},
        {u"日付差（「年」,「2004/01/01」,「2003/12/31」）", u"-1"},
        {u"日付差（「週」,「2003/01/04」,「2003/01/05」）", u"1"},
        {u"日付差（「週」,「2003/01/05」,「2003/01/11」）", u"0"},
        {u"日付差（「w」,「2003/01/04」,「2003/01/10」）", u"0"},
        {u"日付差（「w」,「2003/01/04」,「2003/01/11」）", u"1"},
        {u"日付差（「w」,「2003/01/11」,「2003/01/04」）", u"-1"},
        {u"日付差（「時」,「2003/01/01 23:59」,「2003/01/02 0:01」）", u"1"},
        {u"日付差（「分」,「2003/01/01 23:59:59」,「2003/01/02 0:00:00」）", u"1"},
        {u"日付差（「秒」,「2003/01/01 23:59」,「2003/01/02 0:01」）", u"120"},
        {u"日付差（「q」,「2003/03/31」,「2003/04/01」）", u"1"},
        {u"日付差（「yyyy」,「2000/1/1」,「2003/1/1」）", u"3"},
        {u"日付差（「YYYY」,「2000/1/1」,「2003/1/1」）", u""},
        {u"日付差（「日」,「2003/01/01」,「x」）", u""},
    });
}

TEST_F(DateFunctions, DateAndTimeForms)
{
    // 日付形式 of a time alone gives the date of serial 0, 1899/12/30, and 時間形式 of a date alone gives
    // 0:00:00.
    expectTerms({
        {u"日付形式（「２００３／１／２」）", u"2003/01/02"},
        {u"日付形式（「2003/01/02 3:04:05」）", u"2003/01/02"},
        {u"日付形式（「15:00」）", u"1899/12/30"},
        {u"日付形式（「平成15年1月2日」）", u"2003/01/02"},
        {u"時間形式（「2003/01/02 3:04:05」）", u"3:04:05"},
        {u"時間形式（「15:30」）", u"15:30:00"},
        {u"時間形式（「2003/01/02」）", u"0:00:00"},
        {u"日付形式（「明日」）", u""},
    });
}
