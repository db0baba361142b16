/*
 * Shows a card that drops into place, stays a while, fades out and destroys its own object. awake
 * must run before show, since it finds the labels that show fills. From then on update derives
 * position and opacity from shownFor alone, in real time.
 */
#include "services/ShareNotice.h"

#include <fmt/format.h>

#include "engine/scene/LoadContext.h"
#include "engine/scene/ObjectSearch.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"

ENG_COMPONENT(ShareNotice) {
    t.field("showFor", &ShareNotice::showFor);
    t.field("slideTime", &ShareNotice::slideTime);
    t.field("fadeTime", &ShareNotice::fadeTime);
    t.state("shownFor", &ShareNotice::shownFor);
}

namespace {

constexpr float kDrop = 160;  // UI units the card drops from, above its place

template <class T>
T& required(eng::Component& self, const char* name) {
    eng::GameObject* o = eng::findNamedInside(self.transform(), name);
    T* c = o ? o->getComponent<T>() : nullptr;
    if (!c)
        throw eng::LoadError(
            fmt::format("{}: the share notice needs \"{}\"", self.gameObject().name(), name));
    return *c;
}

}  // namespace

void ShareNotice::awake() {
    panel_ = &required<eng::UIPanel>(*this, "Share_Notice_Card");
    title_ = &required<eng::UILabel>(*this, "Share_Notice_Title");
    detail_ = &required<eng::UILabel>(*this, "Share_Notice_Path");
    note_ = &required<eng::UILabel>(*this, "Share_Notice_Note");
    // update computes the height from this resting place each frame, so it is read before the card
    // is first moved.
    restY_ = panel_->transform().localPosition().y;
    panel_->alpha = 0;
}

void ShareNotice::show(std::string title, std::string detail, std::string note) {
    title_->key.clear();
    title_->text = std::move(title);
    detail_->text = std::move(detail);
    note_->key.clear();
    note_->text = std::move(note);
    // Calling show again restarts the drop and the full display time.
    shownFor = 0;
}

void ShareNotice::update() {
    shownFor += time().unscaledDeltaTime;
    if (shownFor >= showFor) {
        world().destroy(gameObject());
        return;
    }
    const float in = slideTime > 0 ? std::min(shownFor / slideTime, 1.0f) : 1.0f;
    // Fast at first, then slowing: halfway through the slide this is 0.75, leaving the card 40
    // units above its place.
    const float eased = 1 - (1 - in) * (1 - in);
    glm::vec3 p = panel_->transform().localPosition();
    p.y = restY_ + kDrop * (1 - eased);
    panel_->transform().setLocalPosition(p);
    // Stays above 1 until the last fadeTime seconds, so the minimum below lets the entry decide
    // first and the fade later.
    const float out = fadeTime > 0 ? (showFor - shownFor) / fadeTime : 1.0f;
    panel_->alpha = std::min(eased, std::min(out, 1.0f));
}
