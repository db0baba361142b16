/*
 * Drives one pool car through a trip: update() moves it every frame, fixedUpdate() makes the
 * decisions, and sequences carry out the slow speed and lane changes. They meet in shared members,
 * above all curSpeed, laneNo, isStopsOn and the flags that say a change is running. A fixed step
 * first measures the distance to the player, then handles passing, following, giving way, blinking
 * out and recycling, in that order. The component's own enabled switch means "on the road";
 * reset() turns it off, parks the car and tells the spawner.
 */
#include "traffic/TrafficMover.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "car/CarMover.h"
#include "car/effects/SignalBlinker.h"
#include "core/GameStateManager.h"
#include "core/RaceEvents.h"
#include "core/RaceMeasures.h"
#include "engine/base/Random.h"
#include "engine/graphics/BlobShadowRenderer.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/ObjectSearch.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/sound/AudioSource.h"
#include "traffic/AmbulanceController.h"
#include "traffic/RandomCarSpawner.h"
#include "traffic/TrafficCrashedMover.h"

ENG_COMPONENT(TrafficMover) {
    t.field("frontLength", &TrafficMover::frontLength);
    t.field("backLength", &TrafficMover::backLength);
    t.field("isSpeedy", &TrafficMover::isSpeedy);
    t.field("isAmbulance", &TrafficMover::isAmbulance);
    t.field("isBig", &TrafficMover::isBig);

    t.state("SWITCH_LANE_SPEED", &TrafficMover::SWITCH_LANE_SPEED);
    t.state("finishPos", &TrafficMover::finishPos);
    t.state("FREN_GUCU", &TrafficMover::FREN_GUCU);
    t.state("MAX_FREN_GUCU", &TrafficMover::MAX_FREN_GUCU);
    t.state("isStopsOn", &TrafficMover::isStopsOn);
    t.state("direction", &TrafficMover::direction);
    t.state("curSpeed", &TrafficMover::curSpeed);
    t.state("initSpeed", &TrafficMover::initSpeed);
    t.state("initRot", &TrafficMover::initRot);
    t.state("laneNo", &TrafficMover::laneNo);
    t.state("laneSwitched", &TrafficMover::laneSwitched);
    t.state("canSwitchLane", &TrafficMover::canSwitchLane);
    t.state("orjShadowPos", &TrafficMover::orjShadowPos);
    t.state("yakinGecti", &TrafficMover::yakinGecti);
    t.state("wowScored", &TrafficMover::wowScored);
    t.state("carPosZ", &TrafficMover::carPosZ);
    t.state("myPosZ", &TrafficMover::myPosZ);
    t.state("distanceToCar", &TrafficMover::distanceToCar);
    t.state("aheadTraffic", &TrafficMover::aheadTraffic);
    t.state("singleBlinkLength", &TrafficMover::singleBlinkLength);
    t.state("curBlinkNo", &TrafficMover::curBlinkNo);
    t.state("curBlinkTimer", &TrafficMover::curBlinkTimer);
    t.state("blinkCarOn", &TrafficMover::blinkCarOn);
    t.state("intervalForTryChangeSpeed", &TrafficMover::intervalForTryChangeSpeed);
    t.state("timerForChangeSpeed", &TrafficMover::timerForChangeSpeed);
    t.state("slowingDown", &TrafficMover::slowingDown);
    t.computed("posX", &TrafficMover::getCurPosX);
    t.computed("posZ", &TrafficMover::getPosZ);
    t.computed("onRoad", &TrafficMover::isOnRoad);
}

namespace {

// An empty handle is skipped, so a car model without the part needs no special case.
void setActive(const eng::Handle<eng::GameObject>& h, bool active) {
    if (eng::GameObject* o = h.get()) o->setActive(active);
}

// Clears a flag however a sequence ends: also when it is stopped midway because its car was switched off.
struct ClearOnExit {
    // A reference to a member of the car, so the sequence holding this object must be gone before
    // the car is destroyed.
    bool& flag;
    ~ClearOnExit() { flag = false; }
};

}  // namespace

// Set-up ------------------------------------------------------------------------------------------------

