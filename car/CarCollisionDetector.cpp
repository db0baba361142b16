#include "car/CarCollisionDetector.h"

#include <string_view>

#include "car/CameraShakerMover.h"
#include "car/CarCrashedMover.h"
#include "car/CarMover.h"
#include "car/TrafficContact.h"
#include "core/GameStateManager.h"
#include "core/RaceEvents.h"
#include "engine/base/Log.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/BoxTrigger.h"
#include "engine/scene/ObjectSearch.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

ENG_COMPONENT(CarCollisionDetector) {
    t.field("explosion", &CarCollisionDetector::explosion);
    t.state("singleBlinkLength", &CarCollisionDetector::singleBlinkLength);
    t.state("curBlinkNo", &CarCollisionDetector::curBlinkNo);
    t.state("curBlinkTimer", &CarCollisionDetector::curBlinkTimer);
    t.state("blinkCarOn", &CarCollisionDetector::blinkCarOn);
    t.operation("resetGame", &CarCollisionDetector::resetGame);
}

namespace {

constexpr int kBlinkPhases = 30;

// The traffic car a volume belongs to: the volume's parent, which answers the contact.
TrafficContact* trafficOf(const eng::BoxTrigger& volume) {
    eng::Transform* parent = volume.transform().parent();
    TrafficContact* traffic = parent ? parent->gameObject().getComponent<TrafficContact>() : nullptr;
    return traffic && traffic->isTrafficCar() ? traffic : nullptr;
}

bool isSideVolume(const eng::BoxTrigger& volume) {
    const eng::GameObject& o = volume.gameObject();
    return o.compareTag("left_trigger") || o.compareTag("right_trigger");
}

// The lights keep shining while the car blinks.
bool blinksWithTheCar(std::string_view name) {
    return name != "light_ground" && name != "far_lights" && name != "stop_left" && name != "stop_right" &&
           name != "stop_middle";
}

}  // namespace

// The race scene's start switches the contacts on (GameStateManager moves the race to STARTING).
void CarCollisionDetector::awake() {
    world().events().listen<GameStateChanged>(*this, [this](const GameStateChanged& c) {
        if (c.to == GameState::STARTING) setEnabled(true);
    });
}

void CarCollisionDetector::start() {
    curBlinkNo = 0;
    curBlinkTimer = 0;
    blinkCarOn = false;

    eng::World& w = world();
    carTransform = &transform();
    if (eng::GameObject* cam = w.findWithTag("MainCamera"))
        cameraShakerMover = cam->getComponent<CameraShakerMover>();
    if (!cameraShakerMover) cameraShakerMover = w.findComponent<CameraShakerMover>();
    carBoxCollider = getComponent<eng::BoxTrigger>();
    if (!carBoxCollider)
        eng::logWarning("CarCollisionDetector on \"{}\": no BoxTrigger, so no contacts", gameObject().name());
    carMover = getComponent<CarMover>();
    carCrashedMover = getComponent<CarCrashedMover>();

    // Our own car's "full_body" first, so another object with that tag cannot be taken for it.
    eng::GameObject* fullBody = eng::findTaggedInside(*transform().root(), "full_body");
    if (!fullBody) fullBody = w.findWithTag("full_body");
    fullBodyComponents.clear();
    if (fullBody) {
        std::vector<eng::MeshRenderer*> renderers;
        fullBody->getComponentsInChildren(renderers, true);
        for (eng::MeshRenderer* r : renderers)
            if (blinksWithTheCar(r->gameObject().name())) fullBodyComponents.emplace_back(r);
    }
}

// Contacts ------------------------------------------------------------------------------------------------

void CarCollisionDetector::onTriggerEnter(eng::BoxTrigger& other) {
    TrafficContact* traffic = trafficOf(other);
    CarMover* car = carMover.get();
    if (!traffic || !car) return;  // not a traffic car's volume
    const float mySpeed = car->getSpeed();
    const float trafficSpeed = traffic->contactSpeed();
    if (GameStateManager::carState != CarState::GOING) return;

    const float speedDiff = mySpeed - trafficSpeed;
    if (speedDiff >= 5) {
        crash(mySpeed, trafficSpeed, *traffic);
        return;
    }

    // A light contact: the traffic car is knocked out, the player drives on at the same speed.
    const eng::GameObject& volume = other.gameObject();
    if (isSideVolume(other)) {
        if (!traffic->knockedOut()) knockOut(*traffic, {mySpeed, trafficSpeed, true});
        car->resetRotation();
        GameStateManager::changeState(world(), CarHitState::TINY_HIT_SIDE);
    } else if (volume.compareTag("back_trigger")) {
        startSequence(tinyHitFront());
        if (!traffic->knockedOut()) knockOut(*traffic, {mySpeed, trafficSpeed, false});
    }
}

