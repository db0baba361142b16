/*
 * Turns the speed on the HUD into colours along an arc of sprites. start() finds the HUDManager
 * and builds the segments; update() then eases shownShare towards shareFor() of the displayed
 * speed and recolours each segment from it. Without a HUDManager the target is 0, so the arc stays
 * dim.
 */
#include "race/SpeedDial.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/UISprite.h"
#include "race/HUDManager.h"

ENG_COMPONENT(SpeedDial) {
    t.field("segments", &SpeedDial::segments);
    t.field("startAngle", &SpeedDial::startAngle);
    t.field("sweep", &SpeedDial::sweep);
    t.field("radius", &SpeedDial::radius);
    t.field("segmentSize", &SpeedDial::segmentSize);
    t.field("maxSpeed", &SpeedDial::maxSpeed);
    t.field("hotFrom", &SpeedDial::hotFrom);
    t.field("follow", &SpeedDial::follow);
    t.field("depth", &SpeedDial::depth);
    t.field("litColor", &SpeedDial::litColor);
    t.field("hotColor", &SpeedDial::hotColor);
    t.field("dimColor", &SpeedDial::dimColor);
    t.state("shownShare", &SpeedDial::shownShare);
}

float SpeedDial::shareFor(float speed) const {
    // The negated comparison also turns a NaN maxSpeed into 0, as it does zero and negative ones.
    // With maxSpeed 360, speed 180 gives 0.5.
    if (!(maxSpeed > 0) || !std::isfinite(speed)) return 0;
    return std::clamp(speed / maxSpeed, 0.0f, 1.0f);
}

void SpeedDial::start() {
    eng::World& w = world();
    if (eng::GameObject* o = w.find("HUDManager")) hud_ = o->getComponent<HUDManager>();
    const int n = std::clamp(segments, 1, 180);
    segments_.clear();
    for (int i = 0; i < n; ++i) {
        // Segment i sits at the middle of its share of the sweep, pointing out from the centre.
        const float angle = startAngle - sweep * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        // With the defaults, segment 0 lies at 225 - 270 * 0.5 / 36 = 221.25 degrees and segment
        // 35 at -41.25.
        const float a = glm::radians(angle);
        eng::GameObject& seg =
            w.createObject(fmt::format("{}_Segment_{}", gameObject().name(), i), &transform());
        seg.transform().setLocalPosition({radius * std::cos(a), radius * std::sin(a), 0});
        // The height runs along the sprite's own up axis, which is 90 degrees, hence the offset.
        seg.transform().setLocalEulerAngles({0, 0, angle - 90});
        auto* s = seg.addComponent<eng::UISprite>();
        s->shape = eng::UISpriteShape::Rounded;
        s->cornerRadius = segmentSize.x * 0.5f;
        s->width = segmentSize.x;
        s->height = segmentSize.y;
        s->depth = depth;
        s->color = dimColor;
        segments_.push_back(s);
    }
}

void SpeedDial::update() {
    const HUDManager* hud = hud_.get();
    const float target = hud ? shareFor(hud->displayedSpeed()) : 0;
    const float dt = time().deltaTime;
    // The cap at 1 keeps a long frame from overshooting the target.
    shownShare += (target - shownShare) * std::min(1.0f, follow * dt);
    const float n = static_cast<float>(segments_.size());
    for (size_t i = 0; i < segments_.size(); ++i) {
        eng::UISprite* s = segments_[i].get();
        if (!s) continue;
        // The segment the arc ends in is lit in part: its alpha blends from dim to lit.
        const float lit = std::clamp(shownShare * n - static_cast<float>(i), 0.0f, 1.0f);
        // Judged at the segment's middle: with 36 segments and hotFrom 0.75, the first hot one is
        // 27 (27.5 / 36 = 0.764).
        const glm::vec4& on = (static_cast<float>(i) + 0.5f) / n >= hotFrom ? hotColor : litColor;
        s->color = glm::mix(dimColor, on, lit);
    }
}
