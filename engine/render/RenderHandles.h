#pragma once
// Handles to renderer-owned resources (textures, meshes). A handle is an index plus a generation: once
// the resource is destroyed its slot's generation moves on, so a kept handle reads as stale, never as
// some other resource.
#include <cstdint>
#include <vector>

namespace eng {

template <class Tag>
struct ResourceHandle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 = empty handle

    explicit operator bool() const { return generation != 0; }
    bool operator==(const ResourceHandle&) const = default;
};

struct TextureTag;
struct MeshTag;
using TextureHandle = ResourceHandle<TextureTag>;
using MeshHandle = ResourceHandle<MeshTag>;

// Slots with generations, reused through a free list. Used by the renderers to own GPU resources.
template <class T, class Tag>
class SlotPool {
public:
    using Handle = ResourceHandle<Tag>;

    Handle add(T value) {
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
        return {index, s.generation};
    }
    T* get(Handle h) {
        if (!h || h.index >= slots_.size()) return nullptr;
        Slot& s = slots_[h.index];
        return s.alive && s.generation == h.generation ? &s.value : nullptr;
    }
    const T* get(Handle h) const { return const_cast<SlotPool*>(this)->get(h); }
    // Frees the slot and returns the value so the caller can release what it holds.
    bool remove(Handle h, T* removed = nullptr) {
        T* v = get(h);
        if (!v) return false;
        Slot& s = slots_[h.index];
        if (removed) *removed = std::move(*v);
        s.value = T{};
        s.alive = false;
        if (++s.generation == 0) s.generation = 1;
        free_.push_back(h.index);
        return true;
    }
    template <class F>
    void forEach(F&& f) {
        for (Slot& s : slots_)
            if (s.alive) f(s.value);
    }
    size_t size() const { return slots_.size() - free_.size(); }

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
