#include "save/DateConversion.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <system_error>

namespace {

constexpr uint64_t KIND_LOCAL_BIT = 0x8000000000000000ull;  // local (with or without the DST flag)
constexpr uint64_t KIND_UTC_BIT = 0x4000000000000000ull;
constexpr uint64_t TICKS_MASK = 0x3FFFFFFFFFFFFFFFull;
constexpr int64_t TICKS_CEILING = 0x4000000000000000ll;
constexpr int64_t UNIX_EPOCH_TICKS = 621'355'968'000'000'000;  // 1970-01-01 00:00

// Days from 1970-01-01 to a proleptic Gregorian date (H. Hinnant's days_from_civil).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

bool isLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Seconds east of UTC in the local zone at a UTC instant.
int64_t offsetAtUtcSeconds(int64_t utcSeconds) {
    std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    if (!localtime_r(&t, &local)) return 0;
    return local.tm_gmtoff;
}

// Seconds east of UTC in the local zone at a local wall-clock time (read as the platform does: a time in
// the hour skipped or repeated by a clock change takes whichever offset the C library picks).
int64_t offsetAtLocalSeconds(int64_t wallSeconds) {
    std::time_t asUtc = static_cast<std::time_t>(wallSeconds);
    std::tm fields{};
    if (!gmtime_r(&asUtc, &fields)) return 0;
    fields.tm_isdst = -1;
    std::time_t instant = std::mktime(&fields);
    if (instant == static_cast<std::time_t>(-1)) return 0;
    return wallSeconds - static_cast<int64_t>(instant);
}

int64_t secondsSinceEpoch(int64_t ticks) {
    return floorDiv(ticks - UNIX_EPOCH_TICKS, DateTime::TICKS_PER_SECOND);
}

}  // namespace

std::optional<DateTime> DateTime::fromCivil(int year, int month, int day, int hour, int minute, int second,
                                            DateKind kind) {
    static constexpr int DAYS_IN_MONTH[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return std::nullopt;
    int monthDays = DAYS_IN_MONTH[month - 1] + (month == 2 && isLeap(year) ? 1 : 0);
    if (day > monthDays || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    int64_t days = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    int64_t seconds = days * 86'400 + hour * 3600 + minute * 60 + second;
    return DateTime{UNIX_EPOCH_TICKS + seconds * TICKS_PER_SECOND, kind};
}

DateTime::Civil DateTime::civil() const {
    const int64_t secondsOfDay = (ticks % TICKS_PER_DAY) / TICKS_PER_SECOND;
    // Days since 1970-01-01, then the civil-from-days method over 400-year eras (H. Hinnant's).
    const int64_t z = floorDiv(ticks - UNIX_EPOCH_TICKS, TICKS_PER_DAY) + 719'468;
    const int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const int64_t doe = z - era * 146'097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return {year,
            month,
            day,
            static_cast<int>(secondsOfDay / 3600),
            static_cast<int>(secondsOfDay / 60 % 60),
            static_cast<int>(secondsOfDay % 60)};
}

DateTime DateTime::nowLocal() {
    using namespace std::chrono;
    int64_t utcTicks = UNIX_EPOCH_TICKS + duration_cast<duration<int64_t, std::ratio<1, 10'000'000>>>(
                                              system_clock::now().time_since_epoch())
                                              .count();
    int64_t offset = offsetAtUtcSeconds(secondsSinceEpoch(utcTicks));
    return DateTime{utcTicks + offset * TICKS_PER_SECOND, DateKind::Local};
}

int64_t dateToBinary(const DateTime& date) {
    switch (date.kind) {
        case DateKind::Local: {
            // The instant in UTC ticks; a local date just after year 1 begins can lie before it in UTC,
            // and such negative ticks are kept in the top of the tick range.
            int64_t offset = offsetAtLocalSeconds(secondsSinceEpoch(date.ticks));
            int64_t stored = date.ticks - offset * DateTime::TICKS_PER_SECOND;
            if (stored < 0) stored += TICKS_CEILING;
            return static_cast<int64_t>(static_cast<uint64_t>(stored) | KIND_LOCAL_BIT);
        }
        case DateKind::Utc:
            return static_cast<int64_t>(static_cast<uint64_t>(date.ticks) | KIND_UTC_BIT);
        case DateKind::Unspecified:
            break;
    }
    return date.ticks;
}

std::optional<DateTime> dateFromBinary(int64_t binary) {
    const uint64_t bits = static_cast<uint64_t>(binary);
    if (bits & KIND_LOCAL_BIT) {
        int64_t ticks = static_cast<int64_t>(bits & TICKS_MASK);
        if (ticks > TICKS_CEILING - DateTime::TICKS_PER_DAY) ticks -= TICKS_CEILING;
        // Outside the date range the offset at the range's nearer end applies, as the platform does.
        int64_t atTicks = ticks < 0 ? 0 : (ticks > DateTime::MAX_TICKS ? DateTime::MAX_TICKS : ticks);
        ticks += offsetAtUtcSeconds(secondsSinceEpoch(atTicks)) * DateTime::TICKS_PER_SECOND;
        if (ticks < 0) ticks += DateTime::TICKS_PER_DAY;
        if (ticks < 0 || ticks > DateTime::MAX_TICKS) return std::nullopt;
        return DateTime{ticks, DateKind::Local};
    }
    const int64_t ticks = static_cast<int64_t>(bits & TICKS_MASK);
    if (ticks > DateTime::MAX_TICKS) return std::nullopt;
    return DateTime{ticks, (bits & KIND_UTC_BIT) ? DateKind::Utc : DateKind::Unspecified};
}

std::string dateToStoredText(const DateTime& date) {
    return std::to_string(dateToBinary(date));
}

std::optional<DateTime> dateFromStoredText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int64_t binary = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), binary);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return dateFromBinary(binary);
}