void TrafficMover::awake() {
    myTransform = &transform();
    direction = 1;
    // reset() restores this rotation at the end of a trip, and setDirection() replaces it when the
    // car is turned round.
    initRot = transform().rotation();
    blinkCarOn = false;

    eng::World& w = world();
    eng::Transform& me = transform();
    if (eng::GameObject* o = w.find("SoundManager")) soundManager = o->getComponent<SoundManager>();
    if (eng::GameObject* body = w.findWithTag("body")) carMover = body->getComponent<CarMover>();
    trafficCrashedMover = getComponent<TrafficCrashedMover>();
    if (eng::GameObject* o = w.find("RandomCarSpawner"))
        randomCarSpawner = o->getComponent<RandomCarSpawner>();
    if (eng::GameObject* o = eng::findNamedInside(me, "signal_left"))
        leftSignal = o->getComponent<SignalBlinker>();
    if (eng::GameObject* o = eng::findNamedInside(me, "signal_right"))
        rightSignal = o->getComponent<SignalBlinker>();
    if (eng::GameObject* o = eng::findNamedInside(me, "shadow")) {
        shadowTransform = o;
        orjShadowPos = o->transform().localPosition();
    }
    if (eng::GameObject* o = eng::findNamedInside(me, "tr_light_ground")) {
        trLightGround = o;
        trLightGroundRenderer_ = o->getComponent<eng::MeshRenderer>();
    }

    std::vector<eng::MeshRenderer*> meshes;
    gameObject().getComponentsInChildren(meshes, true);
    std::vector<eng::BlobShadowRenderer*> shadows;
    gameObject().getComponentsInChildren(shadows, true);
    // Emptied first so that no renderer is listed twice: a double entry would be toggled twice in
    // one blink phase and seem not to blink.
    fullBodyComponents.clear();
    for (eng::MeshRenderer* m : meshes) fullBodyComponents.emplace_back(m);
    for (eng::BlobShadowRenderer* s : shadows) fullBodyComponents.emplace_back(s);

    leftFlare = eng::findNamedInside(me, "left_flare");
    rightFlare = eng::findNamedInside(me, "right_flare");
    leftFlareMirror = eng::findNamedInside(me, "left_flare_mirror");
    rightFlareMirror = eng::findNamedInside(me, "right_flare_mirror");
    turnOnBackFlares(false);

    if (isAmbulance) {
        ambulanceController = getComponent<AmbulanceController>();
        if (eng::GameObject* o = eng::findNamedInside(me, "siren"))
            ambulanceSirenAudioSource = o->getComponent<eng::AudioSource>();
        if (SoundManager* sm = soundManager.get(); sm && ambulanceSirenAudioSource)
            sm->setAudioAmbulanceSiren(ambulanceSirenAudioSource.get());
    }
}

// Idle until the spawner places the car.
void TrafficMover::start() {
    setStopLights(false);
    turnOnBackFlares(false);
    // Switched off directly and not through reset(), so the spawner is not told of a car that
    // never was on the road.
    setEnabled(false);
}

// On the road ---------------------------------------------------------------------------------------------

void TrafficMover::update() {
    const float dt = time().deltaTime;
    glm::vec3 p = myTransform->position();
    // The sign of direction picks the way: 1 drives towards +Z, -1 towards -Z. A negative curSpeed
    // would reverse it.
    p.z += dt * curSpeed * static_cast<float>(direction) * kSpeedFactor;
    myTransform->setPosition(p);

    timerForChangeSpeed += dt;
    if (timerForChangeSpeed > intervalForTryChangeSpeed) {
        tryToChangeSpeed();
        timerForChangeSpeed = 0;
    }
}

