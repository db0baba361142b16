#pragma once
// Reading a whole file that came from outside the program (data, scripts, saves, downloads) with a size
// limit, so that a device (/dev/zero), a pipe that never ends or a huge file cannot exhaust memory, and a
// folder given where a file belongs is refused instead of reading as empty.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace eng {

// The file's bytes, at most maxBytes of them. On failure returns nothing and sets error to one line that
// names the file: "x.json: is a folder", "x.json: larger than 16777216 bytes", "x.json: cannot be read
// (No such file or directory)".
std::optional<std::string> readBoundedFile(const std::filesystem::path& file, size_t maxBytes,
                                           std::string& error);

}  // namespace eng
