/*
 * Each frame this eases the camera's field of view towards a value worked out from the car's speed
 * and shifts the picture while a shake dies away. Set-up stores the scene's field of view first,
 * since every later widening is a multiple of it. New shakes are found by comparing the crash
 * state and the camera shaker's duration with the values kept from the frame before.
 */
#include "car/ChaseCameraFeel.h"

#include <algorithm>
#include <cmath>

#include "car/CameraShakerMover.h"
#include "car/CarMover.h"
#include "core/GameStateManager.h"
#include "engine/graphics/Camera.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

ENG_COMPONENT(ChaseCameraFeel) {
    t.field("calmSpeed", &ChaseCameraFeel::calmSpeed);
    t.field("topSpeed", &ChaseCameraFeel::topSpeed);
    t.field("widening", &ChaseCameraFeel::widening);
    t.field("fovFollow", &ChaseCameraFeel::fovFollow);
    t.field("crashShake", &ChaseCameraFeel::crashShake);
    t.field("hitShake", &ChaseCameraFeel::hitShake);
    t.field("crashShakeTime", &ChaseCameraFeel::crashShakeTime);
    t.field("shakeRate", &ChaseCameraFeel::shakeRate);
    t.state("baseFieldOfView", &ChaseCameraFeel::baseFieldOfView);
    t.state("shake", &ChaseCameraFeel::shake);
}

float ChaseCameraFeel::fieldOfViewFor(float speed) const {
    const float span = topSpeed - calmSpeed;
    // A zero or negative span, or a speed that is not finite, gives the plain scene value. At
    // speed 230 with the default limits the share is 0.5, so the result is 1 + 0.07 * 0.25 =
    // 1.0175 times the base.
    const float share =
        span > 0 && std::isfinite(speed) ? std::clamp((speed - calmSpeed) / span, 0.0f, 1.0f) : 0.0f;
    // Eased in, so the widening is felt near the top rather than all along.
    return baseFieldOfView * (1 + widening * share * share);
}

void ChaseCameraFeel::start() {
    camera_ = getComponent<eng::Camera>();
    shaker_ = getComponent<CameraShakerMover>();
    if (eng::GameObject* body = world().findWithTag("body")) car_ = body->getComponent<CarMover>();
    if (const eng::Camera* c = camera_.get()) baseFieldOfView = c->fieldOfView;
    if (const CameraShakerMover* s = shaker_.get()) lastShakeDuration_ = s->shakeDuration;
    // Taking the present state as already seen keeps a crash from before this start from setting
    // off a shake.
    crashed_ = GameStateManager::carState == CarState::CRASHED;
}

void ChaseCameraFeel::update() {
    eng::Camera* camera = camera_.get();
    if (!camera) return;
    const float dt = time().deltaTime;

    // After a crash the camera's car speed no longer says how fast the picture moves.
    if (const CarMover* car = car_.get(); car && !crashed_) {
        const float wanted = fieldOfViewFor(car->getSpeed());
        // The cap at 1 stops a long frame from overshooting: at the default rate, any frame over a
        // third of a second lands exactly on the wanted value.
        camera->fieldOfView += (wanted - camera->fieldOfView) * std::min(1.0f, fovFollow * dt);
    }

    // A new shake: the crash, or the camera's own shake being started again (a hit).
    const bool crashedNow = GameStateManager::carState == CarState::CRASHED;
    float start = 0, length = 0;
    if (crashedNow && !crashed_) {
        start = crashShake;
        length = crashShakeTime;
    } else if (const CameraShakerMover* s = shaker_.get();
               s && s->shakeDuration > lastShakeDuration_ + 1e-4f) {
        start = hitShake;
        length = s->shakeDuration;
    }
    crashed_ = crashedNow;
    // Stored on crash frames too, so a rise in the shaker's duration during the crash frame is not
    // taken for a hit one frame later.
    if (const CameraShakerMover* s = shaker_.get()) lastShakeDuration_ = s->shakeDuration;
    // Only a stronger shake replaces the running one. With the defaults, a hit is ignored until
    // the crash shake has fallen below 0.015, about 0.32 seconds in.
    if (start > shake && length > 0) {
        shakeFrom_ = start;
        shakeTime_ = length;
        shakeAge_ = 0;
        phases_ = {random_.value(), random_.value(), random_.value(), random_.value()};
        phases_ *= 6.2831853f;
    }

    shakeAge_ += dt;
    const float left = shakeTime_ > 0 ? std::max(0.0f, 1 - shakeAge_ / shakeTime_) : 0.0f;
    shake = shakeFrom_ * left * left;
    // Wrapping keeps the sine arguments small enough for float precision. After 1000 turns the
    // factors 1.73, 1.31 and 2.11 also give whole turns, so the picture does not jump.
    phase_ = std::fmod(phase_ + dt * shakeRate * 6.2831853f, 6.2831853f * 1000);
    // Two waves a little apart in pace on each axis: a jolt rather than a swing.
    const glm::vec2 wave{std::sin(phase_ + phases_.x) + 0.5f * std::sin(1.73f * phase_ + phases_.y),
                         std::sin(1.31f * phase_ + phases_.z) + 0.5f * std::sin(2.11f * phase_ + phases_.w)};
    // Each axis peaks at 1 + 0.5, so dividing by 1.5 keeps the shift within the shake's strength.
    camera->viewShift = shake > 0 ? wave * (shake / 1.5f) : glm::vec2(0.0f);
}
