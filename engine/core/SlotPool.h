#pragma once
// Slots with generations, reused through a free list: the one pool behind the engine's handles (objects
// and components), the renderers' texture and mesh handles and the audio backend's source ids.
//
// An id is a slot's index and the generation the slot had when its value went in. Removing the value
// moves the slot's generation on, so an id kept past that reads as stale, never as the slot's next
// value. Generation 0 is never given out: it is the empty id.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace eng {

// Id: a struct with `uint32_t index` and `uint32_t generation` (ResourceHandle, AudioSourceId, ...).
template <class T, class Id>
class SlotPool {
public:
    Id add(T value) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.push_back({});
        }
        Slot& s = slots_[index];
        s.value = std::move(value);
        s.alive = true;
        Id id{};
        id.index = index;
        id.generation = s.generation;
        return id;
    }
    T* get(Id id) {
        if (id.generation == 0 || id.index >= slots_.size()) return nullptr;
        Slot& s = slots_[id.index];
        return s.alive && s.generation == id.generation ? &s.value : nullptr;
    }
    const T* get(Id id) const { return const_cast<SlotPool*>(this)->get(id); }
    // Frees the slot (its value back to T{}); hands the old value to `removed` so the caller can release
    // what it holds. False for a stale or empty id.
    bool remove(Id id, T* removed = nullptr) {
        T* v = get(id);
        if (!v) return false;
        Slot& s = slots_[id.index];
        if (removed) *removed = std::move(*v);
        s.value = T{};
        s.alive = false;
        if (++s.generation == 0) s.generation = 1;
        free_.push_back(id.index);
        return true;
    }
    template <class F>
    void forEach(F&& f) {
        for (Slot& s : slots_)
            if (s.alive) f(s.value);
    }
    size_t size() const { return slots_.size() - free_.size(); }

    // By index, for owners that keep indices of their own (a device's per-slot objects, a voice's owner).
    // A free slot holds T{}.
    uint32_t slotCount() const { return static_cast<uint32_t>(slots_.size()); }
    bool alive(uint32_t index) const { return index < slots_.size() && slots_[index].alive; }
    T& at(uint32_t index) { return slots_[index].value; }
    const T& at(uint32_t index) const { return slots_[index].value; }

private:
    struct Slot {
        T value{};
        uint32_t generation = 1;
        bool alive = false;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

}  // namespace eng
