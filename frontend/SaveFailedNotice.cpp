/*
 * Shows a save failure to the player: show() adds the model once, then update() counts its time
 * and removes it.
 */
#include "frontend/SaveFailedNotice.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/UIPanel.h"

ENG_COMPONENT(SaveFailedNotice) {
    t.field("seconds", &SaveFailedNotice::seconds);
    t.state("shown", &SaveFailedNotice::shown);
}

void SaveFailedNotice::show(eng::World& world) {
    if (world.find("SaveFailedNotice")) return;  // one is showing already
    try {
        world.instantiate("ui/save_failed_notice");
    } catch (const eng::LoadError& e) {
        eng::logError("Save failed notice: {}", e.what());
    }
}

void SaveFailedNotice::update() {
    shown += time().unscaledDeltaTime;
    const float left = seconds - shown;
    if (left <= 0) {
        world().destroy(gameObject());
        return;
    }
    // With the default 4 seconds, alpha stays 1 until 3.5 have passed and is 0.5 at 3.75; a model
    // without a panel just vanishes.
    if (auto* panel = getComponent<eng::UIPanel>()) panel->alpha = std::clamp(left / 0.5f, 0.0f, 1.0f);
}
