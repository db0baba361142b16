#pragma once
// The key-value preference store: one file in the persistent data folder, flushed atomically.
// Every value is kept as text; the file is JSON: {"version": 1, "values": {"key": "text", ...}}.
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The system calls a flush makes to write the file. Tests put a replacement in their place (through
// PreferenceStore::setFileWrites) to fail as a full disk or a failing disk would; the defaults are the
// plain system calls. Each returns what the system call returns and sets errno the same way.
class FileWrites {
public:
    virtual ~FileWrites() = default;
    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t write(int fd, const void* data, size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
};

class PreferenceStore {
public:
    // Reads `file` if it exists. A "<file>.tmp" left by an interrupted flush is removed unread.
    // - A file that cannot be read at all (not JSON, another format, no "values" object, more than
    //   kMaxFileBytes) is renamed aside (same name plus ".bad-<n>", the first n not taken) and the store
    //   starts empty, with one log line saying so.
    // - A file in which some values are damaged (not text) keeps every other value: a copy of the whole
    //   file is kept as ".bad-<n>", the damaged values are named in one log line, and the file is written
    //   again at once without them.
    explicit PreferenceStore(std::filesystem::path file);
    ~PreferenceStore();                                // flushes if anything changed
    PreferenceStore(const PreferenceStore&) = delete;  // one owner per file
    PreferenceStore& operator=(const PreferenceStore&) = delete;
    // A store in memory only, starting with the values of `from`: flushes change nothing on disk. A
    // replay runs on one, so that what the race saves (cash, the best score) is not saved twice.
    static std::unique_ptr<PreferenceStore> scratchCopy(const PreferenceStore& from);
    bool memoryOnly() const { return memoryOnly_; }

    bool hasKey(std::string_view key) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;
    // The whole text must be the number ("12", "-0.5"); otherwise, when absent, out of range or not
    // finite, the fallback.
    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0) const;
    // Key and value must be UTF-8 (the file is JSON); anything else is logged and ignored.
    void setString(std::string_view key, std::string_view value);
    void setInt(std::string_view key, int value);
    // Written as the shortest text that reads back exactly (0.75 -> "0.75"); NaN and infinities are
    // logged and ignored.
    void setFloat(std::string_view key, float value);
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes a new file and replaces the old one atomically: write "<file>.tmp", sync, rename, sync the
    // folder. Returns false (and logs) when a step up to the rename fails; the file on disk then still
    // holds the previous contents and the store stays dirty. A folder that refuses the final sync is only
    // a warning: the new contents are already in place.
    bool flush();
    bool dirty() const { return dirty_; }
    const std::filesystem::path& file() const { return file_; }

    // Called with the reason when a flush fails, once: not again for later failures until a flush has
    // succeeded. The game tells the player that progress could not be saved.
    void setSaveFailedHandler(std::function<void(const std::string& why)> handler) {
        saveFailed_ = std::move(handler);
    }
    bool lastFlushFailed() const { return failing_; }

    // Values set aside when the file was read, by key (empty when none were damaged).
    const std::vector<std::string>& damagedKeys() const { return damaged_; }

    // Files larger than this are not read (a preference file holds a few kilobytes).
    static constexpr size_t kMaxFileBytes = 4u << 20;
    // The file's text as the store reads it: the values that are text, and the keys of those that are
    // not. Returns false, with `problem` set, when the text cannot be read as a preference file at all.
    static bool parse(std::string_view text, std::map<std::string, std::string, std::less<>>& values,
                      std::vector<std::string>& damaged, std::string& problem);

    // Test seam: the calls flushes make from now on (null: the system's). The caller keeps it alive.
    static void setFileWrites(FileWrites* writes);

    // Test hook: make the next flush stop after the given step, as a crash there would.
    enum class FlushStep { None, AfterOpen, AfterWrite, AfterSync, AfterRename };
    void failNextFlushAt(FlushStep step) { failAt_ = step; }

    // The store the running game uses (installed by the program at start, or by a test). A plain
    // pointer; a store being destroyed clears it if it is the current one.
    static PreferenceStore* current();
    static void setCurrent(PreferenceStore* store);

private:
    PreferenceStore() = default;
    bool setAside(const std::string& problem);
    bool keepCopy(const std::string& text, std::filesystem::path& copy);
    bool failed(const std::string& why);

    std::filesystem::path file_;
    bool memoryOnly_ = false;
    std::map<std::string, std::string, std::less<>> values_;
    std::vector<std::string> damaged_;
    bool dirty_ = false;
    bool failing_ = false;
    FlushStep failAt_ = FlushStep::None;
    std::function<void(const std::string&)> saveFailed_;
};

}  // namespace eng
