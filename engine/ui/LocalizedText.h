#pragma once
// What labels need of the localization service: the text of a key in the current language, and a stamp
// that changes when the language does (so labels look their key up again only then).
#include <cstdint>
#include <string>
#include <string_view>

namespace eng::ui {

// Writes the text of `key` in the current language to `out`.
void localizedText(std::string_view key, std::string& out);
// Changes whenever the current language or its table changes.
uint64_t languageStamp();

}  // namespace eng::ui
