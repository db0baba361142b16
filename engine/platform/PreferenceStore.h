#pragma once
// The key-value preference store: one file in the persistent data folder, flushed atomically.
// Every value is kept as text; the file is JSON: {"version": 1, "values": {"key": "text", ...}}.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class PreferenceStore {
public:
    // Reads `file` if it exists. A file that cannot be read or parsed is renamed aside (same name plus
    // ".bad-<n>", the first n not taken) and the store starts empty, with a log line saying so. A
    // "<file>.tmp" left by an interrupted flush is removed unread.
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

    // Test hook: make the next flush stop after the given step, as a crash there would.
    enum class FlushStep { None, AfterOpen, AfterWrite, AfterSync, AfterRename };
    void failNextFlushAt(FlushStep step) { failAt_ = step; }

    // The store the running game uses (installed by the program at start, or by a test). A plain
    // pointer; a store being destroyed clears it if it is the current one.
    static PreferenceStore* current();
    static void setCurrent(PreferenceStore* store);

private:
    PreferenceStore() = default;
    std::filesystem::path file_;
    bool memoryOnly_ = false;
    std::map<std::string, std::string, std::less<>> values_;
    bool dirty_ = false;
    FlushStep failAt_ = FlushStep::None;
};

}  // namespace eng
