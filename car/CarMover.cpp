/*
 * Drives the player's car along Z through its gears and slides it between lanes. Each frame update
 * raises the speed, shifts, tilts the body, moves it forward and then clamps it at the road edge.
 * Sideways motion comes from the tilt: a lane command starts playStrafeCar, which sets
 * `horizontal`; leanTurnAndPitch turns that into roll, and the sequence reads the roll back as
 * sideways movement. Whatever straightens the body therefore also stalls a lane move. The left and
 * right stop lamps are required, while sound, camera, lanes, rockets and flames are looked up in
 * start and skipped when absent.
 */
#include "car/CarMover.h"

#include <fmt/format.h>
#include <cmath>

#include "audio/SoundManager.h"
#include "car/CameraShakerMover.h"
#include "car/effects/SpriteManager.h"
#include "core/GameStateManager.h"
#include "core/Globals.h"
#include "core/RaceEvents.h"
#include "engine/base/Log.h"
#include "engine/base/MathUtil.h"
#include "engine/scene/Assets.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/ObjectSearch.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "road/LaneSource.h"

ENG_COMPONENT(CarMover) {
    t.field("powerConstant", &CarMover::powerConstant);
    t.field("hasBlowOff", &CarMover::hasBlowOff);
    t.field("extraCameraDistance", &CarMover::extraCameraDistance);
    t.field("defaultOneEgiklik", &CarMover::defaultOneEgiklik);
    t.field("engineSound", &CarMover::engineSound);
    t.field("hornSound", &CarMover::hornSound);
    t.field("engineVolume", &CarMover::engineVolume);
    t.field("hornPitch", &CarMover::hornPitch);
    t.field("carWidth", &CarMover::carWidth);
    t.field("frontLength", &CarMover::frontLength);
    t.field("speedFactor", &CarMover::speedFactor);
    t.field("oneArkayaYatmaAcisi", &CarMover::oneArkayaYatmaAcisi);
    t.field("yanaYatmaKatsayisi", &CarMover::yanaYatmaKatsayisi);
    t.field("yanaYatmaSmooth", &CarMover::yanaYatmaSmooth);
    t.field("DONME_KATSAYISI", &CarMover::DONME_KATSAYISI);
    t.field("DONME_SABITI", &CarMover::DONME_SABITI);
    t.field("lightGround", &CarMover::lightGround);

    t.state("curSpeed", &CarMover::curSpeed);
    t.state("maxSpeed", &CarMover::maxSpeed);
    t.state("maxAcceleration", &CarMover::maxAcceleration);
    t.state("curGear", &CarMover::curGear);
    t.state("gasPressed", &CarMover::gasPressed);
    t.state("brakePressed", &CarMover::brakePressed);
    t.state("vertical", &CarMover::vertical);
    t.state("horizontal", &CarMover::horizontal);
    t.state("timeGasPressed", &CarMover::timeGasPressed);
    t.state("stopsOn", &CarMover::stopsOn);
    t.state("leftToSkid", &CarMover::leftToSkid);
    t.state("rightToSkid", &CarMover::rightToSkid);
    t.state("brakeToSkid", &CarMover::brakeToSkid);
    t.state("atLaunchToSkid", &CarMover::atLaunchToSkid);
    t.state("baseStrafeSpeed", &CarMover::baseStrafeSpeed);
    t.state("curStrafeSpeed", &CarMover::curStrafeSpeed);
    t.state("curentLane", &CarMover::curentLane);
    t.state("strafing", &CarMover::strafing);
    t.state("bufferedDirection", &CarMover::bufferedDirection);
    t.state("yanaYatmaAcisi", &CarMover::yanaYatmaAcisi);
    t.state("donmeAcisi", &CarMover::donmeAcisi);
    t.state("oneArkayaTilt", &CarMover::oneArkayaTilt);
    t.state("yanaTilt", &CarMover::yanaTilt);
    t.state("donmeTilt", &CarMover::donmeTilt);
    t.state("targetRotation", &CarMover::targetRotation);
    t.state("YOL_KENARINA_MESAFE", &CarMover::YOL_KENARINA_MESAFE);
    t.state("canPlayHit", &CarMover::canPlayHit);
    t.state("halfScreenWidth", &CarMover::halfScreenWidth);
    t.computed("posX", &CarMover::getPosX);
    t.computed("posZ", &CarMover::getPosZ);
    t.computed("curLaneNo", &CarMover::getCurLaneNo);
}

