/*
 * Keeps a slider's value, its touches and its visuals in step. A touch point reaches dragTo, which
 * maps it into the track's space and passes the fraction along the track to setValue; syncVisuals
 * carries the value to the foreground and thumb during layout. dragTo reads the track's last
 * layout, so a layout pass must come first.
 */
#include "engine/ui/UISlider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/UISprite.h"

namespace eng {

float UISlider::snapped(float v) const {
    // NaN would pass through clamp, so a value that is not finite becomes 0 first. With 5 steps,
    // 0.6 * 4 = 2.4 rounds to 2 and gives 0.5.
    v = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
    if (steps > 1) v = std::round(v * static_cast<float>(steps - 1)) / static_cast<float>(steps - 1);
    return v;
}

void UISlider::setValue(float v) {
    v = snapped(v);
    // Dragging within one stop raises no events. The value is stored before the calls below, so
    // handlers read the new one.
    if (v == value) return;
    value = v;
    ui::sendValueChanged(gameObject());
    ui::invoke(onValueChangedTargets, gameObject(), "onValueChanged");
}

UIWidget* UISlider::track() {
    UIWidget* w = track_.get();
    if (!w) track_ = w = getComponent<UIWidget>();
    return w;
}

void UISlider::dragTo(glm::vec2 uiPoint) {
    const UIWidget* track = this->track();
    if (!track) return;
    glm::vec2 local;
    if (!track->layout().hit.inverse(uiPoint, local)) return;
    const glm::vec2 lo = track->localMin();
    const float length = vertical ? track->height : track->width;
    if (length <= 0) return;
    setValue(vertical ? (local.y - lo.y) / length : (local.x - lo.x) / length);
}

void UISlider::syncVisuals() {
    // `value` is a public field and may be set without setValue, so it is clamped and snapped here
    // again.
    const float v = snapped(value);
    if (UISprite* fg = foreground.get()) fg->fillAmount = v;
    GameObject* t = thumb.get();
    const UIWidget* track = this->track();
    if (!t || !track) return;
    // The thumb is a child of the slider: its local position is in the track's space.
    const glm::vec2 lo = track->localMin();
    glm::vec3 p = t->transform().localPosition();
    if (vertical)
        p.y = lo.y + v * track->height;
    else
        p.x = lo.x + v * track->width;
    t->transform().setLocalPosition(p);
}

ENG_COMPONENT(UISlider) {
    t.field("value", &UISlider::value);
    t.field("foreground", &UISlider::foreground);
    t.field("thumb", &UISlider::thumb);
    t.field("vertical", &UISlider::vertical);
    t.field("steps", &UISlider::steps);
    t.field("onValueChanged", &UISlider::onValueChangedTargets);
}

}  // namespace eng
