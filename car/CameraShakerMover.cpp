/*
 * Drives the camera along z at the player's car's speed, corrects its distance to the car, and
 * jitters x and y during a shake. start must run first: it finds the car and sets the distance
 * limits and the shake's centre that update relies on. The shake methods only set a countdown,
 * which update spends.
 */
#include "car/CameraShakerMover.h"

#include <algorithm>

#include "car/CarMover.h"
#include "core/ComfortOptions.h"
#include "core/GameStateManager.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

ENG_COMPONENT(CameraShakerMover) {
    t.field("speed", &CameraShakerMover::speed);
    t.field("distanceSmooth", &CameraShakerMover::distanceSmooth);
    t.field("shakeAmount", &CameraShakerMover::shakeAmount);
    t.field("shakeDuration", &CameraShakerMover::shakeDuration);
    t.state("isShaking", &CameraShakerMover::isShaking);
    t.state("initCameraPos", &CameraShakerMover::initCameraPos);
    t.state("minCameraDistance", &CameraShakerMover::minCameraDistance);
    t.state("maxCameraDistance", &CameraShakerMover::maxCameraDistance);
    t.state("carCameraDistance", &CameraShakerMover::carCameraDistance);
    t.state("carCameraDistanceToBe", &CameraShakerMover::carCameraDistanceToBe);
    t.state("curCarSpeed", &CameraShakerMover::curCarSpeed);
    t.computed("posZ", &CameraShakerMover::getPosZ);
}

void CameraShakerMover::start() {
    initCameraPos = transform().position();
    if (eng::GameObject* body = world().findWithTag("body")) carMover = body->getComponent<CarMover>();
    if (!carMover)
        eng::logWarning("CameraShakerMover: no player's car (an object tagged \"body\" with a CarMover)");
    // Without a car the limits still get values, but update returns early, so the camera stays put
    // and a shake never counts down.
    const float extra = carMover ? carMover->getExtraCameraDistance() : 0;
    minCameraDistance = extra + kCameraDistanceMin;
    maxCameraDistance = extra + kCameraDistanceMax;
}

void CameraShakerMover::shakeWithSpeed(float s) {
    shakeAmount = 3.5f;
    // Faster impacts shake longer: a speed of 100 gives 0.3 s.
    shakeDuration = s / 1000 + 0.2f;
    isShaking = true;
}

// Keeps whatever shakeAmount was last set, so the strength may come from an earlier
// shakeWithSpeed.
void CameraShakerMover::shakeWithDuration(float d) {
    shakeDuration = d;
    isShaking = true;
}

float CameraShakerMover::getPosZ() const {
    return transform().position().z;
}

void CameraShakerMover::update() {
    CarMover* car = carMover.get();
    if (!car) return;
    const float dt = time().deltaTime;
    glm::vec3 p = transform().position();

    curCarSpeed = car->getSpeed();
    p.z += curCarSpeed * dt * speed;

    // After a crash the camera keeps rolling at the last speed and stops keeping its distance.
    if (GameStateManager::carState != CarState::CRASHED) {
        carCameraDistance = car->getPosZ() - p.z;
        // The wanted gap grows with speed from the minimum at 50: at 140 it is 5 units more, up to
        // the maximum.
        carCameraDistanceToBe =
            std::clamp(minCameraDistance + (curCarSpeed - 50) / 18, minCameraDistance, maxCameraDistance);
        // Closes a fraction of the error each frame: a gap too wide moves the camera forward, one
        // too narrow holds it back.
        p.z += (carCameraDistance - carCameraDistanceToBe) * dt * distanceSmooth;
    }

    // The camera is not brought back to the centre when a shake ends; it stays inside the box.
    if (shakeDuration >= 0) {
        eng::Random& rnd = eng::Random::presentation();
        const float rx = rnd.range(-shakeAmount, shakeAmount);
        const float ry = rnd.range(-shakeAmount, shakeAmount);
        // The player's comfort setting scales the whole shake, its box too (0: the camera holds still).
        const float scale = ComfortOptions::shakeScale();
        // The box often decides: at 1/60 s, speed 100 and rx 3.5 the step is 0.7, cut to 0.25 from
        // the centre.
        p.x = std::clamp(p.x + dt * rx * curCarSpeed * 0.12f * scale, initCameraPos.x - 0.25f * scale,
                         initCameraPos.x + 0.25f * scale);
        p.y = std::clamp(p.y + dt * ry * curCarSpeed * 0.12f * scale, initCameraPos.y - 0.5f * scale,
                         initCameraPos.y + 0.5f * scale);
        shakeDuration -= dt;
    } else {
        isShaking = false;
    }
    transform().setPosition(p);
}
