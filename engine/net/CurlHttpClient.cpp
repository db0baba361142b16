/*
 * Runs each request as one blocking libcurl transfer on a worker thread and turns the outcome into
 * an HttpResponse. A request passes the common refusals, then the stop flag, then the bounded
 * worker queue, and whichever step turns it down answers through the callback on the calling
 * thread. Running transfers share the client's atomic stop flag: libcurl's progress callback reads
 * it, so shutdown can cut them short before it joins the workers.
 */
#include "engine/net/CurlHttpClient.h"

#include <curl/curl.h>

#include <cmath>
#include <mutex>

#include "engine/base/Log.h"

namespace eng {

namespace {

// The constructor calls this before any request can be posted, so the global setup is finished
// before a worker touches libcurl. Later clients skip it, and a failure is only logged.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) logError("HTTP: libcurl failed to initialise");
    });
}

// State of one transfer, reached by both libcurl callbacks through their user pointer. It lives on
// perform's stack, which is enough because the callbacks run only inside curl_easy_perform.
struct Transfer {
    std::string body;
    size_t cap = 0;
    bool overCap = false;
    const std::atomic<bool>* stopping = nullptr;
};

// Checks the cap before appending, so the body never grows past it. With a cap of 4194304 and
// 4190000 bytes held, a chunk of 16384 would make 4206384 and is refused whole; a body of exactly
// the cap passes.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->body.size() + n > t->cap) {
        t->overCap = true;
        return 0;  // libcurl stops with a write error
    }
    t->body.append(data, n);
    return n;
}

// Called by libcurl about once a second and on every chunk: a shut-down client stops its transfers.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->stopping->load() ? 1 : 0;
}

// Zero, negative and non-finite limits become 1 ms, because libcurl takes a timeout of 0 as its
// own default, which for the whole request means no limit. Otherwise 2.5 gives 2500, and anything
// above an hour is held at 3600000.
long millis(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return 1;
    return static_cast<long>(std::min(seconds * 1000.0, 3'600'000.0));
}

// The cap flag is tested first: a chunk refused by onBody ends as a libcurl write error, which
// would otherwise fall through to Transfer. A 404 or 500 still counts as None, since libcurl is
// not asked to fail on such statuses.
HttpError classify(CURLcode code, const Transfer& t) {
    if (t.overCap) return HttpError::TooLarge;
    switch (code) {
        case CURLE_OK:
            return HttpError::None;
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT:
            return HttpError::BadUrl;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
            return HttpError::Connect;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpError::Timeout;
        case CURLE_FILESIZE_EXCEEDED:
            return HttpError::TooLarge;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
            return HttpError::Tls;
        case CURLE_ABORTED_BY_CALLBACK:
            return HttpError::Cancelled;
        default:
            return HttpError::Transfer;
    }
}

}  // namespace

CurlHttpClient::CurlHttpClient(MainThreadQueue& mainThread, Settings settings)
    : HttpClient(mainThread),
      settings_(std::move(settings)),
      workers_("http", settings_.threads, settings_.maxQueued) {
    initCurlOnce();
}

CurlHttpClient::~CurlHttpClient() {
    shutdown();
}

void CurlHttpClient::start(HttpRequest request, Callback done) {
    HttpResponse refused;
    // Refusals call back before start returns, so a caller must not hold a lock that its callback
    // also takes.
    if (!admit(request, refused)) {
        done(std::move(refused));
        return;
    }
    if (stopping_) {
        done(HttpResponse{HttpError::Cancelled, "the HTTP client has shut down", 0, {}});
        return;
    }
    // The task owns the request and the callback; if the queue refuses it, it comes back unrun and the
    // caller is answered here.
    auto shared = std::make_shared<std::pair<HttpRequest, Callback>>(std::move(request), std::move(done));
    bool queued = workers_.post([this, shared] {
        // Looked at again on the worker, because the request may have waited in the queue while
        // shutdown began. Queued requests then finish at once as Cancelled, not one transfer after
        // another.
        HttpResponse response =
            stopping_ ? HttpResponse{HttpError::Cancelled, "the HTTP client has shut down", 0, {}}
                      : perform(shared->first);
        shared->second(std::move(response));
    });
    if (!queued) {
        // A post is refused either because the queue is full or because the workers were stopped
        // after the check above; asking them picks the matching error.
        bool stopped = workers_.stopping();
        shared->second(stopped ? HttpResponse{HttpError::Cancelled, "the HTTP client has shut down", 0, {}}
                               : HttpResponse{HttpError::Busy, "too many requests waiting", 0, {}});
    }
}

void CurlHttpClient::shutdown() {
    // The flag must be up before the join. Otherwise stop() would wait for running transfers to
    // end by themselves and for queued ones to be fetched in full.
    stopping_ = true;
    workers_.stop();
}

HttpResponse CurlHttpClient::perform(const HttpRequest& request) {
    HttpResponse out;
    CURL* h = curl_easy_init();
    if (!h) return {HttpError::Transfer, "libcurl could not start a transfer", 0, {}};

    Transfer t;
    t.cap = request.limits.maxBodyBytes;
    t.stopping = &stopping_;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist* headers = nullptr;

    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);  // worker threads: no alarm signals for timeouts
    // Only the web: never file://, ftp:// or any other scheme, also not after a redirect.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // With a limit of 0 redirects are not followed at all, so a 3xx answer comes back as an
    // ordinary response with its own status.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, request.limits.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(std::max(request.limits.maxRedirects, 0)));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, millis(request.limits.connectSeconds));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, millis(request.limits.totalSeconds));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    // Ends the transfer early when the server announces a length over the cap. A body of
    // unannounced length is caught by onBody as it arrives.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.limits.maxBodyBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    // libcurl calls the progress function only when its progress meter is not switched off, and
    // cancelling depends on that call.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
    if (!settings_.userAgent.empty()) curl_easy_setopt(h, CURLOPT_USERAGENT, settings_.userAgent.c_str());
    if (request.method == HttpMethod::Post) {
        curl_easy_setopt(h, CURLOPT_POST, 1L);
        // libcurl keeps this pointer and does not copy the bytes, so the request must outlive the
        // transfer. The explicit size lets a body hold zero bytes.
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        std::string type =
            "Content-Type: " +
            (request.contentType.empty() ? std::string("application/octet-stream") : request.contentType);
        headers = curl_slist_append(headers, type.c_str());
        headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers);
    }

    const CURLcode code = curl_easy_perform(h);
    out.error = classify(code, t);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    // Status and body are handed over only after a complete transfer; a failed one leaves the
    // status 0 and the body empty, even if part of it had arrived.
    if (out.error == HttpError::None) {
        out.status = static_cast<int>(status);
        out.body = std::move(t.body);
    } else if (t.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        out.errorText = fmt::format("the body is larger than {} bytes", request.limits.maxBodyBytes);
    } else {
        // The buffer holds the more detailed message but can stay empty, and then the general text
        // for the code is used. A cancelled transfer gets the same wording as one refused at the
        // start.
        out.errorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        if (out.error == HttpError::Cancelled) out.errorText = "the HTTP client has shut down";
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(h);
    return out;
}

}  // namespace eng