void TrafficMover::fixedUpdate() {
    CarMover* car = carMover.get();
    RandomCarSpawner* spawner = randomCarSpawner.get();
    // Without both of them the car still rolls on in update(), but it is neither steered nor
    // recycled.
    if (!car || !spawner) return;  // nothing to drive against
    const float dt = time().deltaTime;
    TrafficCrashedMover* crashed = trafficCrashedMover.get();

    // Measured once for the whole step. The distance is positive while the car is ahead: at z 1000
    // with the player at 1006 it is -6, which counts as passed.
    carPosZ = car->getPosZ();
    myPosZ = getPosZ();
    distanceToCar = myPosZ - carPosZ;

    // Passed: more than 5 units behind the player. Told once a trip (the scoring and the pass sound
    // hear it), never for a car crashed into, and only while the player's car counts contacts (not
    // while it blinks after a continue).
    if (myPosZ > 0 && distanceToCar < -5) yakinGecti = true;
    // yakinGecti stays set until reset(), so a pass made while contacts do not count is reported
    // in the first later step in which they do, if the car is still on the road by then.
    if (!wowScored && !(crashed && crashed->enabled()) && GameStateManager::carState == CarState::GOING &&
        yakinGecti) {
        world().events().publish(CarPassed{getCurPosX(), car->getSpeed()});
        wowScored = true;
    }

    // Following: brake towards the car ahead, never below its speed - 3 by braking; touching it drops
    // to its speed - 6 at once.
    TrafficMover* ahead = spawner->getTrafficAhead(laneNo, myPosZ, frontLength, backLength, 1, 140);
    aheadTraffic = ahead;
    if (ahead) {
        const float a = ahead->getSpeed();
        if (onundekininIcindeMi(*ahead)) {
            curSpeed = a - 6;
        } else {
            // Example: at 100 behind a car doing 60, with no larger braking strength before, the
            // strength is 60, so a step of 0.02 s takes off 1.2. The speed sinks to 57 at the
            // lowest. Because the maximum is used, braking does not weaken as the car slows. The
            // outer min matters for a car already slower than that floor: at 50 it stays at 50 and
            // is not lifted to 57.
            FREN_GUCU = curSpeed * 0.6f;
            MAX_FREN_GUCU = std::max(MAX_FREN_GUCU, FREN_GUCU);
            curSpeed = std::min(curSpeed, std::max(a - 3, curSpeed - MAX_FREN_GUCU * dt));
        }
        // Compared after braking, so the lights go out as soon as this car is no faster than the
        // one ahead, even if it is still closer than it was.
        if (a >= curSpeed) {
            if (isStopsOn) setStopLights(false);
        } else {
            setStopLights(true);
            // Drawn again in each step in which this car is the faster one, so one approach can
            // push the car ahead up by 5 several times.
            if (eng::Random::shared().range(0, 3) == 0)
                ahead->setSpeed(a + 5);  // the slow car ahead picks up
        }
    } else if (isStopsOn && !slowingDown) {
        // The slowingDown test leaves the lights to slowlyDecreaseSpeed(), which shows them on an
        // empty road too; without it they would go out at the next fixed step.
        setStopLights(false);
    }

    // Giving way after the player's flash, once the target lane is clear from 55 behind to 110 ahead.
    if (!laneSwitched && distanceToCar < 480 && canSwitchLane) {
        // A middle lane may draw itself. Then nothing starts, the permission stays, and the next
        // step draws again; the same happens while the chosen lane is occupied. A clear lane
        // answers -1, whereas a car standing there answers 0 and blocks the change.
        const int target = findLaneToSwitch();
        if (target != laneNo &&
            spawner->getTrafficSpeedAheadV2(target, myPosZ, frontLength, backLength, -55, 110) < 0)
            startSequence(switchLane(target));
    }

    // Leave at once after a blink-out: the car is already parked at -2000, and the check below
    // would take it for one left behind and reset it again.
    if (stepBlinkOut(dt)) return;

    const float z = getPosZ();
    // With the player at 1000 the car is kept between 860 and 2400. finishPos is negative, hence
    // the addition.
    if (z < carPosZ + finishPos || z > carPosZ + 1400) reset();
}

// A stopped car, or one pushed off the road, blinks ten phases and then goes back to the pool.
bool TrafficMover::stepBlinkOut(float dt) {
    const float x = getCurPosX();
    // Once set, blinkCarOn lasts until reset(), so a car that gains speed again while blinking
    // still disappears. The hazard lights are stopped first because their own blinking would
    // interfere with the toggling below.
    if ((!blinkCarOn && curSpeed <= 5) || x > 40 || x < -40) {
        blinkCarOn = true;
        if (TrafficCrashedMover* crashed = trafficCrashedMover.get()) crashed->turnSignalsOn(false);
    }
    if (!blinkCarOn) return false;
    if (curBlinkTimer > singleBlinkLength) {
        // Each renderer is inverted from its own state, so one that was off shows in the opposite
        // phases. A phase lasts slightly over 0.1 s, which makes the whole blink-out a little
        // longer than a second.
        for (const auto& h : fullBodyComponents)
            if (eng::Component* r = h.get()) r->setEnabled(!r->enabled());
        curBlinkTimer = 0;
        ++curBlinkNo;
    }
    curBlinkTimer += dt;
    if (curBlinkNo < 10) return false;
    reset();
    return true;
}

bool TrafficMover::onundekininIcindeMi(const TrafficMover& ahead) const {
    // Nose against tail, with equality counting as touching. At z 100 with a front of 13 the nose
    // is at 113; a car at 125 with a back of 13 has its tail at 112, so they overlap.
    return getPosZ() + frontLength >= ahead.getPosZ() - ahead.getBackLength();
}

