/*
 * Turns events into JSON lines on the caller's thread and leaves the file and the collector to one
 * writer thread. A line goes from logEvent into queue, from there through write into the file,
 * and, with a collector, on into unsent until sendBatch posts it. The mutex in Shared guards both
 * lists, the flags and the counters; it is released around file writes and around the start of a
 * request. On shutdown the writer empties queue before it ends, but does not wait for the
 * collector.
 */
#include "engine/platform/JsonLinesAnalytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/platform/PreferenceStore.h"

namespace eng {

namespace {

using json = nlohmann::json;

constexpr size_t MAX_NAME = 40;
constexpr size_t MAX_PARAMS = 25;
constexpr size_t MAX_VALUE = 100;

// Unusable characters are left out, not replaced, so "level-up 2" becomes "levelup2". Only kept
// characters count towards the limit, and the result may be empty, which callers have to check.
std::string cleanName(std::string_view name) {
    std::string out;
    for (char c : name) {
        if (out.size() == MAX_NAME) break;
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (ok) out += c;
    }
    return out;
}

// At most MAX_VALUE bytes, never cutting a UTF-8 sequence in two.
std::string cleanValue(std::string_view value) {
    if (value.size() <= MAX_VALUE) return std::string(value);
    // The byte at end is the first one cut off. If a two-byte character fills bytes 99 and 100,
    // value[100] is a continuation byte, so end steps back to 99 and the whole character goes.
    size_t end = MAX_VALUE;
    while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;
    return std::string(value.substr(0, end));
}

// gmtime_r fills the caller's own struct, so threads logging at the same time do not share a
// buffer. 0 gives "1970-01-01T00:00:00Z".
std::string isoTime(int64_t seconds) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

int64_t systemSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

bool writeAll(int fd, const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        // write may take only part of the text, so the loop goes on from where it stopped. A
        // signal before any byte was written is retried; a result of 0 counts as failure, so the
        // loop cannot spin.
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

JsonLinesAnalytics::JsonLinesAnalytics(Settings settings, HttpClient* http, PreferenceStore* prefs)
    : settings_(std::move(settings)), http_(http), prefs_(prefs) {
    // No lock is needed, as the writer thread does not exist yet. Only the exact text "False"
    // switches recording off; a missing key or any other text leaves it on.
    if (prefs_) shared_->enabled = prefs_->getString(ENABLED_KEY, "True") != "False";
    // From here on a null http_ is the one sign that nothing is sent. It does not change once the
    // thread runs, so run reads it freely.
    if (settings_.collectorUrl.empty()) http_ = nullptr;
    thread_ = std::thread([this] { run(); });
}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    {
        std::lock_guard lock(shared_->mutex);
        // Set under the mutex so that the writer cannot miss it between testing its condition and
        // going to sleep. The join below then lasts until the queued lines have been handled.
        shared_->stop = true;
    }
    shared_->wake.notify_all();
    thread_.join();
}

// Does no file or network work. The line is built between two short locks, so that neither the
// writer nor other callers wait for the formatting.
void JsonLinesAnalytics::logEvent(std::string_view name, const Params& params) {
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->enabled || shared_->stop) return;
    }
    std::string event = cleanName(name);
    if (event.empty()) {
        logWarning("Analytics: event \"{}\" has no usable name; not recorded", name);
        return;
    }
    json line = {{"time", isoTime(settings_.clock ? settings_.clock() : systemSeconds())}, {"event", event}};
    json values = json::object();
    for (const auto& [key, value] : params) {
        // Counts the parameters kept so far: a key with no usable character takes no place, and a
        // key that cleans to the same text as an earlier one overwrites its value.
        if (values.size() == MAX_PARAMS) break;
        std::string k = cleanName(key);
        if (!k.empty()) values[k] = cleanValue(value);
    }
    line["params"] = std::move(values);
    // Values may hold bytes that are not UTF-8; the replace handler substitutes them where the
    // default one would throw.
    std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace);

    Shared& s = *shared_;
    {
        std::lock_guard lock(s.mutex);
        // With maxQueued at 200 and 200 lines waiting, the next event pushes out the oldest: the
        // queue stays at 200 and dropped grows by one.
        if (s.queue.size() >= settings_.maxQueued) {
            s.queue.pop_front();
            ++s.dropped;
        }
        s.queue.push_back(std::move(text));
    }
    s.wake.notify_one();
}

