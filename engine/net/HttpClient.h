#pragma once
// HTTP requests off the game thread. Only http and https addresses are fetched; every request has a
// connect timeout, a total timeout, a cap on the body and a limit on redirects, and https peers are
// verified. Nothing here ever blocks the caller: a request is queued and answered later, either on a
// worker thread (start) or on the game thread through the services' main-thread queue (send).
//
//   auto call = http.send({.url = "https://example.com/a.png"});
//   co_await eng::waitUntil([call] { return call->done(); });   // a timed sequence, game thread
//   if (call->response().ok() && call->response().status == 200) use(call->response().body);
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace eng {

class MainThreadQueue;

enum class HttpMethod { Get, Post };

struct HttpLimits {
    double connectSeconds = 5;       // to open the connection (and finish the TLS handshake)
    double totalSeconds = 20;        // the whole request, redirects included; a slow drip ends here
    size_t maxBodyBytes = 4u << 20;  // a longer body fails the request (TooLarge) and is not kept
    int maxRedirects = 3;            // more fails the request
};

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::string body;         // POST only
    std::string contentType;  // POST only; empty: application/octet-stream
    HttpLimits limits;
};

enum class HttpError {
    None,       // the server answered (any status)
    BadUrl,     // not an http or https address, or a redirect to something else
    Offline,    // networking is switched off
    Busy,       // too many requests queued
    Connect,    // no connection (refused, unreachable, name not found)
    Timeout,    // connect or total timeout
    TooLarge,   // the body went over the cap
    Tls,        // handshake failed or the peer's certificate did not verify
    Transfer,   // the connection broke, the body was cut short, too many redirects...
    Cancelled,  // the client shut down first
};
std::string_view httpErrorName(HttpError error);

struct HttpResponse {
    HttpError error = HttpError::None;
    std::string errorText;  // one line for the log, empty when error is None
    int status = 0;         // the final status code (after redirects); 0 without an answer
    std::string body;
    bool ok() const { return error == HttpError::None; }
};

// A request answered on the game thread. done() turns true, and response() is filled, in the drain of
// the main-thread queue after the transfer ended. Dropping the last reference early is fine: the
// transfer still ends on its own and its answer is thrown away.
class HttpCall {
public:
    bool done() const { return done_; }
    const HttpResponse& response() const { return response_; }

private:
    friend class HttpClient;
    bool done_ = false;
    HttpResponse response_;
};

// Why an address is not fetched ("" when it is fine): only http:// and https:// with a host, no
// spaces or control characters, at most 2048 characters.
std::string checkHttpUrl(std::string_view url);

class HttpClient {
public:
    using Callback = std::function<void(HttpResponse)>;

    virtual ~HttpClient() = default;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Queues a request. `done` runs exactly once, on a worker thread, or at once on the calling thread
    // when the request is refused before it starts (bad address, offline, busy, shut down).
    virtual void start(HttpRequest request, Callback done) = 0;
    // Refuses new requests, makes running transfers give up (Cancelled) and waits for the workers.
    virtual void shutdown() = 0;

    // The game-thread form of start: the answer reaches the returned call in the main-thread queue.
    std::shared_ptr<HttpCall> send(HttpRequest request);
    // The same, with a callback run on the game thread.
    void send(HttpRequest request, std::function<void(const HttpResponse&)> done);

    // Networking on or off (on at start). While off every request fails at once with Offline.
    void setAllowed(bool allowed) { allowed_ = allowed; }
    bool allowed() const { return allowed_; }

protected:
    explicit HttpClient(MainThreadQueue& mainThread) : mainThread_(mainThread) {}
    // The common refusals, checked before a request is queued; fills `out` and returns false.
    bool admit(const HttpRequest& request, HttpResponse& out) const;

private:
    MainThreadQueue& mainThread_;
    std::atomic<bool> allowed_{true};
};

}  // namespace eng
