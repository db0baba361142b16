/*
 * Holds preferences as text in a map that is loaded whole by the constructor and saved whole by
 * flush. Setters and deletes change only the map and set dirty_; the file changes at the next
 * flush, which the destructor calls if something is still unsaved. A save goes to a .tmp file that
 * is synced and then renamed over the real one, so a failed save leaves the old contents in place.
 * A file that cannot be used is moved to a numbered .bad name and the store starts empty. Nothing
 * here takes a lock, so callers must keep to one thread at a time.
 */
#include "engine/platform/PreferenceStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/base/BoundedFile.h"
#include "engine/base/JsonReader.h"
#include "engine/base/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// A file with any other number is set aside whole, so raising this without reading the older form
// would start players with empty preferences.
constexpr int kFormatVersion = 1;
// The file nests two levels; damaged values may nest more, but not without bound.
constexpr int kMaxJsonDepth = 64;
constexpr int kMaxKeptFiles = 10000;
// Not owned: setCurrent stores it, and the destructor of that same store clears it.
PreferenceStore* gCurrent = nullptr;
FileWrites* gWrites = nullptr;

FileWrites& systemWrites() {
    static FileWrites writes;
    return writes;
}
FileWrites& writes() {
    return gWrites ? *gWrites : systemWrites();
}

// Call this straight after the failing call, before logging, closing or unlinking, since those may
// change errno.
std::string errnoText() {
    return std::strerror(errno);
}

