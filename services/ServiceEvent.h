#pragma once
// A multicast event without arguments, as the video and game-service facades raise them. Subscribers
// are keyed by an owner so each screen can withdraw its own handlers; raising calls every handler that
// was subscribed when it started.
#include <functional>
#include <vector>

class ServiceEvent {
public:
    void add(const void* owner, std::function<void()> handler);
    void remove(const void* owner);
    void raise() const;
    bool empty() const { return handlers_.empty(); }
    size_t size() const { return handlers_.size(); }
    void clear() { handlers_.clear(); }

private:
    struct Entry {
        const void* owner;
        std::function<void()> handler;
    };
    std::vector<Entry> handlers_;
};