void TrafficMover::setStopLights(bool on) {
    // Kept even when there are no light objects, because slowlyIncreaseSpeed() and the following
    // logic read it as "braking".
    isStopsOn = on;
    if (TrafficCrashedMover* crashed = trafficCrashedMover.get()) crashed->turnStopsOn(on);
}

// Speed changes --------------------------------------------------------------------------------------------

// One draw; which values speed the car up, slow it down or leave it depends on its speed.
void TrafficMover::tryToChangeSpeed() {
    eng::Random& rnd = eng::Random::shared();
    bool faster = false, slower = false;
    // The bands pull speeds towards the middle: below 50 a car can only gain, from 105 up it can
    // only lose. At 60, a draw of 0 or 1 leads to 65, a 2 to 55, and the rest change nothing.
    if (curSpeed < 50) {
        faster = rnd.range(0, 3) <= 1;
    } else if (curSpeed < 80) {
        const int d = rnd.range(0, 5);
        faster = d <= 1;
        slower = d == 2;
    } else if (curSpeed < 105) {
        const int d = rnd.range(0, 4);
        faster = d == 0;
        slower = d == 1;
    } else {
        slower = rnd.range(0, 2) == 0;
    }
    if (faster)
        startSequence(slowlyIncreaseSpeed());
    else if (slower)
        startSequence(slowlyDecreaseSpeed());
}

eng::Sequence TrafficMover::slowlyIncreaseSpeed() {
    // The goal is fixed at the start: from 60 it takes five steps of 1 to reach 65. Braking ends
    // the climb early, so the two do not work against each other.
    const float target = curSpeed + 5;
    while (curSpeed < target && !isStopsOn) {
        curSpeed += 1;
        co_await eng::waitSeconds(0.35);
    }
}

eng::Sequence TrafficMover::slowlyDecreaseSpeed() {
    const float target = curSpeed - 5;
    slowingDown = true;
    // Should the sequence be stopped during a wait, slowingDown would otherwise stay true and
    // fixedUpdate() would no longer put the lights out on a free road.
    ClearOnExit running{slowingDown};
    while (target < curSpeed) {
        // Repeated in every round because fixedUpdate() may have put the lights out during the
        // wait, when the car ahead is at least as fast.
        setStopLights(true);
        curSpeed -= 1;
        co_await eng::waitSeconds(0.25);
    }
    setStopLights(false);
}

// Lane changes ---------------------------------------------------------------------------------------------

int TrafficMover::findLaneToSwitch() {
    if (laneNo == 0) return 1;
    if (laneNo == 3) return 2;
    // Lane numbers grow to the right, so a draw of -1 gives the right-hand neighbour, 1 the
    // left-hand one and 0 the present lane. The outer lanes are handled above, as they have one
    // neighbour.
    return laneNo - eng::Random::shared().range(-1, 2);
}

// Slides across once a frame with the signal of that side blinking; the lane number flips 4.5 units past
// the old lane's centre. A car reset during the change (parked far behind) ends it.
eng::Sequence TrafficMover::switchLane(int laneToSwitch) {
    // Set before the first wait so that fixedUpdate() does not start a second change on top of
    // this one. The permission is used up at the same time.
    laneSwitched = true;
    canSwitchLane = false;
    ClearOnExit underWay{laneSwitched};
    RandomCarSpawner* spawner = randomCarSpawner.get();
    if (!spawner) co_return;
    const std::vector<float>& lanes = spawner->getLanes();
    // Both centres are copied before the loop, so nothing after a wait depends on the spawner or
    // its list.
    const float cx = lanes[static_cast<size_t>(laneNo)];
    const float target = lanes[static_cast<size_t>(laneToSwitch)];
    const bool toRight = laneToSwitch > laneNo;
    const float side = toRight ? 1.0f : -1.0f;
    eng::Handle<SignalBlinker> signal = toRight ? rightSignal : leftSignal;
    if (SignalBlinker* s = signal.get()) startSequence(s->setSignalOn(true));

    for (;;) {
        const float x = getCurPosX();
        const bool shortOfTarget = toRight ? x < target : x > target;
        // The z test catches a reset: reset() parks the car at -2000, and without this the
        // sequence would go on sliding a pooled car sideways.
        if (!shortOfTarget || !(getPosZ() > -50)) break;
        // Sideways speed follows forward speed: at 60 the factor 0.1 gives 6 units a second, and
        // 0.18 after a flash gives 10.8. A car at speed 0 does not slide and waits here until it
        // moves or is parked.
        const float nx = x + side * curSpeed * SWITCH_LANE_SPEED * time().deltaTime;
        setPosX(nx);
        // Until the number flips, following looks for cars in the old lane; afterwards it looks in
        // the new one.
        if (toRight ? nx > cx + 4.5f : nx < cx - 4.5f) laneNo = laneToSwitch;
        co_await eng::nextFrame();
    }

    if (SignalBlinker* s = signal.get()) TrafficCrashedMover::switchSignalOff(*s);
    laneSwitched = false;
    // A flash during the slide sets the permission again. Dropping it here keeps the car from
    // changing lanes a second time straight away.
    canSwitchLane = false;
}

