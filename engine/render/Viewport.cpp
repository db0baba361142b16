#include "engine/render/Viewport.h"

#include <algorithm>
#include <cmath>

namespace eng {

Viewport gameViewport(glm::ivec2 drawable, float narrowest) {
    if (drawable.x <= 0 || drawable.y <= 0) return {};
    if (!(narrowest > 0) || static_cast<float>(drawable.x) >= narrowest * static_cast<float>(drawable.y))
        return {{0, 0}, drawable};
    // Letterboxed: the full width, and the height that width allows; the bars share the rest evenly.
    const int height = std::clamp(static_cast<int>(std::lround(static_cast<float>(drawable.x) / narrowest)), 1, drawable.y);
    return {{0, (drawable.y - height) / 2}, {drawable.x, height}};
}

}  // namespace eng
