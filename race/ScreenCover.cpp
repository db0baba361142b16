/*
 * Drives one black sprite with two tweens, one raising its alpha and one lowering it. Both write
 * through fadeBlackUpdate, and fade_ keeps the latest tween's id so that the next fade or showDark
 * can cancel it first. Fading out expects the cover to be up already: unlike fadeBlackIn and
 * showDark, it does not enable it.
 */
#include "race/ScreenCover.h"

#include "engine/scene/World.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITouchBlocker.h"
#include "race/HUDObjects.h"

void ScreenCover::enableFader() {
    if (eng::GameObject* o = ui_.sprite_black_fader.get()) o->setActive(true);
    if (eng::UISprite* s = ui_.faderSprite.get()) s->setEnabled(true);
}

void ScreenCover::disableFader() {
    if (eng::UISprite* s = ui_.faderSprite.get()) s->setEnabled(false);
    if (eng::GameObject* o = ui_.sprite_black_fader.get()) o->setActive(false);
}

void ScreenCover::cancelFade() {
    if (fade_) host_.world().tweens().cancel(fade_);
    fade_ = 0;
}

void ScreenCover::fadeBlackIn(float time) {
    enableFader();
    cancelFade();
    const eng::Handle<eng::Component> host = &host_;
    fade_ = host_.world()
                .tweens()
                .value(0, DARK_ALPHA, time,
                       [host, this](float v) {
                           // The tween belongs to the world and may outlast the host, so the
                           // handle is tested before `this` is used.
                           if (host) fadeBlackUpdate(v);
                       })
                .id();
}

// Runs on real time, so it still advances while game time is stopped.
void ScreenCover::fadeBlackOut(float time) {
    cancelFade();
    const eng::Handle<eng::Component> host = &host_;
    fade_ = host_.world()
                .tweens()
                .value(DARK_ALPHA, 0, time,
                       [host, this](float v) {
                           if (host) fadeBlackUpdate(v);
                       })
                .setRealTime()
                .onComplete([host, this] {
                    if (host) disableFader();  // the fade-out's end
                })
                .id();
}

void ScreenCover::showDark() {
    enableFader();
    // A fade left running would overwrite the dark alpha on its next step.
    cancelFade();
    fadeBlackUpdate(DARK_ALPHA);
}

void ScreenCover::fadeBlackUpdate(float param) {
    if (eng::UISprite* s = ui_.faderSprite.get()) s->color = {0, 0, 0, param};
}

void ScreenCover::setModalLevel(float to) {
    if (eng::UISprite* s = ui_.faderSprite.get()) s->depth = static_cast<int>(to);
}

void ScreenCover::setTouchBlock(bool on) {
    if (eng::UITouchBlocker* b = ui_.faderBlocker.get()) b->setEnabled(on);
}