void CarCollisionDetector::knockOut(TrafficContact& traffic, const LightContact& contact) {
    world().events().publish(contact);  // the hit sound
    if (CameraShakerMover* cam = cameraShakerMover.get()) cam->shakeWithDuration(0.25f);
    traffic.knockOut();
}

void CarCollisionDetector::crash(float mySpeed, float trafficSpeed, TrafficContact& traffic) {
    GameStateManager::changeState(world(), CarState::CRASHED);
    GameStateManager::timesCrashed += 1;
    GameStateManager::crashedOnce = true;
    CarMover* car = carMover.get();
    if (CameraShakerMover* cam = cameraShakerMover.get()) cam->shakeWithSpeed(mySpeed * 3);
    if (explosion) {
        const glm::vec3 at(car->getPosX(), 20, carTransform->position().z + car->getFrontLength() - 1.5f);
        world().instantiate(explosion.path, at);
    }
    world().events().publish(Crash{mySpeed, trafficSpeed});  // the crash sound, and the car's fading
    car->setEnabled(false);
    if (CarCrashedMover* wreck = carCrashedMover.get()) {
        wreck->setCrashSpeed(trafficSpeed, mySpeed);
        wreck->setEnabled(true);
    }
    traffic.knockOut();
}

// Alongside a traffic car the body is held straight, so a lane move makes no sideways progress.
void CarCollisionDetector::onTriggerStay(eng::BoxTrigger& other) {
    if (!isSideVolume(other) || !trafficOf(other)) return;
    if (CarMover* car = carMover.get()) car->resetRotation();
}

void CarCollisionDetector::onTriggerExit(eng::BoxTrigger& other) {
    if (!trafficOf(other)) return;
    if (CarMover* car = carMover.get()) car->resetStrafeSpeed();
    if (GameStateManager::carHitState == CarHitState::TINY_HIT_SIDE && isSideVolume(other))
        GameStateManager::changeState(world(), CarHitState::NONE);
}

eng::Sequence CarCollisionDetector::tinyHitFront() {
    if (GameStateManager::carHitState == CarHitState::TINY_HIT) co_return;
    GameStateManager::changeState(world(), CarHitState::TINY_HIT);
    co_await eng::waitSeconds(0.5);
    GameStateManager::changeState(world(), CarHitState::NONE);
}

// Continue and blinking -------------------------------------------------------------------------------------

void CarCollisionDetector::resetGame() {
    GameStateManager::changeState(world(), GameState::RUNNING);
    if (CarCrashedMover* wreck = carCrashedMover.get()) wreck->setEnabled(false);
    if (CarMover* car = carMover.get()) {
        car->setEnabled(true);
        car->resetCar();  // back on the road kCameraDistanceMin ahead of the camera
    }
    GameStateManager::changeState(world(), CarHitState::NONE);
    blinkCarOn = true;
    GameStateManager::changeState(world(), CarState::BLINKING);  // a siren on the car hides its bodies
}

void CarCollisionDetector::fixedUpdate() {
    if (blinkCarOn) stepBlink(time().deltaTime);
}

// The renderers are flipped, not set: after 30 flips they are as they were before the blinking.
void CarCollisionDetector::stepBlink(float dt) {
    if (curBlinkTimer > singleBlinkLength) {
        for (const auto& h : fullBodyComponents)
            if (eng::MeshRenderer* r = h.get()) r->setEnabled(!r->enabled());
        curBlinkTimer = 0;
        ++curBlinkNo;
    }
    curBlinkTimer += dt;
    if (curBlinkNo < kBlinkPhases) return;
    blinkCarOn = false;
    if (auto* own = getComponent<eng::MeshRenderer>()) own->setEnabled(true);
    if (eng::BoxTrigger* volume = carBoxCollider.get()) volume->setEnabled(true);
    curBlinkNo = 0;
    curBlinkTimer = 0;
    GameStateManager::changeState(world(), CarState::GOING);  // ... and shows them again
}