// Strict UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF): the file is JSON, and text
// that is not UTF-8 could not be written back.
bool isValidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = 2, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4, cp = c & 0x07;
        } else {
            // Reached by a continuation byte with no lead, by C0 and C1, which could only begin
            // overlong forms, and by F5 and above, which lie past U+10FFFF.
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits. For C3 A9 the lead gives 3, and (3 << 6) |
            // 0x29 is 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Examples: E0 80 80 decodes to 0 and is overlong, ED A0 80 gives the surrogate D800, and
        // F4 90 80 80 gives 110000, just past the end.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

// Continues after a partial write and retries one interrupted by a signal. On false, errno still
// holds the reason, which flush reports.
bool writeAll(FileWrites& io, int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = io.write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Adds to the full name, so prefs.json gives prefs.json.tmp. It lies in the same folder as the
// real file, because a rename cannot cross file systems.
fs::path tmpPathFor(const fs::path& file) {
    fs::path p = file;
    p += ".tmp";
    return p;
}

fs::path keptPathFor(const fs::path& file, int n) {
    fs::path p = file;
    p += ".bad-" + std::to_string(n);
    return p;
}

// A bare "prefs.json" has an empty parent path, which could not be opened for syncing; "." names
// the same folder.
fs::path folderOf(const fs::path& file) {
    fs::path parent = file.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

}  // namespace

// These pass straight on to the system calls, so results and errno are the system's own. flush
// reaches them through writes(), where setFileWrites can put another object in their place.
int FileWrites::open(const char* path, int flags, mode_t mode) {
    return ::open(path, flags, mode);
}
ssize_t FileWrites::write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}
int FileWrites::fsync(int fd) {
    return ::fsync(fd);
}
int FileWrites::close(int fd) {
    return ::close(fd);
}
int FileWrites::rename(const char* from, const char* to) {
    return ::rename(from, to);
}

// Never fails towards the caller: whatever is wrong with the file, the store ends up usable, if
// need be empty.
PreferenceStore::PreferenceStore(fs::path file) : file_(std::move(file)) {
    std::error_code ec;
    // A .tmp left by a flush that never reached its rename holds nothing we promised to keep.
    fs::path tmp = tmpPathFor(file_);
    // symlink_status looks at the entry itself, so a link that points nowhere still counts as
    // present and is removed.
    if (fs::exists(fs::symlink_status(tmp, ec))) {
        if (!fs::remove(tmp, ec) || ec)
            logWarning("Preferences: could not remove leftover {}: {}", tmp.string(), ec.message());
    }
    ec.clear();
    if (!fs::exists(fs::symlink_status(file_, ec))) return;  // first run: empty store

    std::string problem, error;
    auto text = readBoundedFile(file_, kMaxFileBytes, error);
    if (!text) {
        // The reader's message starts with the file's name, which the line below gives already.
        const std::string prefix = file_.string() + ": ";
        problem =
            "cannot be read (" + (error.starts_with(prefix) ? error.substr(prefix.size()) : error) + ")";
    } else {
        parse(*text, values_, damaged_, problem);
    }
    // A problem means the file as a whole is unusable; single bad values are listed in damaged_
    // and handled further down.
    if (!problem.empty()) {
        values_.clear();
        damaged_.clear();
        setAside(problem);
        return;
    }
    if (damaged_.empty()) return;

    // Some values are damaged: keep everything else, and a copy of the file as it was for a look later.
    std::string names;
    // Names at most five keys to keep the message short: seven damaged values give five names and
    // "and 2 more".
    for (size_t i = 0; i < damaged_.size() && i < 5; ++i)
        names += fmt::format("{}\"{}\"", i ? ", " : "", damaged_[i]);
    if (damaged_.size() > 5) names += fmt::format(" and {} more", damaged_.size() - 5);
    fs::path copy;
    // The copy comes first because the save below writes only the good values; without a copy the
    // damaged entries would be lost for good.
    if (keepCopy(*text, copy)) {
        logWarning(
            "Preferences: {} has {} damaged value{} ({}) that {} not text; kept the other {} and a copy "
            "of the file as {}",
            file_.string(), damaged_.size(), damaged_.size() == 1 ? "" : "s", names,
            damaged_.size() == 1 ? "is" : "are", values_.size(), copy.string());
        // Written again now, so that the next start does not find the same damage and copy it again.
        dirty_ = true;
        // If this fails, dirty_ stays set, so a later flush or the destructor tries again.
        flush();
        failing_ =
            false;  // a failure here was logged; the game's own next failed save still tells the player
    } else {
        // dirty_ stays unset on this path, so the destructor does not rewrite the file unless the
        // preferences change.
        logError(
            "Preferences: {} has {} damaged value{} ({}); kept the other {}, but no copy of the file could "
            "be made, so it stays as it is until the next save",
            file_.string(), damaged_.size(), damaged_.size() == 1 ? "" : "s", names, values_.size());
    }
}

// Returns false with problem set when the whole text is unusable, before anything was added to
// values. A value that is not text does not fail it: {"version": 1, "values": {"a": "x", "b": 3}}
// gives a = "x", lists b as damaged and returns true.
bool PreferenceStore::parse(std::string_view text, std::map<std::string, std::string, std::less<>>& values,
                            std::vector<std::string>& damaged, std::string& problem) {
    std::string error;
    auto doc = parseJson(text, kMaxJsonDepth, error);
    if (!doc) {
        problem = "is not valid JSON (" + error + ")";
        return false;
    }
    // The number has to be a JSON integer, so 1.0 or "1" is reported as no version. contains is
    // tested first because operator[] would add a missing member.
    if (!doc->is_object() || !doc->contains("version") || !(*doc)["version"].is_number_integer()) {
        problem = "has no format version";
        return false;
    }
    if ((*doc)["version"] != kFormatVersion) {
        problem = fmt::format("has unknown format version {}", (*doc)["version"].dump());
        return false;
    }
    if (!doc->contains("values") || !(*doc)["values"].is_object()) {
        problem = "has no \"values\" object";
        return false;
    }
    for (const auto& [key, value] : (*doc)["values"].items()) {
        if (value.is_string())
            values.emplace(key, value.get<std::string>());
        else
            damaged.push_back(key);
    }
    return true;
}

bool PreferenceStore::setAside(const std::string& problem) {
    std::error_code ec;
    // Keep the bad file for a look later; never overwrite an earlier one.
    for (int n = 1; n <= kMaxKeptFiles; ++n) {
        fs::path aside = keptPathFor(file_, n);
        // Needed because a rename replaces an existing target without asking. With .bad-1 and
        // .bad-2 present, the file becomes .bad-3.
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        fs::rename(file_, aside, ec);
        if (ec) {
            logError("Preferences: {} {}; could not move it aside ({}); starting empty", file_.string(),
                     problem, ec.message());
            return false;
        }
        logWarning("Preferences: {} {}; kept it as {} and starting empty", file_.string(), problem,
                   aside.string());
        return true;
    }
    logError("Preferences: {} {}; too many earlier bad files to keep it; starting empty", file_.string(),
             problem);
    return false;
}

bool PreferenceStore::keepCopy(const std::string& text, fs::path& copy) {
    std::error_code ec;
    for (int n = 1; n <= kMaxKeptFiles; ++n) {
        copy = keptPathFor(file_, n);
        if (fs::exists(fs::symlink_status(copy, ec))) continue;
        // O_EXCL makes the open fail if the name has appeared since the check above, so an
        // existing file is not overwritten.
        const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        // Synced here because the caller goes on to replace the original file; by then the copy
        // should be on disk.
        const bool written = writeAll(systemWrites(), fd, text) && ::fsync(fd) == 0;
        // close stands first so that it runs in both cases; after a failed write the other order
        // would skip it and leak the descriptor. An incomplete copy is removed.
        if (::close(fd) != 0 || !written) {
            ::unlink(copy.c_str());
            return false;
        }
        return true;
    }
    return false;
}

// The copy starts with the same values but never reaches the disk: with memoryOnly_ set, flush
// only clears dirty_ and reports success. Later changes in either store do not show in the other.
std::unique_ptr<PreferenceStore> PreferenceStore::scratchCopy(const PreferenceStore& from) {
    std::unique_ptr<PreferenceStore> copy(new PreferenceStore());
    copy->file_ = from.file_;
    copy->values_ = from.values_;
    copy->memoryOnly_ = true;
    return copy;
}

PreferenceStore::~PreferenceStore() {
    // A failure here can still call saveFailed_, so whatever that callback uses must exist until
    // the store is gone.
    if (dirty_) flush();
    // Compared first, so that destroying a scratch copy does not unset the current store.
    if (gCurrent == this) gCurrent = nullptr;
}

bool PreferenceStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::string PreferenceStore::getString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
}

