/*
 * Turns one JSON entry into an Ad without letting a badly typed member throw. FromJson first makes
 * sure the entry is an object, then reads each member through a helper that checks presence and
 * kind before converting, so one bad member costs only its own value.
 */
#include "services/Ad.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;

bool flag(const json& o, const char* key) {
    auto it = o.find(key);
    // The order matters: the iterator may be read only when the key was found, and get<bool>()
    // throws on another kind. The number 1 and the text "true" both read as false.
    return it != o.end() && it->is_boolean() && it->get<bool>();
}

std::string text(const json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_string()) return {};
    const std::string& s = it->get_ref<const std::string&>();
    // A text of exactly 2048 bytes is kept; one byte more makes it empty rather than cut, since a
    // shortened link or identifier would name something else.
    return s.size() <= Ad::MAX_TEXT ? s : std::string();
}

// A whole number in the 32-bit range (12 or 12.0); anything else is 0.
int whole(const json& o, const char* key) {
    auto it = o.find(key);
    if (it == o.end()) return 0;
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (it->is_number_integer()) {
        const int64_t v = it->get<int64_t>();
        return v >= lo && v <= hi ? static_cast<int>(v) : 0;
    }
    if (it->is_number_unsigned()) {
        const uint64_t v = it->get<uint64_t>();
        return v <= static_cast<uint64_t>(hi) ? static_cast<int>(v) : 0;
    }
    if (it->is_number_float()) {
        const double v = it->get<double>();
        // The range is tested before the cast because converting an out-of-range double to int is
        // undefined. 12.0 gives 12, while 12.5 and 3e9 give 0.
        return std::isfinite(v) && v == std::floor(v) && v >= lo && v <= hi ? static_cast<int>(v) : 0;
    }
    return 0;
}

}  // namespace

Ad Ad::FromJson(const json& entry) {
    Ad ad;
    if (!entry.is_object()) return ad;
    ad.enabledAndroid = flag(entry, "enabledAndroid");
    ad.enabledIOS = flag(entry, "enabledIOS");
    ad.location = text(entry, "location");
    ad.sourceMediaAndroid = text(entry, "sourceMediaAndroid");
    ad.sourceMediaIOS = text(entry, "sourceMediaIOS");
    ad.localFile = text(entry, "localFile");
    ad.linkAndroid = text(entry, "linkAndroid");
    ad.linkIOS = text(entry, "linkIOS");
    ad.adDelay = whole(entry, "adDelay");
    ad.adDisplayCount = whole(entry, "adDisplayCount");
    ad.adRepeatEachDay = flag(entry, "adRepeatEachDay");
    ad.adId = text(entry, "adId");
    ad.adType = text(entry, "adType");
    ad.appName = text(entry, "appName");
    ad.appBundleIdAndroid = text(entry, "appBundleIdAndroid");
    ad.appBundleIdIOS = text(entry, "appBundleIdIOS");
    return ad;
}
