#include "engine/render/Viewport.h"

#include <algorithm>
#include <cmath>

namespace eng {

Viewport gameViewport(glm::ivec2 drawable, float narrowest) {
    if (drawable.x <= 0 || drawable.y <= 0) return {};
    if (!(narrowest > 0) || static_cast<float>(drawable.x) >= narrowest * static_cast<float>(drawable.y))
        return {{0, 0}, drawable};
    // Letterboxed: the full width, and the height that width allows; the bars share the rest evenly.
    const int height =
        std::clamp(static_cast<int>(std::lround(static_cast<float>(drawable.x) / narrowest)), 1, drawable.y);
    return {{0, (drawable.y - height) / 2}, {drawable.x, height}};
}

Viewport pictureViewport(glm::ivec2 drawable, float aspect) {
    if (drawable.x <= 0 || drawable.y <= 0 || !(aspect > 0) || !std::isfinite(aspect)) return {};
    const float dx = static_cast<float>(drawable.x), dy = static_cast<float>(drawable.y);
    if (dx >= aspect * dy) {  // wider: the full height, bars at the sides
        const int width = std::clamp(static_cast<int>(std::lround(dy * aspect)), 1, drawable.x);
        return {{(drawable.x - width) / 2, 0}, {width, drawable.y}};
    }
    const int height = std::clamp(static_cast<int>(std::lround(dx / aspect)), 1, drawable.y);
    return {{0, (drawable.y - height) / 2}, {drawable.x, height}};
}

}  // namespace eng
