#pragma once
// The text forms of stored values, shared by the storage units and the protected values, so that both
// write and read exactly the same texts: whole numbers in decimal ("-12"), flags as "True" / "False",
// reals as the shortest decimal text that reads back as the same 32-bit float ("0.75").
#include <optional>
#include <string>
#include <string_view>

namespace ValueText {

std::string fromInt(int value);
std::string fromBool(bool value);
// Non-finite values have no stored form: nullopt.
std::optional<std::string> fromFloat(float value);

// Each parse takes the whole text or nothing: "12 ", "+3", "0x10" and "" do not parse.
std::optional<int> toInt(std::string_view text);      // 32-bit signed range only
std::optional<float> toFloat(std::string_view text);  // finite values only ("1e-05", "1E-05" both read)
std::optional<bool> toBool(std::string_view text);    // "true" / "false" in any letter case

}  // namespace ValueText