void JsonLinesAnalytics::setEnabled(bool enabled) {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->enabled = enabled;
        // Lines cleared here are not counted as dropped. A batch already handed to the HTTP client
        // is not called back.
        if (!enabled) {
            shared_->queue.clear();
            shared_->unsent.clear();
        }
    }
    if (prefs_) prefs_->setString(ENABLED_KEY, enabled ? "True" : "False");
}

bool JsonLinesAnalytics::enabled() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->enabled;
}

void JsonLinesAnalytics::flush() {
    std::unique_lock lock(shared_->mutex);
    // Both conditions are needed: run empties the queue before it writes, so an empty queue alone
    // could mean that lines are still on their way to the file. Sending to the collector is not
    // waited for.
    shared_->idle.wait(lock, [&] { return shared_->queue.empty() && !shared_->writing; });
}

size_t JsonLinesAnalytics::dropped() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->dropped;
}

size_t JsonLinesAnalytics::sent() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->sent;
}

// Holds the lock except while writing or starting a request. Each round waits, writes what is
// queued, and then starts at most one batch.
void JsonLinesAnalytics::run() {
    Shared& s = *shared_;
    std::unique_lock lock(s.mutex);
    for (;;) {
        // Wake for new lines, for a full batch, and for a partial batch once it has waited long enough.
        auto sendable = [&] { return http_ && !s.sending && !s.unsent.empty(); };
        auto wakeNow = [&] {
            return s.stop || !s.queue.empty() || (sendable() && s.unsent.size() >= settings_.batchSize);
        };
        // With a partial batch ready, the sleep ends at the latest sendEvery after firstUnsent:
        // three lines waiting since second 0 go at about second 10. Otherwise there is no
        // deadline, and an answer that clears sending wakes the thread to choose again.
        if (sendable())
            s.wake.wait_until(lock, s.firstUnsent + settings_.sendEvery,
                              [&] { return wakeNow() || !sendable(); });
        else
            s.wake.wait(lock, [&] { return wakeNow() || sendable(); });

        if (!s.queue.empty()) {
            // The lines are moved out so that the slow file write can run unlocked while logEvent
            // keeps adding to the queue. writing tells flush about them meanwhile.
            std::vector<std::string> lines(std::make_move_iterator(s.queue.begin()),
                                           std::make_move_iterator(s.queue.end()));
            s.queue.clear();
            s.writing = true;
            lock.unlock();
            write(lines);
            lock.lock();
            s.writing = false;
            // enabled is read again because setEnabled may have switched recording off during the
            // write; those lines are then not sent.
            if (http_ && s.enabled) {
                if (s.unsent.empty()) s.firstUnsent = std::chrono::steady_clock::now();
                for (std::string& line : lines) s.unsent.push_back(std::move(line));
                // A slow collector must not let this list grow without bound. With a limit of 200,
                // 195 lines plus 10 new ones make 205, so the 5 oldest go and count as dropped,
                // though they were already passed to write.
                if (s.unsent.size() > settings_.maxQueued) {
                    const size_t over = s.unsent.size() - settings_.maxQueued;
                    s.unsent.erase(s.unsent.begin(), s.unsent.begin() + static_cast<long>(over));
                    s.dropped += over;
                }
            }
            s.idle.notify_all();
        }
        if (s.stop) {
            if (s.queue.empty()) return;  // unsent batches are dropped: the file has them
            // New lines may have been queued while the lock was released for the write, so go
            // round again before ending.
            continue;
        }
        const bool due = s.unsent.size() >= settings_.batchSize ||
                         std::chrono::steady_clock::now() >= s.firstUnsent + settings_.sendEvery;
        if (http_ && !s.sending && !s.unsent.empty() && due) {
            // With 45 lines and a batchSize of 20, 20 go now and 25 stay. The timer restarts for
            // those, but being a full batch they are due as soon as the answer arrives.
            const size_t n = std::min(settings_.batchSize, s.unsent.size());
            std::vector<std::string> batch(std::make_move_iterator(s.unsent.begin()),
                                           std::make_move_iterator(s.unsent.begin() + static_cast<long>(n)));
            s.unsent.erase(s.unsent.begin(), s.unsent.begin() + static_cast<long>(n));
            s.firstUnsent = std::chrono::steady_clock::now();
            // Set before the request starts, since the answer may arrive at once and clear it;
            // setting it afterwards could leave it true for good. It also keeps batches to one at
            // a time.
            s.sending = true;
            lock.unlock();
            sendBatch(std::move(batch));
            lock.lock();
        }
    }
}

