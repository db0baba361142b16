#include "services/ServiceEvent.h"

void ServiceEvent::add(const void* owner, std::function<void()> handler) {
    if (handler) handlers_.push_back({owner, std::move(handler)});
}

void ServiceEvent::remove(const void* owner) {
    std::erase_if(handlers_, [owner](const Entry& e) { return e.owner == owner; });
}

// From a copy: a handler may subscribe or withdraw (a scene change) while the event is raised.
void ServiceEvent::raise() const {
    if (handlers_.empty()) return;
    const std::vector<Entry> now = handlers_;
    for (const Entry& e : now) e.handler();
}
