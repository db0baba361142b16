/*
 * Applies one static flag to the label object: at scene start, and again whenever F3 flips it.
 */
#include "tools/FrameRateToggle.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

ENG_COMPONENT(FrameRateToggle) {
    t.field("label", &FrameRateToggle::label);
    t.global("shown", &FrameRateToggle::shown);
}

void FrameRateToggle::start() {
    if (eng::GameObject* o = label.get()) o->setActive(shown);
}

void FrameRateToggle::update() {
    if (!world().input().getKeyDown(eng::Key::F3)) return;
    shown = !shown;
    // With no label set, the flag still flips and the next start() applies it.
    if (eng::GameObject* o = label.get()) o->setActive(shown);
}
