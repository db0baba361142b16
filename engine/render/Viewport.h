#pragma once
// Where in the window the game's picture goes. The game is landscape, as phones lock it: a window at
// least as wide as `narrowest` (width / height) is drawn edge to edge, whatever its shape (a 21:9
// screen shows more road at the sides); a narrower or portrait one shows the widest centred picture of
// that shape, with black bars above and below, so the HUD never has to squeeze into a tall screen.
#include <glm/vec2.hpp>

namespace eng {

constexpr float kNarrowestGameAspect = 4.0f / 3.0f;

struct Viewport {
    glm::ivec2 origin{0};  // pixels from the drawable's bottom left corner (as OpenGL counts)
    glm::ivec2 size{0};    // pixels
    bool operator==(const Viewport&) const = default;
    // The distance of the picture's top left corner from the drawable's top left (as SDL counts).
    glm::ivec2 topLeft(glm::ivec2 drawable) const { return {origin.x, drawable.y - origin.y - size.y}; }
};

// The picture for a drawable of that size; an empty drawable gives an empty picture.
Viewport gameViewport(glm::ivec2 drawable, float narrowest = kNarrowestGameAspect);

// The widest centred picture of exactly this shape (width / height): bars at the sides of a wider
// drawable, above and below a narrower one. A replay shows its race on the shape it was played on.
Viewport pictureViewport(glm::ivec2 drawable, float aspect);

}  // namespace eng
