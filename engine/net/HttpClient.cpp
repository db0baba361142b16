/*
 * Holds what is common to HTTP clients whatever does the transfer: the address check, the refusals
 * made before queuing, and the two game-thread forms of send. Both forms wrap the virtual start
 * with a callback that only posts to the main-thread queue. Even a request refused on the spot is
 * therefore answered in a later drain, never inside send itself.
 */
#include "engine/net/HttpClient.h"

#include "engine/net/MainThreadQueue.h"

namespace eng {

namespace {

// Only `s` is lowered, so `prefix` must be given in lower case. ASCII letters alone are folded,
// which keeps the result independent of the locale.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

std::string_view httpErrorName(HttpError error) {
    switch (error) {
        case HttpError::None:
            return "none";
        case HttpError::BadUrl:
            return "bad address";
        case HttpError::Offline:
            return "offline";
        case HttpError::Busy:
            return "busy";
        case HttpError::Connect:
            return "no connection";
        case HttpError::Timeout:
            return "timed out";
        case HttpError::TooLarge:
            return "too large";
        case HttpError::Tls:
            return "TLS failure";
        case HttpError::Transfer:
            return "transfer failed";
        case HttpError::Cancelled:
            return "cancelled";
    }
    return "?";
}

std::string checkHttpUrl(std::string_view url) {
    if (url.empty()) return "no address";
    if (url.size() > 2048) return "address longer than 2048 characters";
    for (char c : url) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters; as unsigned they pass.
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return "address holds a space or a control character";
    }
    size_t hostStart;
    if (startsWithNoCase(url, "http://"))
        hostStart = 7;
    else if (startsWithNoCase(url, "https://"))
        hostStart = 8;
    else
        return "only http and https addresses are fetched";
    std::string_view rest = url.substr(hostStart);
    std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    if (authority.empty() || authority[0] == ':') return "address has no host";
    return {};
}

bool HttpClient::admit(const HttpRequest& request, HttpResponse& out) const {
    // The address is judged first, so a bad one reports BadUrl even while networking is off.
    if (std::string why = checkHttpUrl(request.url); !why.empty()) {
        out.error = HttpError::BadUrl;
        out.errorText = why;
        return false;
    }
    if (!allowed_) {
        out.error = HttpError::Offline;
        out.errorText = "networking is switched off";
        return false;
    }
    return true;
}

std::shared_ptr<HttpCall> HttpClient::send(HttpRequest request) {
    auto call = std::make_shared<HttpCall>();
    // The callback captures the queue and not the client, so the queue has to outlive the workers
    // that may still answer.
    MainThreadQueue* queue = &mainThread_;
    start(std::move(request), [call, queue](HttpResponse response) {
        // The call's fields are written only inside the drain, on the thread that reads them, so
        // HttpCall needs no lock.
        queue->post([call, response = std::move(response)]() mutable {
            call->response_ = std::move(response);
            call->done_ = true;
        });
    });
    return call;
}

void HttpClient::send(HttpRequest request, std::function<void(const HttpResponse&)> done) {
    MainThreadQueue* queue = &mainThread_;
    start(std::move(request), [done = std::move(done), queue](HttpResponse response) mutable {
        queue->post([done = std::move(done), response = std::move(response)] { done(response); });
    });
}

}  // namespace eng
