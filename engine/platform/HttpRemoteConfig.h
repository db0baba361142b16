#pragma once
// The desktop's remote configuration: a JSON object of text values ({"key": "text", ...}) fetched with
// an HTTP GET from one address, and kept with its fetch time and address in a file in the data folder
// (written atomically), so a later start within the allowed age needs no network.
//
// Kept file: {"version": 1, "url": "...", "fetchedAt": <seconds since 1970, UTC>, "values": {...}}.
// Kept values of another address, from the future or unreadable are not reused. The server's answer is
// outside input: anything but a 200 with a JSON object fails the fetch; members that are not text are
// skipped.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/net/HttpClient.h"
#include "engine/net/WorkerThreads.h"
#include "engine/platform/RemoteConfig.h"

namespace eng {

class HttpRemoteConfig final : public RemoteConfig {
public:
    struct Settings {
        std::string url;                  // empty: the service is unavailable
        std::filesystem::path cacheFile;  // where fetched values are kept
        HttpLimits limits{.maxBodyBytes = 256u << 10};
        size_t maxValues = 256;  // members beyond these are dropped
        // Calendar seconds since 1970 (UTC); the system clock unless a test passes its own.
        std::function<int64_t()> clock;
    };

    HttpRemoteConfig(HttpClient& http, Settings settings);
    ~HttpRemoteConfig() override;  // waits for its own worker; the HTTP client is shut down by its owner

    void checkDependencies(std::function<void(DependencyStatus)> done) override;
    void fetch(std::chrono::seconds maxAge, std::function<void(RemoteFetchResult)> done) override;
    bool activateFetched() override;
    std::string getString(std::string_view key) const override;

private:
    using Values = std::map<std::string, std::string, std::less<>>;
    struct Kept {
        int64_t fetchedAt = 0;
        Values values;
    };
    std::optional<Kept> readKept();
    void keep(const Kept& kept);
    void received(const HttpResponse& response, const std::function<void(RemoteFetchResult)>& done);
    int64_t now() const;

    HttpClient& http_;
    Settings settings_;
    mutable std::mutex mutex_;
    std::optional<Values> fetched_;  // waiting for activation
    Values active_;
    WorkerThreads worker_;  // last member: stopped first, while the rest still exists
};

}  // namespace eng
