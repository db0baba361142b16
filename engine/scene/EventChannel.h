#pragma once
// Typed events between components, delivered in one of two ways (EnTT's dispatcher has the same pair,
// `enqueue` and `trigger`; Box2D hands out its contact events after the step in the same spirit):
//
//   publish(e)      queued: kept until the world's event pass (step 6 of the frame, World.h) and then
//                   given to every listener of its type; all queued events go out in the order they were
//                   published, whatever their types. Events published during the pass wait for the next.
//   publishNow(e)   immediate: every listener of its type hears it before publishNow returns. For what
//                   must happen at once, in the middle of a step (a state change others read right away).
//
// A listener is a function of the event, owned by a component: it hears events until that component is
// destroyed or calls ignoreAll(). Listeners of one type hear an event in the order they connected.
// Connect once (in awake or start), not per frame. After a type's first event nothing allocates: the
// queue keeps its storage from frame to frame.
//
//   world().events().listen<CarPassed>(*this, [this](const CarPassed& e) { playWow(e.posX, e.carSpeed); });
//   world().events().publish(CarPassed{posX, carSpeed});
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace eng {

class EventChannel {
public:
    EventChannel();
    ~EventChannel();
    EventChannel(const EventChannel&) = delete;
    EventChannel& operator=(const EventChannel&) = delete;

    template <class E>
    void publish(const E& event);
    template <class E>
    void publishNow(const E& event);
    // fn is called as fn(const E&).
    template <class E, class F>
    void listen(Component& owner, F&& fn);
    // Every listener the component owns, of every type.
    void ignoreAll(const Component& owner);

    // The event pass: every event queued before it started, in publish order.
    void deliver();
    // Drops the queued events (their scene is gone); listeners stay.
    void clear();
    size_t queued() const { return order_.size(); }
    template <class E>
    size_t listeners() const;

private:
    struct PoolBase {
        virtual ~PoolBase() = default;
        virtual void deliverQueued(uint32_t index) = 0;
        virtual void beginPass() = 0;  // new events go to the other buffer from now on
        virtual void endPass() = 0;    // the delivered buffer emptied, dropped listeners removed
        virtual void clearQueued() = 0;
        virtual void ignore(const Component& owner) = 0;
    };
    template <class E>
    struct Pool;
    struct Record {
        PoolBase* pool;
        uint32_t index;  // in the pool's buffer of the same pass
    };

    template <class E>
    Pool<E>& pool();
    template <class E>
    const Pool<E>* findPool() const;
    static size_t nextTypeId();
    template <class E>
    static size_t typeId() {
        static const size_t id = nextTypeId();
        return id;
    }

    std::vector<std::unique_ptr<PoolBase>> pools_;  // by type id; empty where a type was never used here
    std::vector<Record> order_;                     // queued for the next pass
    std::vector<Record> delivering_;                // the pass under way
    bool inPass_ = false;
};

// A listener: its owner and its function (kept in place, so a vector that grows while one of them
// runs moves only the pointer).
template <class E>
struct EventChannel::Pool final : PoolBase {
    struct Listener {
        Handle<Component> owner;
        std::function<void(const E&)> fn;
        bool dropped = false;
    };
    std::vector<E> buffers[2];
    int current = 0;  // the buffer publish() appends to
    std::vector<std::unique_ptr<Listener>> listeners;
    int dispatching = 0;  // > 0 while a delivery walks the listeners
    bool needsCompact = false;

    Pool() {
        buffers[0].reserve(16);
        buffers[1].reserve(16);
    }
    void dispatch(const E& event) {
        ++dispatching;
        const size_t count = listeners.size();  // listeners connected meanwhile hear the next event
        for (size_t i = 0; i < count; ++i) {
            Listener& l = *listeners[i];
            if (l.dropped) continue;
            if (!l.owner.get()) {
                l.dropped = true;
                needsCompact = true;
                continue;
            }
            l.fn(event);
        }
        if (--dispatching == 0 && needsCompact) compact();
    }
    void compact() {
        std::erase_if(listeners, [](const std::unique_ptr<Listener>& l) { return l->dropped; });
        needsCompact = false;
    }
    void deliverQueued(uint32_t index) override {
        // A copy: a listener may publish more of the same type, which may move the buffer it reads.
        const E event = buffers[1 - current][index];
        dispatch(event);
    }
    void beginPass() override { current = 1 - current; }
    void endPass() override { buffers[1 - current].clear(); }
    void clearQueued() override { buffers[current].clear(); }
    void ignore(const Component& owner) override {
        for (auto& l : listeners)
            if (l->owner.get() == &owner) {
                l->dropped = true;
                needsCompact = true;
            }
        if (dispatching == 0 && needsCompact) compact();
    }
};

template <class E>
EventChannel::Pool<E>& EventChannel::pool() {
    const size_t id = typeId<E>();
    if (id >= pools_.size()) pools_.resize(id + 1);
    if (!pools_[id]) pools_[id] = std::make_unique<Pool<E>>();
    return static_cast<Pool<E>&>(*pools_[id]);
}

template <class E>
const EventChannel::Pool<E>* EventChannel::findPool() const {
    const size_t id = typeId<E>();
    return id < pools_.size() ? static_cast<const Pool<E>*>(pools_[id].get()) : nullptr;
}

template <class E>
void EventChannel::publish(const E& event) {
    Pool<E>& p = pool<E>();
    std::vector<E>& buffer = p.buffers[p.current];
    order_.push_back({&p, static_cast<uint32_t>(buffer.size())});
    buffer.push_back(event);
}

template <class E>
void EventChannel::publishNow(const E& event) {
    pool<E>().dispatch(event);
}

template <class E, class F>
void EventChannel::listen(Component& owner, F&& fn) {
    auto l = std::make_unique<typename Pool<E>::Listener>();
    l->owner = &owner;
    l->fn = std::forward<F>(fn);
    pool<E>().listeners.push_back(std::move(l));
}

template <class E>
size_t EventChannel::listeners() const {
    const Pool<E>* p = findPool<E>();
    if (!p) return 0;
    size_t n = 0;
    for (const auto& l : p->listeners)
        if (!l->dropped && l->owner.get()) ++n;
    return n;
}

}  // namespace eng
