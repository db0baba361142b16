#pragma once
// A picture or a flat shape: a texture by resource path (optionally nine-sliced, so one small image
// makes buttons of any size), or without a texture a plain rectangle, a rounded rectangle or a circle in
// the widget's colour. A fill amount shows only part of it (slider bars, progress).
#include <string>

#include "engine/graphics/GraphicsTypes.h"
#include "engine/render/RenderHandles.h"
#include "engine/scene/FieldCodec.h"
#include "engine/ui/UIWidget.h"

namespace eng {

ENG_ENUM(UISpriteShape, Rect, Rounded, Circle)
ENG_ENUM(UIFillDirection, Horizontal, Vertical)

class UISprite : public UIWidget {
public:
    TextureRef texture;                         // "textures/ui/button.png"; empty: `shape` in flat colour
    UISpriteShape shape = UISpriteShape::Rect;  // without a texture: Rect, Rounded or Circle (an ellipse)
    float cornerRadius = 16.0f;                 // UI units, for Rounded (at most half the shorter side)
    glm::vec4 border{0.0f};    // nine-slice insets in texture pixels (left, bottom, right, top)
    float borderScale = 1.0f;  // UI units per texture pixel of the border
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // part of the texture: u0, v0, u1, v1 (v = 0 at the bottom)
    float fillAmount = 1.0f;                   // 0..1: only this part is drawn, from the left or the bottom
    UIFillDirection fillDirection = UIFillDirection::Horizontal;

    // A texture made at run time (a downloaded picture); an empty handle goes back to `texture`.
    void setTexture(TextureHandle handle) { override_ = handle; }
    TextureHandle textureOverride() const { return override_; }

protected:
    void draw(UIDrawContext& dc) override;

private:
    TextureHandle resolveTexture(UIDrawContext& dc);

    TextureHandle override_;
    std::string resolvedPath_;  // the path `resolved_` was looked up for
    TextureHandle resolved_;
    uint32_t resolvedStamp_ = 0;  // the renderer attachment it belongs to
};

}  // namespace eng
