#include "traffic/AmbulanceController.h"

#include "core/GameStateManager.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

ENG_COMPONENT(AmbulanceController) {
    t.field("leftSiren", &AmbulanceController::leftSiren);
    t.field("rightSiren", &AmbulanceController::rightSiren);
    t.field("left_siren_obj", &AmbulanceController::left_siren_obj);
    t.field("left_siren_obj_alt", &AmbulanceController::left_siren_obj_alt);
    t.field("right_siren_obj", &AmbulanceController::right_siren_obj);
    t.state("sirenOn", &AmbulanceController::sirenOn);
    t.state("isLeftOn", &AmbulanceController::isLeftOn);
    t.state("isRunning", &AmbulanceController::isRunning);
}

namespace {

void setActive(const eng::Handle<eng::GameObject>& h, bool active) {
    if (eng::GameObject* o = h.get()) o->setActive(active);
}

}  // namespace

void AmbulanceController::awake() {
    if (!gameObject().compareTag("body")) return;  // a traffic ambulance
    world().events().listen<CarStateChanged>(*this, [this](const CarStateChanged& c) {
        if (c.to == CarState::BLINKING) {
            blinking_ = true;
            blinkStarted();
        } else if (c.to == CarState::GOING && blinking_) {
            blinking_ = false;
            blinkFinished();
        }
    });
}

void AmbulanceController::start() {
    // A light wakes (and sets up its drawing) the first time it is switched on: do it now, unseen.
    for (const auto* h : {&leftSiren, &rightSiren})
        if (eng::GameObject* o = h->get(); o && !o->activeSelf()) {
            o->setActive(true);
            o->setActive(false);
        }
}

void AmbulanceController::setSirenOn(bool turnOn) {
    sirenOn = turnOn;
    if (turnOn) return;
    setActive(leftSiren, false);
    setActive(rightSiren, false);
}

// One flashing sequence at a time: a second one ends at once, and the first carries on as long as the
// siren is on again at its next phase.
eng::Sequence AmbulanceController::runSiren() {
    if (isRunning) co_return;
    // isRunning is cleared however this ends, also when the car is switched off midway.
    struct Running {
        bool& flag;
        ~Running() { flag = false; }
    } running{isRunning};
    while (sirenOn) {
        isRunning = true;
        isLeftOn = !isLeftOn;
        setActive(leftSiren, isLeftOn);
        setActive(rightSiren, !isLeftOn);
        co_await eng::waitSeconds(0.5);
    }
}

void AmbulanceController::blinkStarted() {
    setActive(left_siren_obj, false);
    setActive(left_siren_obj_alt, false);
    setActive(right_siren_obj, false);
}

void AmbulanceController::blinkFinished() {
    setActive(left_siren_obj, true);
    setActive(left_siren_obj_alt, true);
    setActive(right_siren_obj, true);
}
