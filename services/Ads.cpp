/*
 * Checks the text in stages, from its size through its syntax to its shape, and converts entries
 * only when all of them hold. A failure returns nothing plus a reason, while an unusable entry is
 * merely skipped.
 */
#include "services/Ads.h"

#include <nlohmann/json.hpp>

std::optional<Ads> Ads::Parse(std::string_view text, std::string* error) {
    using json = nlohmann::json;
    auto fail = [&](const char* why) -> std::optional<Ads> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (text.size() > MAX_TEXT) return fail("the list is longer than 1 MiB");
    // Depth 0 is the object, 1 the list, 2 an entry, 3 an entry's members: containers below that are
    // dropped as they are read.
    auto shallow = [](int depth, json::parse_event_t event, json&) {
        return !(depth > 3 &&
                 (event == json::parse_event_t::object_start || event == json::parse_event_t::array_start));
    };
    // The last argument turns exceptions off: broken text comes back as a discarded value, tested
    // next.
    const json doc = json::parse(text.begin(), text.end(), shallow, false);
    if (doc.is_discarded()) return fail("the list is not JSON (or not UTF-8)");
    if (!doc.is_object()) return fail("the list is not a JSON object");
    auto list = doc.find("ads");
    if (list == doc.end() || !list->is_array()) return fail("\"ads\" is not a list");
    Ads out;
    for (const json& entry : *list) {
        if (!entry.is_object()) continue;
        // Checked after the object test, so skipped entries do not use up the 256 places.
        if (out.ads.size() == MAX_ENTRIES) break;
        out.ads.push_back(Ad::FromJson(entry));
    }
    return out;
}
