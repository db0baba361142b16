/*
 * Derives scale factors from the screen's size and density in awake, then applies them in start to
 * the wheel and the two button panels. awake also looks up the controls by name and stops the
 * scene from loading if one is missing. start relies on both results, so awake has to run first.
 */
#include "race/controls/SteeringController.h"

#include <fmt/format.h>
#include <algorithm>

#include "engine/scene/LoadContext.h"
#include "engine/scene/ObjectSearch.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

ENG_COMPONENT(SteeringController) {
    t.state("u", &SteeringController::u);
    t.state("screenWidthDiff", &SteeringController::screenWidthDiff);
    t.state("myMagicScaler", &SteeringController::myMagicScaler);
    t.state("scale", &SteeringController::scale);
    t.state("panelScale", &SteeringController::panelScale);
}

// A known density wins over the height steps: 320 dpi gives 320 * 0.6 / 768 * 5 = 1.25.
float SteeringController::magicScalerFor(int screenHeight, float dpi) {
    if (dpi > 0) return dpi * 0.6f / 768.0f * 5.0f;
    if (screenHeight < 500) return 0.85f;
    if (screenHeight < 800) return 1.3f;
    return 1.7f;
}

// For 640 x 384 pixels of unknown density, u is 2, screenWidthDiff 640 and scale 0.85 * 2 = 1.7,
// which the panels cap at 1.3.
void SteeringController::computeScales(int screenWidth, int screenHeight, float dpi) {
    const int height = std::max(screenHeight, 1);  // a window minimised to nothing
    u = UI_HEIGHT / static_cast<float>(height);
    screenWidthDiff = static_cast<float>(screenWidth) * u * 0.5f;
    myMagicScaler = magicScalerFor(screenHeight, dpi);
    scale = myMagicScaler * u;
    panelScale = std::clamp(scale, 0.75f, 1.3f);
}

void SteeringController::awake() {
    const eng::Input& input = world().input();
    computeScales(input.screenWidth(), input.screenHeight(), input.dpi());

    // The controls sit in the same UI as this object.
    eng::Transform& root = *transform().root();
    auto need = [&](std::string_view name) -> eng::GameObject* {
        // This object's own UI is searched first, so a namesake elsewhere in the scene is taken
        // only as a fallback.
        eng::GameObject* o = eng::findNamedInside(root, name);
        if (!o) o = world().find(name);
        if (!o)
            throw eng::LoadError(fmt::format("scene \"{}\": SteeringController needs an object \"{}\"",
                                             world().sceneName(), name));
        return o;
    };
    button_brake = need("Button_BRAKE");
    button_gas = need("Button_GAS");
    panel_right_digital_buttons = need("Panel_Right_Digital_Buttons");
    panel_left_digital_buttons = need("Panel_Left_Digital_Buttons");
    steeringObj = need("Sprite_Wheel");
}

void SteeringController::start() {
    if (eng::GameObject* wheel = steeringObj.get()) {
        eng::Transform& t = wheel->transform();
        const glm::vec3 p = t.localPosition();
        // UI x runs from the centre, so the left edge is -screenWidthDiff: with u = 2 and a half
        // width of 640, x becomes -540.
        t.setLocalPosition({50 * u - screenWidthDiff, p.y, p.z});
        // Multiplies the scale from the scene, so a second call would compound it.
        t.setLocalScale(t.localScale() * scale);
    }
    for (const auto* panel : {&panel_right_digital_buttons, &panel_left_digital_buttons})
        if (eng::GameObject* o = panel->get())
            o->transform().setLocalScale(o->transform().localScale() * panelScale);
}
