#include "services/AndroidNativeShare.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/graphics/GraphicsSystem.h"
#include "engine/platform/Device.h"
#include "engine/scene/TypeRegistry.h"
#include "save/DateConversion.h"

ENG_COMPONENT(AndroidNativeShare) {}

namespace {

struct Civil {
    int64_t year;
    int month, day, hour, minute, second;
};

// Calendar fields of a date's wall clock (days counted from 0001-01-01, proleptic Gregorian).
Civil civilFromTicks(int64_t ticks) {
    const int64_t secondsOfDay = (ticks % DateTime::TICKS_PER_DAY) / DateTime::TICKS_PER_SECOND;
    // Days since 1970-01-01, then the civil-from-days method over 400-year eras.
    const int64_t z = ticks / DateTime::TICKS_PER_DAY - 719'162 + 719'468;
    const int64_t era = (z >= 0 ? z : z - 146'096) / 146'097;
    const int64_t doe = z - era * 146'097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36'524 - doe / 146'096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return {year,
            month,
            day,
            static_cast<int>(secondsOfDay / 3600),
            static_cast<int>(secondsOfDay / 60 % 60),
            static_cast<int>(secondsOfDay % 60)};
}

}  // namespace

std::string AndroidNativeShare::screenshotFileName(const DateTime& localDate) {
    const Civil c = civilFromTicks(localDate.ticks);
    return fmt::format("{:04}-{:02}-{:02}-{:02}{:02}{:02}.png", c.year, c.month, c.day, c.hour, c.minute,
                       c.second);
}

eng::Sequence AndroidNativeShare::ShareScreenshot(std::string subject, std::string content) {
    co_await eng::endOfFrame();
    eng::GraphicsSystem* graphics = eng::GraphicsSystem::current();
    if (!graphics) {
        eng::logWarning("AndroidNativeShare: nothing draws the screen; no screenshot to share");
        co_return;
    }
    const std::filesystem::path file = eng::Device::dataFolder() / screenshotFileName(DateTime::nowLocal());
    // The renderer writes the next finished frame; it is on disk at the end of that frame.
    graphics->renderer().requestCapture(file);
    co_await eng::endOfFrame();
    lastFile = file;
    eng::logInfo("AndroidNativeShare: share sheet (desktop stand-in): {} (subject \"{}\", text \"{}\")",
                 file.string(), subject, content);
}
