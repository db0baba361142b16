#include "engine/platform/PreferenceStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

constexpr int kFormatVersion = 1;
PreferenceStore* gCurrent = nullptr;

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
            return false;
        }
        if (i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

fs::path tmpPathFor(const fs::path& file) {
    fs::path p = file;
    p += ".tmp";
    return p;
}

fs::path folderOf(const fs::path& file) {
    fs::path parent = file.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

}  // namespace

PreferenceStore::PreferenceStore(fs::path file) : file_(std::move(file)) {
    std::error_code ec;
    // A .tmp left by a flush that never reached its rename holds nothing we promised to keep.
    fs::path tmp = tmpPathFor(file_);
    if (fs::exists(fs::symlink_status(tmp, ec))) {
        if (!fs::remove(tmp, ec) || ec)
            logWarning("Preferences: could not remove leftover {}: {}", tmp.string(), ec.message());
    }
    ec.clear();
    auto status = fs::status(file_, ec);
    if (!fs::exists(status)) return;  // first run: empty store

    std::string problem;
    std::string text;
    {
        std::ifstream in(file_, std::ios::binary);
        std::ostringstream buf;
        if (fs::is_regular_file(status) && in) buf << in.rdbuf();
        if (!fs::is_regular_file(status) || !in || in.bad())
            problem = "cannot be read";
        else
            text = std::move(buf).str();
    }
    if (problem.empty()) {
        nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
        if (doc.is_discarded()) {
            problem = "is not valid JSON";
        } else if (!doc.is_object() || !doc.contains("version") || !doc["version"].is_number_integer()) {
            problem = "has no format version";
        } else if (doc["version"].get<int64_t>() != kFormatVersion) {
            problem = fmt::format("has unknown format version {}", doc["version"].dump());
        } else if (!doc.contains("values") || !doc["values"].is_object()) {
            problem = "has no \"values\" object";
        } else {
            for (const auto& [key, value] : doc["values"].items()) {
                if (!value.is_string()) {
                    problem = fmt::format("has a value for \"{}\" that is not text", key);
                    break;
                }
                values_.emplace(key, value.get<std::string>());
            }
        }
    }
    if (problem.empty()) return;

    values_.clear();
    // Keep the bad file for a look later; never overwrite an earlier one.
    for (int n = 1; n <= 10000; ++n) {
        fs::path aside = file_;
        aside += ".bad-" + std::to_string(n);
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        fs::rename(file_, aside, ec);
        if (ec) {
            logError("Preferences: {} {}; could not move it aside ({}); starting empty", file_.string(),
                     problem, ec.message());
        } else {
            logWarning("Preferences: {} {}; kept it as {} and starting empty", file_.string(), problem,
                       aside.string());
        }
        return;
    }
    logError("Preferences: {} {}; too many earlier bad files to keep it; starting empty", file_.string(),
             problem);
}

std::unique_ptr<PreferenceStore> PreferenceStore::scratchCopy(const PreferenceStore& from) {
    std::unique_ptr<PreferenceStore> copy(new PreferenceStore());
    copy->file_ = from.file_;
    copy->values_ = from.values_;
    copy->memoryOnly_ = true;
    return copy;
}

PreferenceStore::~PreferenceStore() {
    if (dirty_) flush();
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
    if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return fallback;
    return v;
}

float PreferenceStore::getFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const std::string& s = it->second;
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty() || !std::isfinite(v)) return fallback;
    return v;
}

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

bool PreferenceStore::flush() {
    if (memoryOnly_) {
        dirty_ = false;
        return true;
    }
    const FlushStep failAt = failAt_;
    failAt_ = FlushStep::None;
    auto simulatedCrash = [&](FlushStep step) {
        if (failAt != step) return false;
        logInfo("Preferences: flush of {} stopped as by a crash (test hook)", file_.string());
        return true;
    };

    nlohmann::json values = nlohmann::json::object();
    for (const auto& [key, value] : values_) values[key] = value;
    const nlohmann::json doc = {{"version", kFormatVersion}, {"values", std::move(values)}};
    const std::string text = doc.dump(2) + "\n";

    const fs::path tmp = tmpPathFor(file_);
    const fs::path folder = folderOf(file_);
    std::error_code ec;
    fs::create_directories(folder, ec);  // usually there already; a failure shows at open below

    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        logError("Preferences: cannot write {}: {}", tmp.string(), errnoText());
        return false;
    }
    if (simulatedCrash(FlushStep::AfterOpen)) {
        ::close(fd);
        return false;
    }
    auto giveUp = [&](const char* what) {
        logError("Preferences: {} {} failed: {}; {} keeps its old contents", what, tmp.string(), errnoText(),
                 file_.string());
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    };
    if (!writeAll(fd, text)) return giveUp("writing");
    if (simulatedCrash(FlushStep::AfterWrite)) {
        ::close(fd);
        return false;
    }
    if (::fsync(fd) != 0) return giveUp("syncing");
    if (simulatedCrash(FlushStep::AfterSync)) {
        ::close(fd);
        return false;
    }
    if (::close(fd) != 0) {
        logError("Preferences: closing {} failed: {}; {} keeps its old contents", tmp.string(), errnoText(),
                 file_.string());
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), file_.c_str()) != 0) {
        logError("Preferences: replacing {} failed: {}; it keeps its old contents", file_.string(),
                 errnoText());
        ::unlink(tmp.c_str());
        return false;
    }
    if (simulatedCrash(FlushStep::AfterRename)) return false;
    // The rename is only durable once the folder entry is on disk too. The new contents are in place
    // either way, so a folder that cannot be synced (some file systems refuse) is a warning, not a failure.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || ::fsync(dirFd) != 0)
        logWarning("Preferences: could not sync folder {}: {}", folder.string(), errnoText());
    if (dirFd >= 0) ::close(dirFd);
    dirty_ = false;
    return true;
}

PreferenceStore* PreferenceStore::current() {
    return gCurrent;
}
void PreferenceStore::setCurrent(PreferenceStore* store) {
    gCurrent = store;
}

}  // namespace eng
