#pragma once
// Handles to objects and components that read as empty once the target is destroyed.
//
// Every GameObject and Component takes a slot in one table when it is made; the slot's generation is
// bumped when it is destroyed, so a handle kept past that resolves to null instead of dangling.
#include <cstdint>

#include "engine/core/SlotPool.h"

namespace eng {

class Trackable;

class SlotTable {
public:
    static SlotTable& instance();
    uint32_t acquire(Trackable* target, uint32_t& generation) {
        const Id id = slots_.add(target);
        generation = id.generation;
        return id.index;
    }
    void release(uint32_t index, uint32_t generation) { slots_.remove({index, generation}); }
    Trackable* resolve(uint32_t index, uint32_t generation) const {
        Trackable* const* target = slots_.get({index, generation});
        return target ? *target : nullptr;
    }

private:
    struct Id {
        uint32_t index = 0;
        uint32_t generation = 0;
    };
    SlotPool<Trackable*, Id> slots_;
};

// Base of everything a handle can point at.
class Trackable {
public:
    Trackable() { slot_ = SlotTable::instance().acquire(this, generation_); }
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable() { SlotTable::instance().release(slot_, generation_); }

    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return generation_; }

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(T* target) {  // NOLINT: implicit on purpose, like a pointer
        if (target) {
            const Trackable* t = target;
            index_ = t->slot();
            generation_ = t->generation();
        }
    }
    template <class U>
    Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.get())) {}

    T* get() const {
        return generation_ ? static_cast<T*>(SlotTable::instance().resolve(index_, generation_)) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Handle& o) const { return index_ == o.index_ && generation_ == o.generation_; }
    void reset() { index_ = generation_ = 0; }

private:
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace eng
