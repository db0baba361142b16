#include "race/HudComfort.h"

#include <cmath>

#include "core/ComfortOptions.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UIWidget.h"

ENG_COMPONENT(HudComfort) {
    t.field("signals", &HudComfort::signals);
    t.operation("apply", &HudComfort::apply);
}

namespace {

glm::vec3 rgb(unsigned hex) {
    return {((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f};
}

// The screen's greens and reds, and what they become: sky blue for go and good news, vermillion for stop
// and warnings, each kept lighter or darker as the original was (faces and their rims).
struct Swap {
    unsigned from, to;
};
constexpr Swap kPalette[] = {
    {0x2fb05a, 0x56b4e9},  // green face: gas, the score and time arrows, ticks, the bonus
    {0x1d7a3c, 0x2a78ad},  // green rim
    {0xe53945, 0xd55e00},  // red face: brake, the brake reminder
    {0x9c1f2a, 0x8a3d00},  // red rim
};

}  // namespace

glm::vec4 HudComfort::colourSafe(const glm::vec4& colour) {
    for (const Swap& s : kPalette) {
        const glm::vec3 d = glm::vec3(colour) - rgb(s.from);
        if (std::abs(d.r) < 0.01f && std::abs(d.g) < 0.01f && std::abs(d.b) < 0.01f)
            return {rgb(s.to), colour.a};
    }
    return colour;
}

void HudComfort::awake() {
    root_ = gameObject().getComponent<eng::UIRoot>();
    for (const auto& handle : signals) {
        eng::GameObject* o = handle.get();
        if (!o) continue;
        for (const auto& c : o->components())
            if (auto* w = dynamic_cast<eng::UIWidget*>(c.get())) designed_.emplace_back(w, w->color);
    }
}

void HudComfort::start() {
    world().events().listen<ComfortChanged>(*this, [this](const ComfortChanged&) { apply(); });
    apply();
}

void HudComfort::apply() {
    for (auto& [handle, colour] : designed_)
        if (eng::UIWidget* w = handle.get())
            w->color = ComfortOptions::colourSafeHud ? colourSafe(colour) : colour;
    if (eng::UIRoot* r = root_.get()) r->textScale = ComfortOptions::hudTextScale();
}
