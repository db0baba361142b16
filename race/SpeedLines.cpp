/*
 * Moves a fixed set of sprites outwards along fixed directions, with the displayed speed setting
 * how bright and how fast they are. start() looks up the HUD, the camera and the enclosing UIRoot,
 * then gives each line its direction, starting phase and pace. update() advances each phase and
 * derives position, width and alpha from it, so phase is the one value a line carries from frame
 * to frame. A missing HUD keeps the lines hidden, while a missing camera or root falls back to
 * fixed screen values.
 */
#include "race/SpeedLines.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/graphics/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "race/HUDManager.h"

ENG_COMPONENT(SpeedLines) {
    t.field("lines", &SpeedLines::lines);
    t.field("fromSpeed", &SpeedLines::fromSpeed);
    t.field("topSpeed", &SpeedLines::topSpeed);
    t.field("maxAlpha", &SpeedLines::maxAlpha);
    t.field("rate", &SpeedLines::rate);
    t.field("innerRadius", &SpeedLines::innerRadius);
    t.field("outerRadius", &SpeedLines::outerRadius);
    t.field("length", &SpeedLines::length);
    t.field("thickness", &SpeedLines::thickness);
    t.field("clearBelow", &SpeedLines::clearBelow);
    t.field("depth", &SpeedLines::depth);
    t.state("strength", &SpeedLines::strength);
}

float SpeedLines::strengthFor(float speed) const {
    const float span = topSpeed - fromSpeed;
    // Equal or reversed limits give 0 here instead of a division by zero or an inverted ramp. With
    // the defaults, speed 250 gives (250 - 170) / 160 = 0.5.
    if (!(span > 0) || !std::isfinite(speed)) return 0;
    return std::clamp((speed - fromSpeed) / span, 0.0f, 1.0f);
}

void SpeedLines::start() {
    eng::World& w = world();
    if (eng::GameObject* o = w.find("HUDManager")) hud_ = o->getComponent<HUDManager>();
    if (eng::GameObject* o = w.findWithTag("MainCamera")) camera_ = o->getComponent<eng::Camera>();
    // Climbs from this object towards the top and stops at the nearest UIRoot; root_ stays empty
    // if there is none.
    for (eng::Transform* t = &transform(); t && !root_; t = t->parent())
        root_ = t->gameObject().getComponent<eng::UIRoot>();
    const int n = std::clamp(lines, 0, 96);
    lines_.clear();
    lines_.reserve(static_cast<size_t>(n));
    // Spread over the open directions (all but the wedge below), each with its own pace and start; a fixed
    // pattern, so the picture owes nothing to the race's random draws.
    const float clear = glm::radians(std::clamp(clearBelow, 0.0f, 170.0f));
    // With clearBelow 76 this leaves 360 - 152 = 208 degrees to share out.
    const float open = glm::two_pi<float>() - 2 * clear;
    for (int i = 0; i < n; ++i) {
        const float share = (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        // Measured in line spacings: neighbours shift by at most 0.35 each, so they keep their
        // order and at least 0.3 of a spacing between them.
        const float wobble = 0.35f * std::sin(static_cast<float>(i) * 2.39996f);  // golden-angle jitter
        const float angle =
            -glm::half_pi<float>() + clear + open * std::clamp(share + wobble / n, 0.0f, 1.0f);
        eng::GameObject& o = w.createObject(fmt::format("{}_{}", gameObject().name(), i), &transform());
        auto* s = o.addComponent<eng::UISprite>();
        s->shape = eng::UISpriteShape::Rounded;
        s->cornerRadius = thickness * 0.5f;
        s->width = length;
        s->height = thickness;
        s->depth = depth;
        s->alpha = 0;
        o.transform().setLocalEulerAngles({0, 0, glm::degrees(angle)});
        // The phase starts somewhere in 0..1 and the pace lies between 0.75 and 1.25, so the lines
        // do not pulse together.
        lines_.push_back({s,
                          {std::cos(angle), std::sin(angle)},
                          std::fmod(static_cast<float>(i) * 0.618f, 1.0f),
                          0.75f + 0.5f * std::fmod(static_cast<float>(i) * 0.377f, 1.0f)});
    }
}

void SpeedLines::update() {
    const HUDManager* hud = hud_.get();
    strength = hud ? strengthFor(hud->displayedSpeed()) : 0;
    const float dt = time().deltaTime;
    // The vanishing point: where the road's far end lands on the screen.
    glm::vec2 centre(0.0f, 200.0f);
    glm::vec2 half(683.0f, 384.0f);
    if (const eng::UIRoot* root = root_.get()) half = root->size() * 0.5f;
    if (const eng::Camera* cam = camera_.get()) {
        const eng::CameraParams p = cam->params();
        // Cancelling the camera's height puts the point at world height 0, 3000 units further
        // along z. If the result's z is not positive, the default centre stays.
        const glm::vec3 far = eng::worldToUi(p, half * 2.0f, p.position + glm::vec3(0, -p.position.y, 3000));
        if (far.z > 0) centre = {far.x, far.y};
    }
    const float reach = glm::length(half);
    for (Line& line : lines_) {
        eng::UISprite* s = line.sprite.get();
        if (!s) continue;
        // Phases stand still while hidden, so the lines resume from where they stopped.
        if (strength <= 0) {
            s->alpha = 0;
            continue;
        }
        // The last factor reaches 1.5 at full strength: rate 1.6 and pace 1 then give 2.4 rushes
        // per second.
        line.phase += dt * rate * line.pace * (0.5f + strength);
        // Dropping the whole part keeps the phase in 0..1 even when a long frame spans several
        // rushes; the sine below is 0 at both ends, which hides the jump back.
        line.phase -= std::floor(line.phase);
        const float r = reach * (innerRadius + (outerRadius - innerRadius) * line.phase);
        const glm::vec2 at = centre + line.direction * r;
        s->gameObject().transform().setLocalPosition({at.x, at.y, 0});
        s->width = length * (0.3f + 0.7f * line.phase);
        // Fades in as it leaves the middle and out as it reaches the edge.
        s->alpha = maxAlpha * strength * std::sin(glm::pi<float>() * line.phase);
    }
}
