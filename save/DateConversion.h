#pragma once
// Calendar dates as the save game keeps them. A date is a count of 100-nanosecond ticks since
// 0001-01-01 00:00 on its own clock (the local wall clock for a local date) and a kind. Its stored form
// is the 64-bit binary form of the phone platform's date type, written in decimal:
//   - unspecified and UTC dates: the ticks, with the kind in the top two bits (UTC: bit 62);
//   - local dates: the ticks of the same instant in UTC (negative ones wrapped by 2^62), with bit 63 set,
//     so a local date read back in another time zone shows that zone's wall clock for the same instant.
// dateToStoredText / dateFromStoredText are the one pair of functions that write and read this form.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class DateKind { Unspecified, Utc, Local };

struct DateTime {
    int64_t ticks = 0;  // 100 ns steps since 0001-01-01 00:00 (0 .. MAX_TICKS)
    DateKind kind = DateKind::Unspecified;

    static constexpr int64_t TICKS_PER_SECOND = 10'000'000;
    static constexpr int64_t TICKS_PER_DAY = 86'400 * TICKS_PER_SECOND;
    static constexpr int64_t MAX_TICKS = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

    // A date from its calendar fields; nullopt when a field is out of range (month 13, 31 April, year 0).
    static std::optional<DateTime> fromCivil(int year, int month, int day, int hour = 0, int minute = 0,
                                             int second = 0, DateKind kind = DateKind::Unspecified);
    // The current local date and time, from the system clock.
    static DateTime nowLocal();

    // The calendar fields of the date's own clock (no time-zone conversion).
    struct Civil {
        int year, month, day, hour, minute, second;
    };
    Civil civil() const;

    // Ticks first, then kind (dates of one kind compare as their ticks do).
    auto operator<=>(const DateTime&) const = default;
};

// The 64-bit binary form and back. fromBinary gives nullopt for a form no date has (ticks past year 9999).
int64_t dateToBinary(const DateTime& date);
std::optional<DateTime> dateFromBinary(int64_t binary);

// The stored text: the binary form in decimal ("-8592549256854775808"). Text that is not a decimal 64-bit
// number, or a number that is no date, gives nullopt.
std::string dateToStoredText(const DateTime& date);
std::optional<DateTime> dateFromStoredText(std::string_view text);
