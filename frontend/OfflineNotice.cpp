/*
 * Shows a keyed message at most once per run, then fades the notice out and deactivates its
 * object. The static tell checks the shared list of told keys, finds the scene's notice and hands
 * over to show, which starts the timed hideLater sequence.
 */
#include "frontend/OfflineNotice.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectSearch.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"

ENG_COMPONENT(OfflineNotice) {
    t.field("text", &OfflineNotice::text);
    t.global("said", &OfflineNotice::said);
}

void OfflineNotice::awake() {
    eng::findInside(text, transform(), "Offline_Notice_Text");
    panel_ = gameObject().getComponent<eng::UIPanel>();
}

void OfflineNotice::tell(eng::World& world, const std::string& key) {
    if (std::find(said.begin(), said.end(), key) != said.end()) return;
    OfflineNotice* notice = world.findComponent<OfflineNotice>(true);
    if (!notice) return;  // a scene without one says nothing, and may say it later
    // Recorded only once a notice has been found, so a failed search does not use up the key.
    said.push_back(key);
    notice->show(key);
}

void OfflineNotice::show(const std::string& key) {
    gameObject().setActive(true);  // first: a notice never shown before wakes now
    if (eng::UILabel* l = text.get()) l->key = key;
    if (eng::UIPanel* p = panel_.get()) p->alpha = 1;
    startSequence(hideLater());
}

eng::Sequence OfflineNotice::hideLater() {
    co_await eng::waitRealSeconds(SHOWN_SECONDS);
    const double from = time().realTime;
    for (;;) {
        // Opacity follows elapsed real time, not frame count: 0.125 s into the 0.5 s fade, left is
        // 1 - 0.25 = 0.75.
        const float left = 1.0f - static_cast<float>((time().realTime - from) / FADE_SECONDS);
        eng::UIPanel* p = panel_.get();
        if (left <= 0 || !p) break;
        p->alpha = left;
        co_await eng::nextFrame();
    }
    gameObject().setActive(false);
}