namespace {

// The gearbox. Thresholds are multiplied by powerConstant; gear 7 never shifts.
struct Gear {
    float k;             // acceleration divisor
    float upshiftSpeed;  // shift up when the speed exceeds this (0: never)
    bool exhaustFlame;   // the upshift out of this gear fires the exhaust flames
};
constexpr Gear kGears[7] = {
    {1, 50, false},      {1.9f, 82, true}, {3.6f, 105, true}, {8.5f, 130, true},
    {12.5f, 150, false}, {20, 175, false}, {30, 0, false},
};
// Gears count from 1, the table from 0. A number outside 1 to 7 gives null, and the callers then
// neither accelerate nor shift.
const Gear* gearAt(int gear) {
    return gear >= 1 && gear <= 7 ? &kGears[gear - 1] : nullptr;
}

// The car's own object wins, so one of the same name elsewhere in the scene is taken only when the
// model has none.
eng::GameObject* findOnCarOrScene(eng::World& world, eng::Transform& carRoot, std::string_view name) {
    if (eng::GameObject* o = eng::findNamedInside(carRoot, name)) return o;
    return world.find(name);
}

void deactivate(const eng::Handle<eng::GameObject>& h) {
    if (eng::GameObject* o = h.get()) o->setActive(false);
}

}  // namespace

// Set-up ------------------------------------------------------------------------------------------------

void CarMover::awake() {
    // powerConstant divides the acceleration and scales the shift thresholds. Written as a negated
    // comparison, the test turns away NaN as well as zero and negatives.
    if (!(powerConstant > 0))
        throw eng::LoadError(fmt::format("CarMover on \"{}\": powerConstant must be above 0, got {}",
                                         gameObject().name(), powerConstant));
    carTransform = &transform();
    eng::Transform& root = *transform().root();
    const std::string& model = root.gameObject().name();

    eng::GameObject* stopLeft = eng::findNamedInside(root, "stop_left");
    eng::GameObject* stopRight = eng::findNamedInside(root, "stop_right");
    // The message names the lamp that is missing, or "stop_left" when both are.
    if (!stopLeft || !stopRight)
        throw eng::LoadError(
            fmt::format("{}: the car has no \"{}\"", model, stopLeft ? "stop_right" : "stop_left"));
    leftStop = stopLeft;
    rightStop = stopRight;
    if (!GameStateManager::canShowFlares()) {
        if (eng::Transform* m = stopLeft->transform().find("left_flare_mirror"))
            m->gameObject().setActive(false);
        if (eng::Transform* m = stopRight->transform().find("right_flare_mirror"))
            m->gameObject().setActive(false);
        if (eng::Transform* m = transform().find("left_flare_mirror")) m->gameObject().setActive(false);
        if (eng::Transform* m = transform().find("right_flare_mirror")) m->gameObject().setActive(false);
    }
    // Not checked like the other two: a model without a middle lamp leaves this empty and
    // turnStopsOn passes over it.
    middleStop = eng::findNamedInside(root, "stop_middle");

    // The race scene's start switches the driving on (GameStateManager moves the race to STARTING).
    world().events().listen<GameStateChanged>(*this, [this](const GameStateChanged& c) {
        if (c.to == GameState::STARTING) setEnabled(true);
    });

    const eng::Input& input = world().input();
    halfScreenWidth = input.screenWidth() / 2;
    // Touch zones are fractions of the screen height: on a screen 1000 high the brake zone ends at
    // 350 and the gas zone at 400.
    halfScreenHeightForBrake = 0.35f * static_cast<float>(input.screenHeight());
    halfScreenHeightForGas = 0.4f * static_cast<float>(input.screenHeight());
}

