#include "race/PanelSlides.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "race/HUDManager.h"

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
    const std::string operation = std::move(slide.onComplete);
    const bool param = slide.param;
    slide = Slide{};
    if (!operation.empty()) hud_.callOperation(operation, param);
}

void PanelSlides::finish(const eng::GameObject& panel) {
    Slide* s = find(panel);
    if (!s) return;
    hud_.world().tweens().cancel(s->tween);
    if (eng::GameObject* p = s->panel.get()) p->transform().setLocalPosition(s->target);
    complete(*s);
}

void PanelSlides::slideHorizontal(eng::GameObject& panel, float amount) {
    slideHorizontal(panel, amount, DEFAULT_TIME, {}, true);
}

void PanelSlides::slideHorizontal(eng::GameObject& panel, float amount, float time,
                                  std::string_view oncomplete, bool param) {
    finish(panel);
    Slide* slot = nullptr;
    for (Slide& s : slides_)
        if (!s.tween) {
            slot = &s;
            break;
        }
    const glm::vec3 target = panel.transform().localPosition() + glm::vec3(amount, 0, 0);
    const eng::Handle<HUDManager> hud = &hud_;
    eng::Tween& tween =
        hud_.world().tweens().moveLocal(panel, target, time).setEase(eng::Ease::InQuad).setRealTime();
    if (!slot) {  // more panels than slots: the slide runs untracked
        eng::logWarning("PanelSlides: too many panels sliding at once; \"{}\" slides untracked",
                        panel.name());
        tween.onComplete([hud, op = std::string(oncomplete), param] {
            if (HUDManager* h = hud.get(); h && !op.empty()) h->callOperation(op, param);
        });
        return;
    }
    slot->panel = &panel;
    slot->target = target;
    slot->onComplete.assign(oncomplete);
    slot->param = param;
    const size_t index = static_cast<size_t>(slot - slides_.data());
    const uint32_t id = tween.id();
    slot->tween = id;
    tween.onComplete([hud, index, id] {
        HUDManager* h = hud.get();
        if (!h) return;
        Slide& s = h->slides.slides_[index];
        if (s.tween == id) h->slides.complete(s);
    });
}
