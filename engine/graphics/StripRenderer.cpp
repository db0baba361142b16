/*
 * Keeps ground strips in a fixed ring and draws them as stretched quads. awake sizes the ring,
 * addSegment writes at next_ with the current world time, and draw fades by age and frees what has
 * run out. born carries a slot's whole state: negative is free, otherwise it is the birth time.
 */
#include "engine/graphics/StripRenderer.h"

#include <algorithm>

#include "engine/graphics/GraphicsSystem.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace eng {

ENG_COMPONENT(StripRenderer) {
    t.field("capacity", &StripRenderer::capacity);
    t.field("color", &StripRenderer::color);
    t.field("texture", &StripRenderer::texture);
    t.field("fadeSeconds", &StripRenderer::fadeSeconds);
    t.computed("segmentCount", &StripRenderer::segmentCount);
}

void StripRenderer::awake() {
    // A capacity of 0 or less still gives one slot.
    segments_.assign(static_cast<size_t>(std::max(1, capacity)), Segment{});
    next_ = 0;
}

void StripRenderer::onEnable() {
    if (auto* g = GraphicsSystem::current()) g->add(this);
}
void StripRenderer::onDisable() {
    if (auto* g = GraphicsSystem::current()) g->remove(this);
}

void StripRenderer::addSegment(const glm::vec3& from, const glm::vec3& to, float width) {
    if (segments_.empty()) return;
    segments_[next_] = {from, to, width, world().time().time};
    next_ = (next_ + 1) % segments_.size();
}

void StripRenderer::clear() {
    for (auto& s : segments_) s.born = -1;
}

int StripRenderer::segmentCount() const {
    const double now = world().time().time;
    return static_cast<int>(std::count_if(segments_.begin(), segments_.end(), [&](const Segment& s) {
        // Age is tested here too, since draw may not have freed an expired segment yet.
        return s.born >= 0 && (fadeSeconds <= 0 || now - s.born < fadeSeconds);
    }));
}

void StripRenderer::draw(GraphicsSystem& graphics) {
    const double now = world().time().time;
    TextureHandle tex = texture ? graphics.texture(texture) : TextureHandle{};
    for (Segment& s : segments_) {
        if (s.born < 0) continue;
        float fade = 1;
        if (fadeSeconds > 0) {
            // With fadeSeconds 6, an age of 1.5 gives 0.75, so an alpha of 0.7 is drawn as 0.525.
            fade = 1.0f - static_cast<float>((now - s.born) / fadeSeconds);
            if (fade <= 0) {
                s.born = -1;
                continue;
            }
        }
        StretchedQuad q;
        q.from = s.from;
        q.to = s.to;
        q.width = s.width;
        q.color = color;
        q.color.a *= fade;
        q.texture = tex;
        graphics.renderer().drawStretchedQuad(q);
    }
}

}  // namespace eng
