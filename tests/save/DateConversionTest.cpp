/*
 * Turns dates into the decimal text kept in a save and back again, comparing against known numbers
 * and across time zones. A date goes through dateToStoredText, which writes one signed 64-bit
 * number whose top bits carry the kind, and dateFromStoredText reads it back or returns no value.
 * Local dates depend on the process time zone, so tests with fixed expectations for them set TZ
 * through ScopedTimeZone before converting.
 */
#include "save/DateConversion.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <optional>
#include <string>

namespace {

// Runs a test in a given time zone (POSIX rules, so no zone database is needed).
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        // The old value is copied because the pointer from getenv may stop being valid once setenv
        // runs. An empty old_ means TZ was unset, so the destructor removes it again.
        if (const char* old = ::getenv("TZ")) old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~ScopedTimeZone() {
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> old_;
};

// POSIX offsets count westward, so CET-1 is UTC+1. Summer time runs from the last Sunday of March
// to the last Sunday of October.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

DateTime civil(int y, int mo, int d, int h = 0, int mi = 0, int s = 0,
               DateKind kind = DateKind::Unspecified) {
    // The result is dereferenced unchecked, so callers must pass a date that exists.
    return *DateTime::fromCivil(y, mo, d, h, mi, s, kind);
}

TEST(DateConversionTest, KnownBinaryForms) {
    ScopedTimeZone tz(kCentralEurope);
    // 2000-01-01 00:00 is 630822816000000000 ticks; in winter the zone is UTC+1, so the instant is one hour
    // (36000000000 ticks) earlier in UTC, stored with bit 63 set.
    const std::pair<DateTime, const char*> cases[] = {
        {civil(2000, 1, 1, 0, 0, 0, DateKind::Local), "-8592549256854775808"},
        {civil(2020, 7, 1, 12, 0, 0, DateKind::Local), "-8586080092854775808"},  // summer: UTC+2
        {civil(1990, 1, 1), "627667488000000000"},
        {civil(2000, 1, 1, 0, 0, 0, DateKind::Utc), "5242508834427387904"},  // bit 62 set
        {civil(1, 1, 1), "0"},
    };
    for (const auto& [date, text] : cases) {
        EXPECT_EQ(dateToStoredText(date), text);
        EXPECT_EQ(dateFromStoredText(text), date) << text;
    }
}

TEST(DateConversionTest, LocalDatesRoundTripInEveryZone) {
    const char* zones[] = {"UTC0", kCentralEurope, "EST5EDT,M3.2.0,M11.1.0", "<+0530>-5:30", "<-10>10"};
    // The first day of year 1 is the hard case: one hour ahead of UTC, its instant is -36000000000
    // ticks, below the smallest date, yet it must come back unchanged.
    const DateTime dates[] = {
        civil(2000, 1, 1, 0, 0, 0, DateKind::Local), civil(2024, 2, 29, 23, 59, 59, DateKind::Local),
        civil(2021, 7, 15, 8, 30, 0, DateKind::Local), civil(1, 1, 1, 0, 0, 0, DateKind::Local),
        civil(9999, 12, 31, 12, 0, 0, DateKind::Local)};
    for (const char* zone : zones) {
        ScopedTimeZone tz(zone);
        for (const DateTime& date : dates) {
            SCOPED_TRACE(std::string(zone) + " " + std::to_string(date.ticks));
            EXPECT_EQ(dateFromStoredText(dateToStoredText(date)), date);
        }
        DateTime now = DateTime::nowLocal();
        EXPECT_EQ(dateFromBinary(dateToBinary(now)), now) << zone;
    }
}

TEST(DateConversionTest, ALocalDateKeepsItsInstantInAnotherZone) {
    std::string text;
    {
        ScopedTimeZone tz(kCentralEurope);
        text = dateToStoredText(civil(2000, 1, 1, 0, 0, 0, DateKind::Local));
    }
    ScopedTimeZone tz("UTC0");
    EXPECT_EQ(dateFromStoredText(text), civil(1999, 12, 31, 23, 0, 0, DateKind::Local));
}

TEST(DateConversionTest, TextsThatAreNoDate) {
    // The last two texts are numeric: one overflows 64 bits, the other is the first tick after the
    // year 9999.
    for (const char* text :
         {"", "abc", "12 ", " 12", "+12", "1.5", "99999999999999999999", "3155378976000000000"})
        EXPECT_EQ(dateFromStoredText(text), std::nullopt) << text;
    EXPECT_EQ(DateTime::fromCivil(2021, 2, 29), std::nullopt);
    EXPECT_EQ(DateTime::fromCivil(2000, 13, 1), std::nullopt);
    EXPECT_EQ(DateTime::fromCivil(0, 1, 1), std::nullopt);
    EXPECT_NE(DateTime::fromCivil(2020, 2, 29), std::nullopt);
}

TEST(DateConversionTest, NowIsALocalDateOfThisCentury) {
    DateTime now = DateTime::nowLocal();
    EXPECT_EQ(now.kind, DateKind::Local);
    EXPECT_GT(now, civil(2020, 1, 1));
    EXPECT_LT(now, civil(2200, 1, 1));
}

}  // namespace