void CarMover::start() {
    eng::World& w = world();
    eng::Transform& root = *transform().root();

    hasRocketModel_ = eng::Assets::find("RocketPrefab", {".json"}).has_value();
    rocket_dummy = w.find("rocket_dummy");
    if (hasRocketModel_ && rocket_dummy) {
        // Room for twice the first batch, so fire can add that many more before the vector has to
        // reallocate.
        rockets_.reserve(kRocketsMadeAhead * 2);
        for (int i = 0; i < kRocketsMadeAhead; ++i) {
            eng::GameObject& rocket = eng::SceneLoader::buildPrefab(w, "RocketPrefab", nullptr);
            rocket.setActive(false);  // wakes on its first launch
            rockets_.emplace_back(&rocket);
        }
    }

    if (eng::GameObject* o = w.find("SoundManager")) soundManager = o->getComponent<SoundManager>();
    if (eng::GameObject* o = w.find("RandomCarSpawner")) randomCarSpawner = o->getComponent<LaneSource>();
    if (!randomCarSpawner)
        eng::logWarning("CarMover: no \"RandomCarSpawner\" with lane positions; lane moves are off");
    if (eng::GameObject* cam = w.findWithTag("MainCamera"))
        cameraMover = cam->getComponent<CameraShakerMover>();
    if (!cameraMover) cameraMover = w.findComponent<CameraShakerMover>();

    farLights = w.find("far_lights");
    spotlightObject = findOnCarOrScene(w, root, "Spotlight");
    lightGroundDummy = w.find("light_ground_dummy");

    deactivate(leftStop);
    deactivate(rightStop);
    deactivate(middleStop);

    // Horn and engine get their clips, pitch and volume before the engine sound is asked to play.
    if (SoundManager* sm = soundManager.get()) {
        sm->setCarHornSound(hornSound.clip);
        sm->setCarHornPitch(hornPitch);
        sm->setCarEngineSound(engineSound.clip, false);
        sm->setCarEngineVolume(engineVolume, false);
        sm->playCarEngineLow();
    }

    stopsOn = false;
    leftToSkid = rightToSkid = brakeToSkid = atLaunchToSkid = false;

    curGear = 1;
    // The limit applies to the car's centre, so its width is taken off: a carWidth of 8 lets x run
    // from -42 to 42.
    YOL_KENARINA_MESAFE = 50 - carWidth;
    // With powerConstant 1 this sits exactly on gear 1's threshold, which must be exceeded, so the
    // car does not shift until it accelerates. With 0.9 the threshold is 45 and the first update
    // shifts.
    curSpeed = 50;
    maxSpeed = 200;
    baseStrafeSpeed = 2600;
    curStrafeSpeed = baseStrafeSpeed;
    maxAcceleration = 150;

    // Exhaust flames, one per exhaust marker the model has.
    eng::Handle<SpriteManager>* players[2] = {&muzzle_manager, &muzzle_manager_second};
    const char* markers[2] = {"muzzle_flash_dummy", "muzzle_flash_dummy_second"};
    for (int i = 0; i < 2; ++i) {
        eng::GameObject* marker = findOnCarOrScene(w, root, markers[i]);
        if (!marker) continue;
        // The flame is created as a child of its marker, at the marker's pose, so it travels with
        // the car. A missing marker leaves that player empty and playMuzzle skips it.
        eng::GameObject& flame = w.instantiate("sprites/muzzle_flash", marker->transform().position(),
                                               marker->transform().rotation(), &marker->transform());
        *players[i] = flame.getComponentInChildren<SpriteManager>(true);
    }

    wheels.setUp(root, root.gameObject().name());
}

// The frame step ----------------------------------------------------------------------------------------

void CarMover::update() {
    const float dt = time().deltaTime;
    gasPressed = true;  // keys and gamepads reach the car through DesktopControls, before this step
    if (GameStateManager::gameState == GameState::RUNNING) {
        accelerate(dt);
        setSkidRequests();
    }
    // From here on the steps run in every game state while the component is enabled: before
    // RUNNING the car already rolls at its starting speed, it just doesn't gain any.
    shiftGear();
    leanTurnAndPitch(dt);
    // At speed 100 with a speedFactor of 0.5, a frame of 0.02 s moves the car 1 unit.
    transform().setPosition(transform().position() + glm::vec3(0, 0, curSpeed * dt * speedFactor));
    // Must follow leanTurnAndPitch: the edge sets the body straight, and smoothing after it would
    // tilt the body again in the same frame.
    checkBoundary();
    updateWheels();
}

void CarMover::fixedUpdate() {
    if (GameStateManager::controllerMode == ControllerMode::ANALOG &&
        GameStateManager::accelerationMode == AccelerationMode::MANUAL)
        readTouchZones();
    wheels.spin(curSpeed);
}

