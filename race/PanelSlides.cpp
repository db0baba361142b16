/*
 * Moves panels sideways with world tweens and remembers the running ones in a fixed set of slots.
 * Starting a slide first ends the panel's current one, so the new target is measured from a
 * settled position. A slide's end, natural or forced, goes through complete(), which frees the
 * slot before calling the stored function.
 */
#include "race/PanelSlides.h"

#include "engine/base/Log.h"
#include "engine/scene/World.h"

PanelSlides::Slide* PanelSlides::find(const eng::GameObject& panel) {
    for (Slide& s : slides_)
        if (s.tween && s.panel.get() == &panel) return &s;
    return nullptr;
}

bool PanelSlides::sliding(const eng::GameObject& panel) const {
    for (const Slide& s : slides_)
        if (s.tween && s.panel.get() == &panel) return true;
    return false;
}

void PanelSlides::complete(Slide& slide) {
    // The function is moved out before the slot is cleared, so it survives the reset and may
    // itself start a slide that takes this slot.
    const std::function<void()> done = std::move(slide.onComplete);
    slide = Slide{};
    if (done) done();
}

void PanelSlides::finish(const eng::GameObject& panel) {
    Slide* s = find(panel);
    if (!s) return;
    // Cancelled first, so the tween cannot move the panel off the target set next.
    host_.world().tweens().cancel(s->tween);
    if (eng::GameObject* p = s->panel.get()) p->transform().setLocalPosition(s->target);
    complete(*s);
}

void PanelSlides::slideHorizontal(eng::GameObject& panel, float amount) {
    slideHorizontal(panel, amount, DEFAULT_TIME, {});
}

void PanelSlides::slideHorizontal(eng::GameObject& panel, float amount, float time,
                                  std::function<void()> oncomplete) {
    finish(panel);
    Slide* slot = nullptr;
    for (Slide& s : slides_)
        if (!s.tween) {
            slot = &s;
            break;
        }
    const glm::vec3 target = panel.transform().localPosition() + glm::vec3(amount, 0, 0);
    const eng::Handle<eng::Component> host = &host_;
    eng::Tween& tween =
        host_.world().tweens().moveLocal(panel, target, time).setEase(eng::Ease::InQuad).setRealTime();
    if (!slot) {  // more panels than slots: the slide runs untracked
        eng::logWarning("PanelSlides: too many panels sliding at once; \"{}\" slides untracked",
                        panel.name());
        tween.onComplete([host, done = std::move(oncomplete)] {
            if (host && done) done();
        });
        return;
    }
    slot->panel = &panel;
    slot->target = target;
    slot->onComplete = std::move(oncomplete);
    const uint32_t id = tween.id();
    slot->tween = id;
    // The slot may be serving a newer slide by the time this runs; comparing ids keeps an old
    // tween from completing it. The pointer stays valid because the slots live in an array that
    // never reallocates.
    tween.onComplete([host, this, slot, id] {
        if (host && slot->tween == id) complete(*slot);
    });
}