int PreferenceStore::getInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string& s = it->second;
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text has to be one number that fits an int. "12abc", " 12", "+5" and an empty text
    // all give the fallback.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return fallback;
    return v;
}

float PreferenceStore::getFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string& s = it->second;
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars also accepts "inf" and "nan", so the result must be tested for being finite as
    // well.
    if (ec != std::errc() || end != s.data() + s.size() || s.empty() || !std::isfinite(v)) return fallback;
    return v;
}

// Text that is not UTF-8 is logged and ignored, and the old value stays. flush relies on this: its
// dump call would throw on such text.
void PreferenceStore::setString(std::string_view key, std::string_view value) {
    if (!isValidUtf8(key) || !isValidUtf8(value)) {
        logError("Preferences: key or value for \"{}\" is not UTF-8 text; not stored",
                 isValidUtf8(key) ? key : std::string_view("<invalid key>"));
        return;
    }
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::string(value));
    } else if (it->second != value) {
        it->second = std::string(value);
    } else {
        // Storing the same value again leaves dirty_ alone, so it does not cause a save by itself.
        return;
    }
    dirty_ = true;
}

void PreferenceStore::setInt(std::string_view key, int value) {
    setString(key, std::to_string(value));
}

void PreferenceStore::setFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        logWarning("Preferences: \"{}\" not set: {} is not a finite number", key, value);
        return;
    }
    // Shortest text that reads back as the same float: 0.75 -> "0.75".
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) return;  // cannot happen for a finite float in 32 chars
    setString(key, std::string_view(buf, static_cast<size_t>(end - buf)));
}

// Deleting a key that is not there changes nothing and does not mark the store as unsaved.
void PreferenceStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void PreferenceStore::deleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

