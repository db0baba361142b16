/*
 * Tracks a touch on the button and eases its scale towards the pressed or resting size. onPress()
 * and onDrag() only record state; update() moves the scale each frame, and currentTint() picks the
 * colour from the state when asked.
 */
#include "engine/ui/UIButton.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Time.h"

namespace eng {
namespace {
constexpr float kScaleSeconds = 0.06f;  // time to shrink to the press scale and back, real seconds
}

void UIButton::onPress(bool down) {
    held_ = down;
    over_ = down;
}

void UIButton::onDrag(GameObject* under) {
    // Sliding off the button clears this and sliding back sets it again, while held_ stays as it
    // was.
    over_ = under == &gameObject();
}

void UIButton::onClick() {
    if (isEnabled) ui::invoke(onClickTargets, gameObject(), "onClick");
}

void UIButton::onDisable() {
    // Drops a touch in progress and snaps the scale, so the button comes back at rest.
    held_ = over_ = false;
    scale_ = 1.0f;
}

void UIButton::update() {
    // Real time: buttons of the pause menu move while the world is frozen.
    const float target = pressed() && isEnabled ? pressScale : 1.0f;
    // The step is a share of the whole distance, so any pressScale takes the same 0.06 seconds.
    // With 0.9 and a frame of 0.015 seconds it is 0.1 * 0.015 / 0.06 = 0.025, or four frames.
    const float step = std::abs(1.0f - pressScale) * time().unscaledDeltaTime / kScaleSeconds;
    if (scale_ < target)
        scale_ = std::min(target, scale_ + step);
    else
        scale_ = std::max(target, scale_ - step);
}

glm::vec4 UIButton::currentTint() const {
    if (!isEnabled) return disabledColor;
    return pressed() ? pressedColor : glm::vec4(1.0f);
}

ENG_COMPONENT(UIButton) {
    t.field("isEnabled", &UIButton::isEnabled);
    t.field("pressedColor", &UIButton::pressedColor);
    t.field("disabledColor", &UIButton::disabledColor);
    t.field("pressScale", &UIButton::pressScale);
    t.field("tintTarget", &UIButton::tintTarget);
    t.field("onClick", &UIButton::onClickTargets);
    t.computed("pressed", &UIButton::pressed);
}

}  // namespace eng