// Position and looks ---------------------------------------------------------------------------------------

float TrafficMover::getPosZ() const {
    return transform().position().z;
}

void TrafficMover::setPosZ(float z) {
    glm::vec3 p = transform().position();
    p.z = z;
    transform().setPosition(p);
}

void TrafficMover::setPosX(float x) {
    glm::vec3 p = transform().position();
    p.x = x;
    transform().setPosition(p);
}

float TrafficMover::getCurPosX() const {
    return transform().position().x;
}

void TrafficMover::setDirection(int dir) {
    if (dir == direction) return;
    direction = dir;
    // The half turn is made about the world's vertical axis, and only when the value changes, so
    // repeated calls do not spin the car. update() multiplies by direction, so pass 1 or -1.
    transform().setRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)) *
                            transform().rotation());
    initRot = transform().rotation();
}

void TrafficMover::setShadowPosOneWay() {
    if (eng::GameObject* s = shadowTransform.get()) s->transform().setLocalPosition(orjShadowPos);
}

void TrafficMover::turnOnBackFlares(bool turn) {
    setActive(leftFlare, turn);
    setActive(rightFlare, turn);
    setActive(leftFlareMirror, turn);
    setActive(rightFlareMirror, turn);
}

void TrafficMover::tinyHitFront() {
    glm::vec3 p = transform().position();
    // Backwards along world Z whatever way the car faces.
    p.z -= 1;
    transform().setPosition(p);
}

void TrafficMover::setSiren(bool turnOn) {
    // awake() fills these handles for ambulances only, so on other cars the call has no effect.
    if (AmbulanceController* ac = ambulanceController.get()) ac->setSirenOn(turnOn);
    eng::AudioSource* siren = ambulanceSirenAudioSource.get();
    if (turnOn) {
        if (siren) {
            siren->setEnabled(true);
            siren->play();
        }
        if (AmbulanceController* ac = ambulanceController.get()) startSequence(ac->runSiren());
    } else if (siren) {
        siren->stop();
        siren->setEnabled(false);
    }
}

// Back to the pool -----------------------------------------------------------------------------------------

void TrafficMover::reset() {
    for (const auto& h : fullBodyComponents)
        if (eng::Component* r = h.get()) r->setEnabled(true);
    // Must follow the loop above: this renderer is usually in that list too and would be left on.
    if (eng::MeshRenderer* r = trLightGroundRenderer_.get()) r->setEnabled(false);

    blinkCarOn = false;
    curBlinkNo = 0;
    curBlinkTimer = 0;
    isStopsOn = false;
    wowScored = false;
    yakinGecti = false;

    transform().setRotation(initRot);
    // Besides clearing the road, this position ends a lane change that is still running.
    setPosZ(kParkedZ);

    if (TrafficCrashedMover* crashed = trafficCrashedMover.get()) {
        crashed->turnSignalsOn(false);
        crashed->turnStopsOn(false);
        // Needed before the next trip: while it is on, the car brakes, counts as already hit and
        // is not reported as passed.
        crashed->setEnabled(false);
    }
    if (CarMover* car = carMover.get()) car->resetStrafeSpeed();
    // A car is handed over once: a second reset() finds the switch off and leaves the spawner's
    // lists alone. It goes off before the call, so the spawner already sees isOnRoad() as false.
    if (enabled()) {
        setEnabled(false);
        if (RandomCarSpawner* spawner = randomCarSpawner.get()) spawner->disableTraffic(*this);
    }
    if (isAmbulance) setSiren(false);
    SWITCH_LANE_SPEED = 0.1f;
    turnOnBackFlares(false);
}

// Switching the object off stopped the car's sequences where they stood (their flags are cleared on the
// way out); what is left to undo is what reset() does anyway.
void TrafficMover::returnAfterKnockOut() {
    // The object comes first, then reset(), which hands the car to the spawner if this component's
    // own switch is still on.
    gameObject().setActive(true);
    reset();
}
