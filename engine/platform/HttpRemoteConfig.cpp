/*
 * Fetches text values over HTTP and serves them by key, in two stages: a fetch fills fetched_, and
 * getString sees those values only once activateFetched has moved them to active_. A fetch first
 * runs on the worker, where a young enough kept file answers it without a request; otherwise the
 * HTTP client's answer goes to received, which checks it, writes the file and then fills fetched_.
 * The mutex guards fetched_ and active_, and is released before a done callback runs. A failed
 * fetch leaves both sets as they were.
 */
#include "engine/platform/HttpRemoteConfig.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"

namespace eng {

namespace {

using json = nlohmann::json;

int64_t systemSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// The server's answer and the kept file are parsed without letting deep nesting cost more than a flat
// document: anything nested below the values is dropped while parsing.
json parseFlat(std::string_view text) {
    // The outermost object is reported at depth 0 and a container directly in it at depth 1. In a
    // kept file "values" opens at depth 1 and stays, while an object or array inside it opens at
    // depth 2 and is dropped.
    auto keepShallow = [](int depth, json::parse_event_t event, json&) {
        return !(depth > 1 &&
                 (event == json::parse_event_t::object_start || event == json::parse_event_t::array_start));
    };
    // The last argument turns exceptions off: malformed text gives a discarded value, which fails
    // the callers' is_object test like any other wrong answer.
    return json::parse(text.begin(), text.end(), keepShallow, false);
}

}  // namespace

HttpRemoteConfig::HttpRemoteConfig(HttpClient& http, Settings settings)
    : http_(http), settings_(std::move(settings)), worker_("remote-config", 1, 16) {}

HttpRemoteConfig::~HttpRemoteConfig() {
    worker_.stop();
}

int64_t HttpRemoteConfig::now() const {
    return settings_.clock ? settings_.clock() : systemSeconds();
}

// Sends no request: it only checks that the address is well formed and that the client allows
// requests. The result comes on the worker, or on the calling thread when the worker refuses the
// task.
void HttpRemoteConfig::checkDependencies(std::function<void(DependencyStatus)> done) {
    auto task = [this, done] {
        bool usable = checkHttpUrl(settings_.url).empty() && http_.allowed();
        done(usable ? DependencyStatus::Available : DependencyStatus::Unavailable);
    };
    // The task holds its own copy of done, so done can still be called here after a refused post.
    if (!worker_.post(task)) done(DependencyStatus::Unavailable);
}

// On success the values wait in fetched_ until activateFetched is called. A second fetch that
// succeeds before then replaces them.
void HttpRemoteConfig::fetch(std::chrono::seconds maxAge, std::function<void(RemoteFetchResult)> done) {
    auto task = [this, maxAge, done] {
        if (std::optional<Kept> kept = readKept()) {
            const int64_t age = now() - kept->fetchedAt;
            // With a maxAge of 3600 and values fetched at 1000, a clock of 4599 gives age 3599 and
            // reuses them; 4600 asks the server again. A negative age means the clock went back,
            // and a maxAge of 0 never reuses anything.
            if (age >= 0 && age < maxAge.count()) {
                {
                    std::lock_guard lock(mutex_);
                    fetched_ = std::move(kept->values);
                }
                done({.completed = true, .fromCache = true});
                return;
            }
        }
        HttpRequest request{.url = settings_.url, .limits = settings_.limits};
        // The callback uses this object directly, so the object has to exist until the client has
        // delivered its answer or been shut down.
        http_.start(std::move(request), [this, done](HttpResponse response) { received(response, done); });
    };
    if (!worker_.post(task)) done({.error = "the remote configuration has shut down"});
}

void HttpRemoteConfig::received(const HttpResponse& response,
                                const std::function<void(RemoteFetchResult)>& done) {
    if (!response.ok()) {
        done({.error = response.errorText});
        return;
    }
    if (response.status != 200) {
        done({.error = fmt::format("the server answered {}", response.status)});
        return;
    }
    const json doc = parseFlat(response.body);
    if (!doc.is_object()) {
        done({.error = "the answer is not a JSON object"});
        return;
    }
    Kept kept{.fetchedAt = now()};
    size_t skipped = 0;
    for (const auto& [key, value] : doc.items()) {
        // Once the map is full, each further member counts as skipped. The fetch still succeeds
        // with the values already taken.
        if (!value.is_string() || kept.values.size() >= settings_.maxValues) {
            ++skipped;
            continue;
        }
        kept.values.emplace(key, value.get<std::string>());
    }
    if (skipped > 0)
        logWarning("Remote config: {} members of the answer were not text, or too many; skipped", skipped);
    // This has to come before the move below, which empties kept.values.
    keep(kept);
    {
        std::lock_guard lock(mutex_);
        fetched_ = std::move(kept.values);
    }
    done({.completed = true});
}

std::optional<HttpRemoteConfig::Kept> HttpRemoteConfig::readKept() {
    if (settings_.cacheFile.empty()) return std::nullopt;
    std::string error;
    // The kept file carries the address and fetch time besides the values, so it may be larger
    // than the answer it came from.
    std::optional<std::string> text =
        readFileNoFollow(settings_.cacheFile, settings_.limits.maxBodyBytes * 2, &error);
    if (!text) return std::nullopt;  // none yet is the usual case
    const json doc = parseFlat(*text);
    auto bad = [&](std::string_view why) -> std::optional<Kept> {
        logWarning("Remote config: the kept values in {} are not used: {}", settings_.cacheFile.string(),
                   why);
        return std::nullopt;
    };
    if (!doc.is_object()) return bad("not a JSON object");
    auto url = doc.find("url");
    auto at = doc.find("fetchedAt");
    auto values = doc.find("values");
    if (url == doc.end() || !url->is_string() || at == doc.end() || !at->is_number_integer() ||
        values == doc.end() || !values->is_object())
        return bad("members missing or of the wrong kind");
    if (url->get<std::string>() != settings_.url) return std::nullopt;  // another server's values
    Kept kept{.fetchedAt = at->get<int64_t>()};
    for (const auto& [key, value] : values->items())
        if (value.is_string() && kept.values.size() < settings_.maxValues)
            kept.values.emplace(key, value.get<std::string>());
    return kept;
}

void HttpRemoteConfig::keep(const Kept& kept) {
    if (settings_.cacheFile.empty()) return;
    json doc = {
        {"version", 1}, {"url", settings_.url}, {"fetchedAt", kept.fetchedAt}, {"values", kept.values}};
    std::string error;
    // With the replace handler, bytes that are not UTF-8 become a replacement character; the
    // default handler would throw. A failed write is only logged, since the values are still
    // usable in this run.
    if (!writeFileAtomically(settings_.cacheFile, doc.dump(-1, ' ', false, json::error_handler_t::replace),
                             &error))
        logError("Remote config: cannot keep the fetched values: {}", error);
}

// The new set replaces the old one whole. With {a: 1, b: 2} active and {a: 3} fetched, "b" reads
// as empty afterwards. Returns false and changes nothing when no fetched set is waiting.
bool HttpRemoteConfig::activateFetched() {
    std::lock_guard lock(mutex_);
    if (!fetched_) return false;
    active_ = std::move(*fetched_);
    fetched_.reset();
    return true;
}

// Returns a copy, because another thread may replace active_ as soon as the lock is gone. A
// missing key and an empty value look the same to the caller.
std::string HttpRemoteConfig::getString(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = active_.find(key);
    return it == active_.end() ? std::string() : it->second;
}

}  // namespace eng
