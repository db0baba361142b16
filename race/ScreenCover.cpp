#include "race/ScreenCover.h"

#include "engine/scene/World.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITouchBlocker.h"
#include "race/HUDManager.h"

void ScreenCover::enableFader() {
    if (eng::GameObject* o = hud_.ui.sprite_black_fader.get()) o->setActive(true);
    if (eng::UISprite* s = hud_.ui.faderSprite.get()) s->setEnabled(true);
}

void ScreenCover::disableFader() {
    if (eng::UISprite* s = hud_.ui.faderSprite.get()) s->setEnabled(false);
    if (eng::GameObject* o = hud_.ui.sprite_black_fader.get()) o->setActive(false);
}

void ScreenCover::cancelFade() {
    if (fade_) hud_.world().tweens().cancel(fade_);
    fade_ = 0;
}

void ScreenCover::fadeBlackIn(float time) {
    enableFader();
    cancelFade();
    const eng::Handle<HUDManager> hud = &hud_;
    fade_ = hud_.world()
                .tweens()
                .value(0, HUDManager::COVER_ALPHA, time,
                       [hud](float v) {
                           if (HUDManager* h = hud.get()) h->fadeBlackUpdate(v);
                       })
                .id();
}

void ScreenCover::fadeBlackOut(float time) {
    cancelFade();
    const eng::Handle<HUDManager> hud = &hud_;
    fade_ = hud_.world()
                .tweens()
                .value(HUDManager::COVER_ALPHA, 0, time,
                       [hud](float v) {
                           if (HUDManager* h = hud.get()) h->fadeBlackUpdate(v);
                       })
                .setRealTime()
                .onComplete(&hud_, "fadeOutBlackComplete")
                .id();
}

void ScreenCover::showDark() {
    enableFader();
    cancelFade();
    fadeBlackUpdate(HUDManager::COVER_ALPHA);
}

void ScreenCover::fadeBlackUpdate(float param) {
    if (eng::UISprite* s = hud_.ui.faderSprite.get()) s->color = {0, 0, 0, param};
}

void ScreenCover::setModalLevel(float to) {
    if (eng::UISprite* s = hud_.ui.faderSprite.get()) s->depth = static_cast<int>(to);
}

void ScreenCover::setTouchBlock(bool on) {
    if (eng::UITouchBlocker* b = hud_.ui.faderBlocker.get()) b->setEnabled(on);
}
