#include "engine/platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fmt/format.h>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace eng {

std::optional<FolderLock> FolderLock::acquire(const std::filesystem::path& folder, std::string& error) {
    const std::filesystem::path file = folder / "lock";
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = fmt::format("cannot lock the data folder {}: {}", folder.string(), std::strerror(errno));
        return std::nullopt;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        // The holder wrote its process id into the file; it only helps the message.
        char buf[32] = {};
        const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
        std::string_view holder(buf, n > 0 ? static_cast<size_t>(n) : 0);
        while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.remove_suffix(1);
        ::close(fd);
        if (why == EWOULDBLOCK)
            error = fmt::format("another copy of the game{} is using the data folder {}; close it first",
                                holder.empty() ? "" : fmt::format(" (process {})", holder), folder.string());
        else
            error = fmt::format("cannot lock the data folder {}: {}", folder.string(), std::strerror(why));
        return std::nullopt;
    }
    const std::string pid = fmt::format("{}\n", ::getpid());
    // The process id is only a note for the message above; the lock holds without it.
    const bool noted = ::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) > 0;
    (void)noted;
    return FolderLock(fd);
}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

}  // namespace eng
