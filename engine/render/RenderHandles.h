#pragma once
// Handles to renderer-owned resources (textures, meshes). A handle is an index plus a generation: once
// the resource is destroyed its slot's generation moves on, so a kept handle reads as stale, never as
// some other resource. The renderers keep the resources in a SlotPool<T, TextureHandle> (or MeshHandle).
#include <cstdint>

#include "engine/core/SlotPool.h"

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

}  // namespace eng
