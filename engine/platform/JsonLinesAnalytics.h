#pragma once
// The desktop's analytics: every event is appended as one JSON line to a file in the data folder, and,
// when a collector address is configured, sent to it in batches (HTTP POST of {"events": [...]}).
//
//   {"time": "2025-01-31T18:04:05Z", "event": "display_cross", "params": {"adId": "harbor_main"}}
//
// The file is bounded: when the next line would take it over `maxFileBytes` it becomes "<name>.1" (the
// previous one is dropped) and a new file starts. Events wait in a bounded queue for the writer thread;
// past the bound the oldest are dropped. A batch the collector does not take (offline, an error) is
// dropped: the file keeps the record. Names are cut to 40 characters of [A-Za-z0-9_], at most 25
// parameters of at most 100 bytes each are kept. Switched off (stored in the preference store under
// "analytics_enabled"), events are ignored and the queue is emptied.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/platform/Analytics.h"

namespace eng {

class PreferenceStore;

class JsonLinesAnalytics final : public Analytics {
public:
    static constexpr const char* ENABLED_KEY = "analytics_enabled";

    struct Settings {
        std::filesystem::path file;  // the JSON lines file
        size_t maxFileBytes = 256u << 10;
        std::string collectorUrl;                     // empty: nothing is sent
        size_t batchSize = 20;                        // events per POST
        std::chrono::milliseconds sendEvery{10'000};  // a smaller batch goes after this long
        size_t maxQueued = 200;
        HttpLimits limits{
            .connectSeconds = 5, .totalSeconds = 15, .maxBodyBytes = 64u << 10, .maxRedirects = 0};
        std::function<int64_t()> clock;  // calendar seconds (UTC); the system clock by default
    };

    // `http` may be null (nothing is sent); `prefs` may be null (the switch is not stored). The HTTP
    // client must outlive this or be shut down before it.
    JsonLinesAnalytics(Settings settings, HttpClient* http, PreferenceStore* prefs);
    ~JsonLinesAnalytics() override;  // writes what is queued; unsent batches are dropped

    void logEvent(std::string_view name, const Params& params = {}) override;
    void setEnabled(bool enabled) override;  // game thread (it writes the preference store)
    bool enabled() const override;

    // Waits until every event logged so far is in the file (tests and shutdown).
    void flush();
    size_t dropped() const;  // events lost to a full queue or a refused batch
    size_t sent() const;     // events the collector took

private:
    // Everything the writer thread and the collector's answers touch: shared, so an answer that comes
    // after this object is gone finds it still there.
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake, idle;
        std::deque<std::string> queue;    // lines waiting for the writer
        std::vector<std::string> unsent;  // written, waiting for the collector
        std::chrono::steady_clock::time_point firstUnsent{};
        bool sending = false;
        bool writing = false;
        bool stop = false;
        bool enabled = true;
        size_t dropped = 0;
        size_t sent = 0;
    };

    void run();
    void write(const std::vector<std::string>& lines);
    void sendBatch(std::vector<std::string> lines);

    Settings settings_;
    HttpClient* http_;
    PreferenceStore* prefs_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    bool writeFailed_ = false;  // writer thread only: log a failing file once
    std::thread thread_;        // last: starts once everything above exists
};

}  // namespace eng
