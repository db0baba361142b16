#pragma once
// The built-in shapes sprites draw without an image file: white with antialiased, straight-alpha edges.
#include "engine/render/Image.h"

namespace eng::ui {

// A square of 2 * radius + 2 pixels with corners of `radius` pixels: nine-sliced with a border of
// `radius` on every side it makes rounded rectangles of any size and corner radius.
Image makeRoundedImage(int radius);
// A disc filling a square of `size` pixels.
Image makeCircleImage(int size);

}  // namespace eng::ui
