#pragma once
// The maker's promotion list: the text of the remote configuration value "ads", one JSON object whose
// member "ads" is the list of entries ({"ads": [{...}, ...]}).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/Ad.h"

struct Ads {
    static constexpr size_t MAX_ENTRIES = 256;
    static constexpr size_t MAX_TEXT = 1u << 20;  // bytes of the whole list

    std::vector<Ad> ads;

    // Nothing, with *error saying why, when the text is not such an object or "ads" is not a list.
    // Entries that are not objects are dropped; nesting deeper than an entry's members is ignored while
    // parsing, so a hostile list costs no more than a flat one.
    static std::optional<Ads> Parse(std::string_view text, std::string* error = nullptr);
};
