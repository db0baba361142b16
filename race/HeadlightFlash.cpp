#include "race/HeadlightFlash.h"

#include <type_traits>

#include "audio/SoundManager.h"
#include "car/CarMover.h"
#include "core/GameStateManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/World.h"
#include "race/HUDManager.h"
#include "traffic/RandomCarSpawner.h"

namespace {

// The spawner's look-up of the car ahead and the traffic car's make-way calls. Written against the
// names the traffic uses, so the flash asks the car ahead as soon as the spawner answers the query.
template <class Spawner>
concept AnswersTrafficAhead = requires(Spawner& s) {
    { s.getTrafficAhead(0, 0.0f, 0.0f, 10.0f, 1.0f, 180.0f) };
    { s.getTrafficAhead(0, 0.0f, 0.0f, 10.0f, 1.0f, 180.0f)->getLaneSwitched() };
    { s.getTrafficAhead(0, 0.0f, 0.0f, 10.0f, 1.0f, 180.0f)->increaseSwitchLaneSpeed() };
    { s.getTrafficAhead(0, 0.0f, 0.0f, 10.0f, 1.0f, 180.0f)->setCanSwitchLane(0) };
};

template <class Spawner>
eng::Sequence askCarAheadToMakeWay(Spawner* spawner, const CarMover& car) {
    if constexpr (AnswersTrafficAhead<Spawner>) {
        auto* ahead = spawner->getTrafficAhead(car.getCurLaneNo(), car.getPosZ(), car.getFrontLength(),
                                               HeadlightFlash::BACK_LENGTH, HeadlightFlash::FROM, HeadlightFlash::TO);
        using Traffic = std::remove_pointer_t<decltype(ahead)>;
        if (!ahead || ahead->getLaneSwitched()) co_return;
        const eng::Handle<Traffic> traffic = ahead;
        co_await eng::waitSeconds(eng::Random::shared().range(0.3f, 0.5f));
        if (Traffic* t = traffic.get()) {
            t->increaseSwitchLaneSpeed();
            t->setCanSwitchLane(0);
        }
    } else {
        static bool warned = false;
        if (!warned) eng::logWarning("HeadlightFlash: the spawner has no getTrafficAhead yet; no car makes way");
        warned = true;
        co_return;
    }
}

}  // namespace

void HeadlightFlash::switchLights(bool isOn) {
    CarMover* car = hud_.carMover.get();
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
        if (SoundManager* sm = hud_.sound()) {
            if (isOn) sm->playCarHorn();
            else sm->stopCarHorn();
        }
    if (!isOn) co_return;
    CarMover* car = hud_.carMover.get();
    RandomCarSpawner* spawner = car ? car->randomCarSpawner.get() : nullptr;
    if (!car || !spawner) co_return;
    co_await askCarAheadToMakeWay(spawner, *car);
}
