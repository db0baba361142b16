#pragma once
// The top of a UI: widgets are laid out in its space, 768 units high with the origin at the screen
// centre and +Y up; its width is 768 x the screen's aspect. Its own transform is not applied.
#include <glm/vec2.hpp>

#include "engine/ui/UIWidget.h"

namespace eng {

class UIRoot : public UIComponent {
public:
    UIRoot() : UIComponent(UIKind::Root) {}

    float textScale = 1.0f;  // every label under this root draws its text this much larger (larger text)

    glm::vec2 size() const { return size_; }                // UI units, {768 * aspect, 768}
    float unitsPerPixel() const { return unitsPerPixel_; }  // UI units per screen pixel (768 / height)

private:
    friend class UISystem;
    glm::vec2 size_{1365.333f, 768.0f};
    float unitsPerPixel_ = 768.0f / 720.0f;
};

}  // namespace eng
