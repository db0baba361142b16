#pragma once
// The desktop's HTTP client: libcurl, one easy handle per request, on a small pool of worker threads.
#include <atomic>
#include <string>

#include "engine/net/HttpClient.h"
#include "engine/net/WorkerThreads.h"

namespace eng {

class CurlHttpClient final : public HttpClient {
public:
    struct Settings {
        int threads = 2;        // transfers at once
        size_t maxQueued = 64;  // waiting beyond that fail with Busy
        std::string userAgent;  // empty: libcurl's own
    };

    CurlHttpClient(MainThreadQueue& mainThread, Settings settings);
    ~CurlHttpClient() override;  // shutdown()

    void start(HttpRequest request, Callback done) override;
    void shutdown() override;

private:
    HttpResponse perform(const HttpRequest& request);

    Settings settings_;
    std::atomic<bool> stopping_{false};
    WorkerThreads workers_;
};

}  // namespace eng
