#pragma once
// The game's emblem: a red open-wheel car from behind on a four-lane road running into a striped
// sunset, on a rounded square. Drawn from shapes at any size, so the desktop icons (16 to 512 pixels)
// and any in-game logo art are the same picture, each sharp at its own size.
#include <cstdint>
#include <vector>

namespace icongen {

// size x size pixels, RGBA with straight (not premultiplied) alpha, rows from the top. Outside the
// rounded square is transparent; edges are anti-aliased.
std::vector<uint8_t> drawEmblem(int size);

}  // namespace icongen