// Lower left holds the brake, lower right the gas; a touch on the middle line is neither.
void CarMover::readTouchZones() {
    // Both pedals are rebuilt from the current touches on each fixed step, so a lifted finger
    // needs no release of its own.
    gasPressed = false;
    brakePressed = false;
    const float half = static_cast<float>(halfScreenWidth);
    for (const eng::Touch& t : world().input().touches()) {
        if (t.phase == eng::TouchPhase::Ended || t.phase == eng::TouchPhase::Canceled) continue;
        if (t.position.x < half && t.position.y < halfScreenHeightForBrake) {
            brakePressed = true;
            // Rises once per touch in the zone on each fixed step, so a held brake keeps adding to
            // it.
            if (GameStateManager::gameState == GameState::RUNNING) ++GameStateManager::timesBrakePressed;
        }
        if (t.position.x > half && t.position.y < halfScreenHeightForGas) gasPressed = true;
    }
}

void CarMover::accelerate(float dt) {
    if (brakePressed) return;  // the brake holds the speed, and the pitch with it
    // Coasting keeps curSpeed as it is; only the pitch input drops to 0. Once the global top-speed
    // flag is set, every later unbraked call ends here.
    if (!gasPressed || Globals::reachedMaxSpeed) {
        vertical = 0;
        timeGasPressed = 0;
        atLaunchToSkid = brakeToSkid = false;
        if (stopsOn) turnStopsOn(false);
        return;
    }
    // With powerConstant 1 and a frame of 0.02 s, gear 1 adds 0.02 * 150 / 1 = 3 speed units and
    // gear 7 adds 0.02 * 150 / 30 = 0.1. A higher powerConstant makes the car slower to gain
    // speed.
    if (const Gear* g = gearAt(curGear)) curSpeed += dt * maxAcceleration / (powerConstant * g->k);
    if (curSpeed >= maxSpeed) {
        Globals::reachedMaxSpeed = true;
        curSpeed = maxSpeed;
    }
    vertical = 1;
    brakeToSkid = false;
    if (stopsOn) turnStopsOn(false);
    timeGasPressed += dt;
}

// At most one gear per frame: a jump over two thresholds shifts again on the next frame.
void CarMover::shiftGear() {
    const Gear* g = gearAt(curGear);
    // With powerConstant 1.2 gear 2 shifts above 82 * 1.2 = 98.4. Gear 6 would need 210, beyond
    // the maxSpeed of 200, so such a car does not reach gear 7 by accelerating.
    if (!g || g->upshiftSpeed <= 0 || !(curSpeed > powerConstant * g->upshiftSpeed)) return;
    ++curGear;
    // `g` still points at the gear being left, which is the one whose flag counts.
    if (g->exhaustFlame) playMuzzle();
    if (hasBlowOff)
        if (SoundManager* sm = soundManager.get()) sm->playBlowOff();
}

void CarMover::setSkidRequests() {
    // Only a nearly full lean asks for a skid. While a lane move eases out, say at 0.5, both flags
    // are false.
    if (horizontal > 0.95f) {
        leftToSkid = true;
        rightToSkid = false;
    } else {
        leftToSkid = false;
        rightToSkid = horizontal < -0.95f;
    }
}

void CarMover::leanTurnAndPitch(float dt) {
    // Roll and turn limits grow with speed: at 100 the roll limit is yanaYatmaKatsayisi + 5, at
    // 200 it is yanaYatmaKatsayisi + 10.
    yanaYatmaAcisi = yanaYatmaKatsayisi + 0.05f * curSpeed;
    donmeAcisi = DONME_KATSAYISI + DONME_SABITI * curSpeed;
    oneArkayaTilt = vertical * oneArkayaYatmaAcisi;
    yanaTilt = horizontal * yanaYatmaAcisi;
    const bool sideHit = GameStateManager::carHitState == CarHitState::TINY_HIT_SIDE;
    donmeTilt = sideHit ? 0 : horizontal * donmeAcisi;
    targetRotation = eng::eulerToQuat({defaultOneEgiklik - oneArkayaTilt, donmeTilt, yanaTilt});
    // During a side contact the contact handling holds the body straight.
    if (!sideHit)
        transform().setRotation(eng::slerp(transform().rotation(), targetRotation, dt * yanaYatmaSmooth));
}

// Position and commands ---------------------------------------------------------------------------------

float CarMover::getPosX() const {
    return transform().position().x;
}
float CarMover::getPosZ() const {
    return transform().position().z;
}

