#pragma once
// A lock on the data folder, held while the game runs, so that a second copy of the game on the same
// folder is told so instead of overwriting the first one's saves. The lock is the operating system's
// (flock on "<folder>/lock"): it ends with the process however that ends, even by kill -9, so a crash
// never leaves the folder locked.
#include <filesystem>
#include <optional>
#include <string>

namespace eng {

class FolderLock {
public:
    // Takes the lock. When another process holds it, or the folder cannot hold a lock file, returns
    // nothing and sets error to one line saying which (naming the other process when it is known).
    static std::optional<FolderLock> acquire(const std::filesystem::path& folder, std::string& error);

    FolderLock(FolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();  // releases the lock

private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace eng