// Writes the whole map, even when dirty_ is not set. The order is write, sync, close, rename:
// until the rename the real file is untouched, so each earlier failure leaves the old contents.
bool PreferenceStore::flush() {
    if (memoryOnly_) {
        dirty_ = false;
        return true;
    }
    const FlushStep failAt = failAt_;
    // Cleared at once, so a requested stop applies to this flush only.
    failAt_ = FlushStep::None;
    // Unlike a real failure, such a stop leaves the .tmp file where it is, logs no error and does
    // not call failed. The next store opened on the file removes the leftover.
    auto simulatedCrash = [&](FlushStep step) {
        if (failAt != step) return false;
        logInfo("Preferences: flush of {} stopped as by a crash (test hook)", file_.string());
        return true;
    };
    FileWrites& io = writes();

    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : values_) values[key] = value;
    const nlohmann::json doc = {{"version", kFormatVersion}, {"values", std::move(values)}};
    const std::string text = doc.dump(2) + "\n";

    const fs::path tmp = tmpPathFor(file_);
    const fs::path folder = folderOf(file_);
    std::error_code ec;
    fs::create_directories(folder, ec);  // usually there already; a failure shows at open below

    int fd = io.open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        const std::string why = errnoText();
        logError("Preferences: cannot write {}: {}", tmp.string(), why);
        return failed(why);
    }
    if (simulatedCrash(FlushStep::AfterOpen)) {
        io.close(fd);
        return false;
    }
    auto giveUp = [&](const char* what) {
        // Read before the log call and the close, either of which could change errno.
        const std::string why = errnoText();
        logError("Preferences: {} {} failed: {}; {} keeps its old contents", what, tmp.string(), why,
                 file_.string());
        io.close(fd);
        ::unlink(tmp.c_str());
        return failed(why);
    };
    if (!writeAll(io, fd, text)) return giveUp("writing");
    if (simulatedCrash(FlushStep::AfterWrite)) {
        io.close(fd);
        return false;
    }
    // Must come before the rename. Otherwise a power cut could leave the real name pointing at
    // contents that never reached the disk.
    if (io.fsync(fd) != 0) return giveUp("syncing");
    if (simulatedCrash(FlushStep::AfterSync)) {
        io.close(fd);
        return false;
    }
    // Some file systems report a write error only at close. The descriptor is not closed a second
    // time here, unlike in giveUp.
    if (io.close(fd) != 0) {
        const std::string why = errnoText();
        logError("Preferences: closing {} failed: {}; {} keeps its old contents", tmp.string(), why,
                 file_.string());
        ::unlink(tmp.c_str());
        return failed(why);
    }
    // The rename swaps the files in one step, so another reader sees either the whole old file or
    // the whole new one.
    if (io.rename(tmp.c_str(), file_.c_str()) != 0) {
        const std::string why = errnoText();
        logError("Preferences: replacing {} failed: {}; it keeps its old contents", file_.string(), why);
        ::unlink(tmp.c_str());
        return failed(why);
    }
    if (simulatedCrash(FlushStep::AfterRename)) return false;
    // The rename is only durable once the folder entry is on disk too. The new contents are in place
    // either way, so a folder that cannot be synced (some file systems refuse) is a warning, not a failure.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || ::fsync(dirFd) != 0)
        logWarning("Preferences: could not sync folder {}: {}", folder.string(), errnoText());
    if (dirFd >= 0) ::close(dirFd);
    // Cleared only after success. Each failure above leaves dirty_ set, so the changes are tried
    // again at the next flush.
    dirty_ = false;
    failing_ = false;
    return true;
}

// Reports only the first of a run of failures: three failed saves in a row call saveFailed_ once,
// and after a successful one the next failure calls it again. It returns false so that flush can
// return its result directly.
bool PreferenceStore::failed(const std::string& why) {
    const bool first = !failing_;
    failing_ = true;
    if (first && saveFailed_) saveFailed_(why);
    return false;
}

// Applies to every store's flush. Null goes back to the system calls; the object is not owned and
// must exist as long as it is set.
void PreferenceStore::setFileWrites(FileWrites* writes) {
    gWrites = writes;
}

PreferenceStore* PreferenceStore::current() {
    return gCurrent;
}
// Takes no ownership. The pointer stays valid until that store is destroyed, and then current()
// returns null.
void PreferenceStore::setCurrent(PreferenceStore* store) {
    gCurrent = store;
}

}  // namespace eng