// No limit is applied here. From 190, an amount of 30 gives 220, and the event carries that value;
// the next unbraked accelerate cuts it to maxSpeed if the top-speed flag is not yet set.
void CarMover::increaseSpeed(float amount) {
    curSpeed += amount;
    world().events().publish(SpeedUp{amount, curSpeed});
}

void CarMover::setSpeed(float /*speed*/) {}

void CarMover::resetCar() {
    resetPosition();
    GameStateManager::changeState(world(), CarHitState::NONE);
    resetStrafeSpeed();
    // curSpeed is kept, so shiftGear climbs back one gear per frame: at 140 with powerConstant 1
    // it takes four frames to reach gear 5.
    curGear = 1;
    turnStopsOn(false);
    if (SoundManager* sm = soundManager.get()) sm->resetCarHornSound();
    // The player's own siren is reset by the ambulance siren controller once the car carries one.
}

void CarMover::resetPosition() {
    glm::vec3 p = transform().position();
    p.x = -12;
    // Height is left alone, and without a camera so is the distance along the road.
    if (CameraShakerMover* cam = cameraMover.get()) p.z = cam->getPosZ() + kCameraDistanceMin;
    transform().setPosition(p);
}

void CarMover::resetRotation() {
    // The identity rotation (w comes first) has a z of 0, so a running lane move adds no sideways
    // step until the smoothing has built up roll again.
    transform().setRotation(glm::quat(1, 0, 0, 0));
}

void CarMover::turnStopsOn(bool on) {
    // The flag and the lamps change together; accelerate reads the flag to avoid switching dark
    // lamps off on every frame.
    stopsOn = on;
    for (auto* h : {&leftStop, &rightStop, &middleStop})
        if (eng::GameObject* o = h->get()) o->setActive(on);
}

void CarMover::playMuzzle() {
    if (SpriteManager* m = muzzle_manager.get()) m->Play();
    if (SpriteManager* m = muzzle_manager_second.get()) m->Play();
    if (SoundManager* sm = soundManager.get()) sm->playBackFire();
}

// A rocket from the stored model, keeping the model's own rotation, at the launch point.
void CarMover::fire() {
    eng::GameObject* launch = rocket_dummy.get();
    if (!hasRocketModel_ || !launch) return;
    eng::GameObject* rocket = nullptr;
    // An inactive rocket is a free one. Handles whose rocket no longer exists give null and are
    // passed over.
    for (const auto& h : rockets_)
        if (eng::GameObject* r = h.get(); r && !r->activeSelf()) {
            rocket = r;
            break;
        }
    if (!rocket) {  // more in flight than ever before: one more for the pool
        rocket = &eng::SceneLoader::buildPrefab(world(), "RocketPrefab", nullptr);
        // Dead handles are dropped before the pool grows, so they do not pile up.
        std::erase_if(rockets_, [](const eng::Handle<eng::GameObject>& h) { return !h; });
        rockets_.emplace_back(rocket);
    }
    // Placed before it is activated, so it never appears at the spot where it was last switched
    // off.
    rocket->transform().setPosition(launch->transform().position());
    rocket->setActive(true);
}

// Lanes -------------------------------------------------------------------------------------------------

void CarMover::goLeftLane() {
    if (curentLane == 0) return;
    // Despite its name this holds a lane number. While a slide runs, curentLane moves on at once
    // but goToLane refuses, so the target waits here. From lane 3, three quick presses slide to
    // lane 2 and then straight to lane 0.
    if (strafing) bufferedDirection = curentLane - 1;
    curentLane -= 1;
    goToLane(curentLane);
}

void CarMover::goRightLane() {
    if (curentLane == 3) return;
    if (strafing) bufferedDirection = curentLane + 1;
    curentLane += 1;
    goToLane(curentLane);
}

void CarMover::goToLane(int laneNo) {
    if (strafing) return;
    const LaneSource* spawner = randomCarSpawner.get();
    if (!spawner) return;
    const std::vector<float>& lanes = spawner->getLanes();
    // The scene may supply fewer lanes than the four that the commands count through.
    if (laneNo < 0 || static_cast<size_t>(laneNo) >= lanes.size()) return;
    const float x = getPosX();
    const float target = lanes[static_cast<size_t>(laneNo)];
    const float amount = std::fabs(target - x);
    // Within 5 units the car counts as being in the lane, and no slide starts.
    if (amount <= 5) return;
    startSequence(playStrafeCar(amount, target <= x ? -1 : 1));
}

