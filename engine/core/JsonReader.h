#pragma once
// Parsing JSON that came from outside the program with its nesting bounded, so that deep input cannot
// exhaust the stack of code that walks the document, and with every fault reported as one line that
// says where in the document it is ("objects[2].position[0]: the number 1e400 is too large").
#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// Parses `text`. Refused, with error set: malformed text (with line and column), a number too large for
// a double, and arrays or objects nested deeper than maxDepth (the document itself is level 1).
std::optional<nlohmann::json> parseJson(std::string_view text, int maxDepth, std::string& error);

// readBoundedFile, then parseJson; the error starts with the file's name.
std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, size_t maxBytes, int maxDepth,
                                           std::string& error);

}  // namespace eng
