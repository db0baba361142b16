#pragma once
// Remote configuration: text values by key, fetched from the game's configuration address and kept on
// the device. A fetch gets new values, or reuses the kept ones while they are younger than the age the
// caller allows; the fetched values take effect only when activated. Answers come on a worker thread.
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class DependencyStatus { Available, Unavailable };

struct RemoteFetchResult {
    bool completed = false;  // values were fetched (or reused) and can be activated
    bool fromCache = false;  // reused without asking the server
    std::string error;       // why not, when not completed
};

class RemoteConfig {
public:
    virtual ~RemoteConfig() = default;

    // Whether the service can be used at all (an address is configured and networking is on).
    virtual void checkDependencies(std::function<void(DependencyStatus)> done) = 0;
    // Fetches unless the kept values are younger than maxAge. `done` runs once, on a worker thread.
    virtual void fetch(std::chrono::seconds maxAge, std::function<void(RemoteFetchResult)> done) = 0;
    // Makes the last fetched values the active ones. False when there was nothing new to activate.
    virtual bool activateFetched() = 0;
    // An active value; empty when the key is absent. Any thread.
    virtual std::string getString(std::string_view key) const = 0;
};

}  // namespace eng