// Goes by where the car is, not by curentLane, which already names the target during a slide. On a
// tie the lower index wins, and an empty lane list gives 0.
int CarMover::getCurLaneNo() const {
    const LaneSource* spawner = randomCarSpawner.get();
    if (!spawner) return curentLane;
    const std::vector<float>& lanes = spawner->getLanes();
    const float x = getPosX();
    float best = 999;
    int lane = 0;
    for (size_t i = 0; i < lanes.size(); ++i) {
        const float d = std::fabs(lanes[i] - x);
        if (d < best) {
            best = d;
            lane = static_cast<int>(i);
        }
    }
    return lane;
}

// Full lean towards the lane until within curSpeed / 35 + 4.2 of it, then ease frames (taking 30 x dt
// off the lean input) and move frames alternate until the input has crossed zero. The slide follows
// the roll the smoothing has built up, so the lean and the motion stay in step.
eng::Sequence CarMover::playStrafeCar(float amount, int direction) {
    strafing = true;
    bufferedDirection = -1;
    const float dir = static_cast<float>(direction);
    // The target is fixed once; the remaining distance is measured again from the real position
    // after each step, so it takes in moves made elsewhere, such as the edge clamp.
    const float goTo = getPosX() + dir * amount;
    for (;;) {
        // At speed 140 the full lean ends 140 / 35 + 4.2 = 8.2 units short of the lane. Higher
        // speeds lean more, so they start easing sooner.
        if (amount >= curSpeed / 35 + 4.2f) {
            horizontal = dir;
        } else if ((direction == 1 && horizontal >= 0) || (direction == -1 && horizontal <= 0)) {
            // At 0.02 s per frame a slide to the right eases from 1 to 0.4 to -0.2; having crossed
            // zero, it ends on the next pass.
            horizontal += time().deltaTime * dir * -30;
            co_await eng::nextFrame();
        } else {
            // Has to be cleared before the waiting lane is started, because goToLane returns at
            // once while it is set.
            strafing = false;
            horizontal = 0;
            if (bufferedDirection >= 0) goToLane(bufferedDirection);
            co_return;
        }
        horizontal = std::clamp(horizontal, -1.0f, 1.0f);
        amount = direction == 1 ? goTo - getPosX() : getPosX() - goTo;
        // Once within 0.3 units, or past the target, the car is no longer pushed; there is no
        // slide back.
        if (amount > 0.3f) {
            // This is the quaternion's z component, not an angle. A value of 0.05 at a strafe
            // speed of 2600 moves the car 2.6 units in 0.02 s, and its sign gives the side.
            const float roll = transform().rotation().z;
            transform().setPosition(transform().position() +
                                    glm::vec3(roll * curStrafeSpeed * time().deltaTime, 0, 0));
            updateWheels();
        }
        co_await eng::nextFrame();
    }
}

// Road edge ---------------------------------------------------------------------------------------------

// The hit re-arms only 1.5 units inside the edge, so scraping along it is one hit, not one per frame.
void CarMover::checkBoundary() {
    glm::vec3 p = transform().localPosition();
    const float edge = YOL_KENARINA_MESAFE;
    // With the edge at 42 the hit is armed again between -40.5 and 40.5.
    if (!canPlayHit && -(edge - 1.5f) < p.x && p.x < edge - 1.5f) canPlayHit = true;
    float at;
    if (p.x > edge)
        at = edge;
    else if (p.x < -edge)
        at = -edge;
    else
        return;
    p.x = at;
    transform().setLocalPosition(p);
    // Taking the roll away stops a running slide from pressing the car straight back over the
    // edge.
    transform().setLocalRotation(glm::quat(1, 0, 0, 0));
    if (canPlayHit) {
        canPlayHit = false;
        hitBoundary();
    }
}

void CarMover::hitBoundary() {
    // Published with or without a camera, and the hit leaves curSpeed unchanged.
    world().events().publish(RoadEdgeHit{curSpeed});
    if (CameraShakerMover* cam = cameraMover.get()) cam->shakeWithSpeed(curSpeed);
}

// Called after each change of the body's pose, by update and by the lane slide, which moves the
// car outside update.
void CarMover::updateWheels() {
    wheels.follow(true);
}
