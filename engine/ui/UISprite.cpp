/*
 * Draws a sprite as a single quad. draw settles the visible part first, then the texture: one set
 * at run time, one looked up by path, or a built-in shape when there is neither. The fill shortens
 * the rectangle in the widget's own space before the layout transform is applied, so it follows
 * the sprite's rotation and scale.
 */
#include "engine/ui/UISprite.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/UISystem.h"

namespace eng {

TextureHandle UISprite::resolveTexture(UIDrawContext& dc) {
    // The run-time texture wins over the path. An empty result makes draw fall back to `shape`.
    if (override_) return override_;
    if (texture.path.empty()) return {};
    // Looked up again only when the path or the renderer changed.
    if (resolvedStamp_ != dc.stamp || resolvedPath_ != texture.path) {
        // A handle belongs to the renderer attachment it was looked up in, so a new stamp forces a
        // new lookup even for the same path.
        resolved_ = dc.textures.get(texture.path, {.repeat = false, .mipmaps = false, .smooth = true});
        resolvedPath_ = texture.path;
        resolvedStamp_ = dc.stamp;
    }
    return resolved_;
}

void UISprite::draw(UIDrawContext& dc) {
    // A fill that is not finite counts as 0 and draws nothing.
    const float fill = std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 0.0f;
    if (fill <= 0.0f || width <= 0.0f || height <= 0.0f) return;
    UiQuad q;
    q.color = drawColor();
    if (q.color.a <= 0.0f) return;

    const TextureHandle tex = resolveTexture(dc);
    const bool sliced = tex ? border != glm::vec4(0.0f) : shape == UISpriteShape::Rounded;
    // A partial fill shortens the rectangle from its far end; an image that is not nine-sliced is cropped
    // with it, so it does not squash.
    glm::vec2 size(width, height);
    glm::vec4 uv = uvRect;
    // At fill 0.25 a sprite 200 wide is drawn 50 wide and, unless sliced, shows u from 0 to 0.25.
    // A sliced one keeps its whole uv range, so the far border or rounded corners stay visible.
    if (fill < 1.0f) {
        if (fillDirection == UIFillDirection::Horizontal) {
            size.x *= fill;
            if (!sliced) uv.z = uv.x + (uv.z - uv.x) * fill;
        } else {
            size.y *= fill;
            if (!sliced) uv.w = uv.y + (uv.w - uv.y) * fill;
        }
    }
    const UIAffine& m = layout_.draw;
    const float sx = glm::length(m.axisX), sy = glm::length(m.axisY);
    // Adding half of the shortened size to the lower corner keeps the left and bottom edges in
    // place while the far end moves.
    q.center = m.apply(localMin() + size * 0.5f);
    q.size = {size.x * sx, size.y * sy};
    q.rotation = glm::degrees(std::atan2(m.axisX.y, m.axisX.x));
    q.uvRect = uv;
    q.depth = depth;
    if (layout_.clipped) q.clip = layout_.clip;

    if (tex) {
        q.texture = tex;
        q.border = border;
        q.borderScale = borderScale * 0.5f * (sx + sy);
    } else if (shape == UISpriteShape::Rounded) {
        // The corners may take at most half of the shorter side.
        const float radius = std::min(cornerRadius * 0.5f * (sx + sy), 0.5f * std::min(q.size.x, q.size.y));
        if (radius > 0.0f) {
            q.texture = dc.rounded;
            q.border = glm::vec4(UISystem::kRoundedRadiusPixels);
            // Scales the texture's corner pixels to the wanted radius. At scale 1 a 100 x 20
            // sprite with cornerRadius 16 gets min(16, 10) = 10.
            q.borderScale = radius / UISystem::kRoundedRadiusPixels;
        }
    } else if (shape == UISpriteShape::Circle) {
        // The disc is stretched over the quad, so unequal sides give an ellipse.
        q.texture = dc.circle;
    }
    dc.renderer.drawUiQuad(q);
}

ENG_COMPONENT(UISprite) {
    describeWidgetFields(t);
    t.field("texture", &UISprite::texture);
    t.field("shape", &UISprite::shape);
    t.field("cornerRadius", &UISprite::cornerRadius);
    t.field("border", &UISprite::border);
    t.field("borderScale", &UISprite::borderScale);
    t.field("uvRect", &UISprite::uvRect);
    t.field("fillAmount", &UISprite::fillAmount);
    t.field("fillDirection", &UISprite::fillDirection);
}

}  // namespace eng
