/*
 * Eases the panel's alpha and the object's scale from elapsed real time, then disables itself.
 */
#include "frontend/LogoIntro.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UIPanel.h"

ENG_COMPONENT(LogoIntro) {
    t.field("fadeTime", &LogoIntro::fadeTime);
    t.state("elapsed", &LogoIntro::elapsed);
}

void LogoIntro::start() {
    // Applies the opening state at once instead of waiting for the first update.
    update();
}

void LogoIntro::update() {
    elapsed += time().unscaledDeltaTime;
    const float t = fadeTime > 0 ? std::clamp(elapsed / fadeTime, 0.0f, 1.0f) : 1.0f;
    // Fast at first, slow at the end: t = 0.5 gives 0.75, and so a scale of 0.98.
    const float eased = 1 - (1 - t) * (1 - t);
    if (auto* panel = getComponent<eng::UIPanel>()) panel->alpha = eased;
    const float scale = 0.92f + 0.08f * eased;
    transform().setLocalScale({scale, scale, 1});
    if (t >= 1) setEnabled(false);
}