// Each line is already a complete JSON object, so joining them with commas gives a valid array
// without parsing them again. Call it with the mutex released, because the answer's callback takes
// it.
void JsonLinesAnalytics::sendBatch(std::vector<std::string> lines) {
    std::string body = "{\"events\":[";
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) body += ',';
        body += lines[i];
    }
    body += "]}";
    HttpRequest request{.method = HttpMethod::Post,
                        .url = settings_.collectorUrl,
                        .body = std::move(body),
                        .contentType = "application/json",
                        .limits = settings_.limits};
    // The answer may come on an HTTP worker after this object is gone: it only touches the shared state.
    http_->start(std::move(request), [shared = shared_, n = lines.size()](HttpResponse response) {
        {
            std::lock_guard lock(shared->mutex);
            shared->sending = false;
            if (response.ok() && response.status >= 200 && response.status < 300)
                shared->sent += n;
            else
                shared->dropped += n;  // offline or refused: the file keeps the record
        }
        // The writer may be waiting for sending to clear before it can send the next batch.
        shared->wake.notify_all();
    });
}

// Opens the file anew on each call, so a later call can succeed after a failed one. Lines stay
// untouched, because run moves them to unsent afterwards.
void JsonLinesAnalytics::write(const std::vector<std::string>& lines) {
    const std::filesystem::path& file = settings_.file;
    auto openFile = [&] {
        // O_APPEND puts each write at the current end of the file, and O_NOFOLLOW makes the open
        // fail if the file itself is a symbolic link.
        return ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    };
    int fd = openFile();
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (!writeFailed_) logError("Analytics: cannot write {}: {}", file.string(), std::strerror(errno));
        writeFailed_ = true;
        if (fd >= 0) ::close(fd);
        return;
    }
    size_t size = static_cast<size_t>(st.st_size);
    for (const std::string& line : lines) {
        const std::string text = line + '\n';
        // At the default limit of 262144 bytes, a size of 262100 and a text of 60 would give
        // 262160, so the file is renamed first. The size > 0 test lets a line longer than the
        // limit go into an empty file, which renaming could not help.
        if (size > 0 && size + text.size() > settings_.maxFileBytes) {
            ::close(fd);
            std::filesystem::path old = file;
            old += ".1";
            ::rename(file.c_str(),
                     old.c_str());  // replaces the older file (a link there is replaced, not followed)
            fd = openFile();
            if (fd < 0) {
                if (!writeFailed_)
                    logError("Analytics: cannot write {}: {}", file.string(), std::strerror(errno));
                writeFailed_ = true;
                return;
            }
            size = 0;
        }
        if (!writeAll(fd, text)) {
            if (!writeFailed_)
                logError("Analytics: cannot write {}: {}", file.string(), std::strerror(errno));
            writeFailed_ = true;
            break;
        }
        size += text.size();
    }
    ::close(fd);
}

}  // namespace eng
