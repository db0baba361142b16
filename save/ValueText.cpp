/*
 * Converts stored values to text and back without using the locale for reals or flags. Parsers
 * return nullopt instead of a fallback value, which leaves the choice of default to the caller.
 */
#include "save/ValueText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace ValueText {

namespace {

bool equalsIgnoringCase(std::string_view text, std::string_view lowerWord) {
    if (text.size() != lowerWord.size()) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Folds only A to Z in the text; lowerWord must already be lower case.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerWord[i]) return false;
    }
    return true;
}

}  // namespace

std::string fromInt(int value) {
    return std::to_string(value);
}

std::string fromBool(bool value) {
    return value ? "True" : "False";
}

std::optional<std::string> fromFloat(float value) {
    if (!std::isfinite(value)) return std::nullopt;
    // Ample room: the shortest form of a float takes at most 15 characters, as in
    // "-1.17549435e-38".
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return std::nullopt;
    return std::string(buf, end);
}

std::optional<int> toInt(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12 " yields 12 but fails the end
    // test; "3000000000" fails on range.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<float> toFloat(std::string_view text) {
    if (text.empty()) return std::nullopt;
    float value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan", hence the finite test.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<bool> toBool(std::string_view text) {
    if (equalsIgnoringCase(text, "true")) return true;
    if (equalsIgnoringCase(text, "false")) return false;
    return std::nullopt;
}

}  // namespace ValueText
