/*
 * Collaborators are looked up once in start and kept as handles; a trigger entry resolves them
 * again and skips the steps whose target is missing.
 */
#include "traffic/TrafficTrigger.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "car/CarMover.h"
#include "core/GameStateManager.h"
#include "engine/physics/BoxTrigger.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "traffic/TrafficCrashedMover.h"
#include "traffic/TrafficMover.h"

ENG_COMPONENT(TrafficTrigger) {}

void TrafficTrigger::start() {
    if (eng::GameObject* body = world().findWithTag("body")) carMover = body->getComponent<CarMover>();
    trafficMover = getComponent<TrafficMover>();
    trafficCrashedMover = getComponent<TrafficCrashedMover>();
    if (eng::GameObject* o = world().find("SoundManager")) soundManager = o->getComponent<SoundManager>();
}

void TrafficTrigger::onTriggerEnter(eng::BoxTrigger& other) {
    if (!other.gameObject().compareTag("body")) return;
    CarMover* car = carMover.get();
    // Both the slowdown and the push read the player's speed, so without the car neither happens.
    if (!car) return;
    TrafficMover* tm = trafficMover.get();
    TrafficCrashedMover* crashed = trafficCrashedMover.get();
    if (tm && crashed && GameStateManager::carState != CarState::CRASHED) {
        crashed->setEnabled(true);
        tm->tinyHitFront();
        // The floor at zero keeps a slow player from sending traffic backwards: speed 20 gives 18,
        // speed 1 gives 0.
        tm->setSpeed(std::max(0.0f, car->getSpeed() - 2));
        if (SoundManager* sm = soundManager.get()) sm->playRandomHit();
    }
    if (eng::Transform* parent = transform().parent()) {
        glm::vec3 p = parent->position();
        // A one-off step per entry, not scaled by frame time: speed 20 moves the parent 0.4 along
        // z.
        p.z += car->getSpeed() * 0.02f;
        parent->setPosition(p);
    }
}
