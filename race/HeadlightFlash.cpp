/*
 * Handles a touch or release of the flash control as one sequence. Lights and horn change at once,
 * each behind its own GameStateManager setting, and a touch down then goes on to the traffic car
 * ahead. That request ends after a short random wait.
 */
#include "race/HeadlightFlash.h"

#include "audio/SoundManager.h"
#include "car/CarMover.h"
#include "core/GameStateManager.h"
#include "engine/core/Random.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/World.h"
#include "traffic/RandomCarSpawner.h"
#include "traffic/TrafficMover.h"

namespace {

// The traffic car ahead in the player's lane, if it has not changed lanes yet, makes way a moment later.
eng::Sequence askCarAheadToMakeWay(RandomCarSpawner& spawner, const CarMover& car) {
    TrafficMover* ahead =
        spawner.getTrafficAhead(car.getCurLaneNo(), car.getPosZ(), car.getFrontLength(),
                                HeadlightFlash::BACK_LENGTH, HeadlightFlash::FROM, HeadlightFlash::TO);
    // No car in the window, or one that has already changed lanes, ends the request without a
    // wait.
    if (!ahead || ahead->getLaneSwitched()) co_return;
    // The car may be destroyed during the wait, so a handle is kept and asked again afterwards
    // instead of the raw pointer.
    const eng::Handle<TrafficMover> traffic = ahead;
    co_await eng::waitSeconds(eng::Random::shared().range(0.3f, 0.5f));
    if (TrafficMover* t = traffic.get()) {
        t->increaseSwitchLaneSpeed();
        t->setCanSwitchLane(0);
    }
}

}  // namespace

void HeadlightFlash::switchLights(bool isOn) {
    CarMover* car = car_.get();
    if (!car) return;
    if (eng::GameObject* far = car->farLights.get())
        if (auto* renderer = far->getComponent<eng::MeshRenderer>()) renderer->setEnabled(isOn);
    if (eng::GameObject* pool = car->lightGround.get()) pool->setActive(isOn);
    if (eng::GameObject* spot = car->spotlightObject.get())
        if (auto* light = spot->getComponent<eng::Light>()) light->setEnabled(isOn);
}

eng::Sequence HeadlightFlash::turnSelektorOn(bool isOn) {
    if (GameStateManager::selektorEnabled) switchLights(isOn);
    if (GameStateManager::hornEnabled)
        if (SoundManager* sm = sound_.get()) {
            if (isOn)
                sm->playCarHorn();
            else
                sm->stopCarHorn();
        }
    // A release only puts out the lights and stops the horn.
    if (!isOn) co_return;
    CarMover* car = car_.get();
    RandomCarSpawner* spawner = spawner_.get();
    if (!car || !spawner) co_return;
    co_await askCarAheadToMakeWay(*spawner, *car);
}
