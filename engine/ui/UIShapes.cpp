#include "engine/ui/UIShapes.h"

#include <algorithm>
#include <cmath>

namespace eng::ui {
namespace {

uint8_t coverage(float distanceInside) {
    // One pixel of soft edge: 0 outside, 1 from half a pixel inside.
    const float a = std::clamp(distanceInside + 0.5f, 0.0f, 1.0f);
    return static_cast<uint8_t>(std::lround(a * 255.0f));
}

}  // namespace

Image makeRoundedImage(int radius) {
    radius = std::max(radius, 1);
    const int size = 2 * radius + 2;
    Image img(size, size, {255, 255, 255, 0});
    const float r = static_cast<float>(radius);
    const float far = static_cast<float>(size) - r;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // The nearest point of the inner square [r, size - r]; its distance to the pixel is how far
            // the pixel is into a corner.
            const float cx = std::clamp(px, r, far), cy = std::clamp(py, r, far);
            const float d = std::hypot(px - cx, py - cy);
            img.at(x, y)[3] = coverage(r - d);
        }
    return img;
}

Image makeCircleImage(int size) {
    size = std::max(size, 2);
    Image img(size, size, {255, 255, 255, 0});
    const float r = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r);
            img.at(x, y)[3] = coverage(r - d);
        }
    return img;
}

}  // namespace eng::ui
