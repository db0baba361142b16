#pragma once
// Whole-file writes that never leave a torn file and never write through a symbolic link.
//
// The bytes go to a fresh temporary file beside the target (created exclusively, never through a
// link), then the temporary is renamed over the target. A link at the target's name is replaced by the
// new file, not followed. With `sync`, the file is flushed to the disk before the rename and the folder
// after it, so a power cut leaves the old contents or the new, never a mix.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

struct AtomicWriteOptions {
    bool sync = true;  // fsync the file and its folder (false for caches that can be fetched again)
};

// Returns false and sets *error (naming the file) when a step fails; the target is then untouched and
// the temporary file is removed.
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes,
                         std::string* error = nullptr, AtomicWriteOptions options = {});

// Reads a regular file of at most maxBytes without following a link at its name. Returns nullopt and
// sets *error when the file is missing, a link, not a regular file, too large or unreadable.
std::optional<std::string> readFileNoFollow(const std::filesystem::path& file, size_t maxBytes,
                                            std::string* error = nullptr);

}  // namespace eng
