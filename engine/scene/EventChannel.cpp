/*
 * Runs the queued side of the typed events: publish() fills order_ and the pools' buffers, and
 * deliver() flips both together, so a record's index still finds its event while listeners queue
 * more.
 */
#include "engine/scene/EventChannel.h"

namespace eng {

EventChannel::EventChannel() {
    order_.reserve(64);
    delivering_.reserve(64);
}

EventChannel::~EventChannel() = default;

size_t EventChannel::nextTypeId() {
    static size_t next = 0;
    return next++;
}

void EventChannel::deliver() {
    if (inPass_ || order_.empty()) return;  // a listener cannot start a pass inside the pass
    inPass_ = true;
    delivering_.swap(order_);
    for (auto& p : pools_)
        if (p) p->beginPass();
    for (const Record& r : delivering_) r.pool->deliverQueued(r.index);
    for (auto& p : pools_)
        if (p) p->endPass();
    delivering_.clear();
    inPass_ = false;
}

// During a pass this drops only events published since it began.
void EventChannel::clear() {
    order_.clear();
    for (auto& p : pools_)
        if (p) p->clearQueued();
}

void EventChannel::ignoreAll(const Component& owner) {
    for (auto& p : pools_)
        if (p) p->ignore(owner);
}

}  // namespace eng
