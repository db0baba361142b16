/*
 * Reads a file through one descriptor: opens it, looks at its type and size, then reads up to 64
 * KiB at a time until the end or the limit. Type and size are taken from the open descriptor, so
 * they belong to the very file being read. An empty file gives an empty string, not a failure.
 */
#include "engine/base/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <cerrno>
#include <cstring>

namespace eng {

std::optional<std::string> readBoundedFile(const std::filesystem::path& file, size_t maxBytes,
                                           std::string& error) {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        error = fmt::format("{}: {}", file.string(), why);
        return std::nullopt;
    };
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail(fmt::format("cannot be read ({})", std::strerror(errno)));
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(fmt::format("cannot be read ({})", std::strerror(errno)));
    if (S_ISDIR(st.st_mode)) return fail("is a folder, not a file");
    const std::string tooLarge = fmt::format("larger than {} bytes", maxBytes);
    // A regular file tells its size up front; anything else (pipes, devices) is read up to the limit.
    if (S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > maxBytes) return fail(tooLarge);

    std::string bytes;
    if (S_ISREG(st.st_mode)) bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(fmt::format("cannot be read ({})", std::strerror(errno)));
        }
        if (n == 0) break;
        // Regular files need this too, as they may grow after fstat. With a limit of 100000, a
        // first read of 65536 bytes passes and 40000 more are refused, since 105536 is over;
        // exactly 100000 would pass.
        if (bytes.size() + static_cast<size_t>(n) > maxBytes) return fail(tooLarge);
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

}  // namespace eng
