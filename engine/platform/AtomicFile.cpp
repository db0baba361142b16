/*
 * Replaces whole files in one step and reads small files back under a size limit. A write goes to
 * a uniquely named temporary file, is optionally flushed, and then takes the target's name by
 * rename; each failure after the temporary file exists removes it again. Both public functions
 * report failure through their return value and an optional message that names the requested file,
 * not the temporary one.
 */
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace eng {

namespace {

std::string errnoText(int err) {
    return std::strerror(err);
}

bool fail(std::string* error, const std::filesystem::path& file, std::string_view what, int err) {
    if (error) *error = fmt::format("{}: {}: {}", file.string(), what, errnoText(err));
    return false;
}

// A name no other writer (thread or process) picks at the same time.
std::filesystem::path temporaryFor(const std::filesystem::path& file) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path tmp = file;
    // The process id separates processes and the counter separates calls within one. Appending to
    // the full path keeps the file in the target's folder, because rename cannot cross file
    // systems.
    tmp += fmt::format(".tmp-{}-{}", ::getpid(), counter.fetch_add(1));
    return tmp;
}

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        // write may accept fewer bytes than asked, so the loop advances by what was taken. EINTR
        // before any byte was written is simply retried.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string* error,
                         AtomicWriteOptions options) {
    const std::filesystem::path tmp = temporaryFor(file);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail(error, file, "cannot create a temporary file", errno);
    bool ok = writeAll(fd, bytes);
    // Saved at once, since the close and unlink below may overwrite errno. The value means
    // something only when ok is false.
    int err = errno;
    if (ok && options.sync && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    // close can report a delayed write error, so it counts as a failure too. Testing ok keeps the
    // first error if one was already found.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return fail(error, file, "write failed", err);
    }
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        err = errno;
        ::unlink(tmp.c_str());
        return fail(error, file, "cannot replace the file", err);
    }
    if (options.sync) {
        std::filesystem::path folder = file.parent_path();
        // A bare file name has an empty parent path, which stands for the current folder.
        if (folder.empty()) folder = ".";
        int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);  // the new name is in place either way; this only makes it durable sooner
            ::close(dir);
        }
    }
    return true;
}

std::optional<std::string> readFileNoFollow(const std::filesystem::path& file, size_t maxBytes,
                                            std::string* error) {
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; the type check below then
    // rejects it.
    int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        int err = errno;
        if (error) {
            *error = err == ELOOP ? fmt::format("{}: is a symbolic link; not followed", file.string())
                                  : fmt::format("{}: cannot open: {}", file.string(), errnoText(err));
        }
        return std::nullopt;
    }
    struct stat st {};
    std::optional<std::string> out;
    // Examines the open descriptor rather than the path, so the checks apply to the very file that
    // is read even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        if (error) *error = fmt::format("{}: cannot read: {}", file.string(), errnoText(errno));
    } else if (!S_ISREG(st.st_mode)) {
        if (error) *error = fmt::format("{}: not a regular file", file.string());
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        if (error)
            *error =
                fmt::format("{}: {} bytes, more than the {} allowed", file.string(), st.st_size, maxBytes);
    } else {
        std::string bytes(static_cast<size_t>(st.st_size), '\0');
        size_t got = 0;
        while (got < bytes.size()) {
            ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n < 0 && errno == EINTR) continue;
            // Zero means the file ended before the size fstat gave. That and a read error both
            // leave got short, and the partial bytes are discarded below.
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        if (got != bytes.size()) {
            if (error)
                *error = fmt::format("{}: cannot read: the file changed while it was read", file.string());
        } else {
            out = std::move(bytes);
        }
    }
    ::close(fd);
    return out;
}

}  // namespace eng
