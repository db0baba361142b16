/*
 * Runs one sequence from start() that moves each listed object to the car's z, waits, and puts it
 * back before taking the next. Without a car the sequence is not started.
 */
#include "race/WarmUpGraphics.h"

#include "car/CarMover.h"
#include "engine/base/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

ENG_COMPONENT(WarmUpGraphics) {
    t.field("objects", &WarmUpGraphics::objects);
}

void WarmUpGraphics::start() {
    if (eng::GameObject* body = world().findWithTag("body")) carMover = body->getComponent<CarMover>();
    if (!carMover) {
        eng::logWarning(
            "WarmUpGraphics: no player's car (an object tagged \"body\" with a CarMover); nothing is shown");
        return;
    }
    startSequence(warmUpGraphics());
}

// Each object in turn is put beside the car for one frame, then back where it was.
eng::Sequence WarmUpGraphics::warmUpGraphics() {
    std::vector<glm::vec3> startPositions;
    startPositions.reserve(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        eng::GameObject* o = objects[i].get();
        CarMover* car = carMover.get();
        if (!o || !car) {
            // A placeholder keeps startPositions in step with objects, since both are read with
            // the same index.
            startPositions.emplace_back(0);
            continue;
        }
        startPositions.push_back(o->transform().position());
        glm::vec3 p = startPositions.back();
        p.z = car->getPosZ();
        p.x = 10;
        o->transform().setPosition(p);
        co_await eng::waitSeconds(0.001);
        // The handle is resolved again because the object may have been destroyed during the wait,
        // which would leave `o` dangling.
        if (eng::GameObject* back = objects[i].get()) back->transform().setPosition(startPositions[i]);
    }
}
