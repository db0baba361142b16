#pragma once
// The key-value preference store: one file in the persistent data folder, flushed atomically.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace eng {

class PreferenceStore {
public:
    // Reads `file` if it exists. A file that cannot be read or parsed is renamed aside (same name plus
    // ".bad-<n>") and the store starts empty, with a log line saying so.
    explicit PreferenceStore(std::filesystem::path file);
    ~PreferenceStore();  // flushes if anything changed

    bool hasKey(std::string_view key) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;
    int getInt(std::string_view key, int fallback = 0) const;        // fallback when absent or not a number
    float getFloat(std::string_view key, float fallback = 0) const;  // fallback when absent or not a number
    void setString(std::string_view key, std::string_view value);
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes a new file and replaces the old one atomically: write, sync, rename, sync the folder. Returns
    // false (and logs) when any step fails; the file on disk then still holds the previous contents.
    bool flush();
    bool dirty() const { return dirty_; }
    const std::filesystem::path& file() const { return file_; }

    // Test hook: make the next flush stop after the given step, as a crash there would.
    enum class FlushStep { None, AfterOpen, AfterWrite, AfterSync, AfterRename };
    void failNextFlushAt(FlushStep step) { failAt_ = step; }

    // The store the running game uses (installed by the program at start, or by a test).
    static PreferenceStore* current();
    static void setCurrent(PreferenceStore* store);

private:
    std::filesystem::path file_;
    std::map<std::string, std::string, std::less<>> values_;
    bool dirty_ = false;
    FlushStep failAt_ = FlushStep::None;
};

}  // namespace eng
