#include "race/controls/DesktopControls.h"

#include "audio/SoundManager.h"
#include "car/CarMover.h"
#include "core/GameStateManager.h"
#include "engine/input/Input.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/UIButton.h"
#include "race/controls/BrakeButton.h"
#include "race/controls/CarControls.h"

ENG_COMPONENT(DesktopControls) {
    t.state("brakeHeld", &DesktopControls::brakeHeld);
    t.state("flashHeld", &DesktopControls::flashHeld);
    t.state("hornHeld", &DesktopControls::hornHeld);
}

DesktopControls::Actions DesktopControls::defineActions(eng::ActionMap& map) {
    using eng::Binding;
    using eng::Key;
    using eng::PadControl;
    auto k = [](Key key) { return Binding::key(key); };
    auto p = [](PadControl c) { return Binding::pad(c); };
    Actions a;
    a.laneLeft = map.define("laneLeft", {k(Key::Left), k(Key::A), k(Key::Num1), p(PadControl::DpadLeft),
                                         p(PadControl::LeftStickLeft)});
    a.laneRight = map.define("laneRight", {k(Key::Right), k(Key::D), k(Key::Num2), p(PadControl::DpadRight),
                                           p(PadControl::LeftStickRight)});
    a.lane3 = map.define("lane3", {k(Key::Num3)});
    a.lane4 = map.define("lane4", {k(Key::Num4)});
    a.brake = map.define("brake", {k(Key::Down), k(Key::S), k(Key::Q), p(PadControl::RightTrigger),
                                   p(PadControl::LeftTrigger), p(PadControl::B)});
    a.flash = map.define("flash", {k(Key::Space), p(PadControl::A)});
    a.rocket = map.define("rocket", {k(Key::R), p(PadControl::X)});
    a.horn = map.define("horn", {k(Key::H), p(PadControl::Y)});
    a.pause = map.define("pause", {k(Key::P), p(PadControl::Start)});
    return a;
}

void DesktopControls::awake() {
    actions_ = defineActions(world().input().actions());
    carMover = getComponent<CarMover>();
}

void DesktopControls::start() {
    eng::World& w = world();
    if (eng::GameObject* o = w.find("HUDManager")) hudManager = o->getComponent<CarControls>();
    if (eng::GameObject* o = w.find("HUDManagerNoUI")) hudManagerNoUI = o->getComponent<CarControls>();
    if (eng::GameObject* o = w.find("SoundManager")) soundManager = o->getComponent<SoundManager>();
    brakeButtons_.clear();
    w.forEachComponent(eng::TypeRegistry::instance().infoFor<BrakeButton>(), [&](eng::Component& c) {
        if (eng::UIButton* b = c.getComponent<eng::UIButton>()) brakeButtons_.emplace_back(b);
    });
}

// Not while the race screen has frozen the world (paused, the resume countdown, the crash) nor with the
// car crashed; the countdown before the start takes keys, as the number keys always did.
bool DesktopControls::driving() const {
    return GameStateManager::carState != CarState::CRASHED && world().time().timeScale >= 0.5f;
}

// As the pause button: while the race runs and no dialog is up (and, paused, to go back to the race).
bool DesktopControls::canPause(const CarControls& hud) const {
    return GameStateManager::gameState == GameState::RUNNING &&
           GameStateManager::carState != CarState::CRASHED && !hud.dialogOpen();
}

bool DesktopControls::onScreenBrakeHeld() const {
    for (const auto& h : brakeButtons_)
        if (const eng::UIButton* b = h.get(); b && b->pressed()) return true;
    return false;
}

void DesktopControls::relayBrake(bool pressed) {
    if (CarControls* hud = hudManager.get())
        hud->brakePressed(pressed);
    else if (CarControls* noUi = hudManagerNoUI.get())
        noUi->brakePressed(pressed);
    else if (CarMover* car = carMover.get())
        car->setBrakePressed(pressed);
}

// One lane request a frame, the first of them, as the number keys always did.
void DesktopControls::steer(CarMover& car) {
    const eng::ActionMap& a = world().input().actions();
    CarControls* hud = hudManager.get();
    if (a.pressed(actions_.laneLeft)) {
        if (hud)
            hud->leftPressed(true);
        else
            car.goLeftLane();
    } else if (a.pressed(actions_.laneRight)) {
        if (hud)
            hud->rightPressed(true);
        else
            car.goRightLane();
    } else if (a.pressed(actions_.lane3)) {
        car.goToLane(2);
    } else if (a.pressed(actions_.lane4)) {
        car.goToLane(3);
    }
}

void DesktopControls::update() {
    CarMover* car = carMover.get();
    if (!car) return;
    const eng::ActionMap& a = world().input().actions();
    CarControls* hud = hudManager.get();
    SoundManager* sound = soundManager.get();
    const bool live = driving();

    if (a.pressed(actions_.pause) && hud && canPause(*hud)) hud->pausePressed();
    if (live) {
        steer(*car);
        if (a.pressed(actions_.rocket)) {
            if (hud)
                hud->sirenPressed();
            else
                car->fire();
        }
    }

    // The brake: on while held (a tap still brakes, and counts, for its frame), off when let go.
    if (!brakeHeld && live && (a.held(actions_.brake) || a.pressed(actions_.brake))) {
        brakeHeld = true;
        relayBrake(true);
    }
    if (brakeHeld && !a.held(actions_.brake)) {
        brakeHeld = false;
        if (!onScreenBrakeHeld()) relayBrake(false);
    }
    // An on-screen brake let go, or the touch zones' fixed step, may have released it meanwhile.
    if (brakeHeld && !car->brakePressed) car->setBrakePressed(true);

    // The flash keeps the lights (and the horn) on while held, as its on-screen control does.
    if (!flashHeld && live && hud && a.pressed(actions_.flash)) {
        flashHeld = true;
        hud->selektorPressed(true);
    }
    if (flashHeld && !a.held(actions_.flash)) {
        flashHeld = false;
        if (hud) hud->selektorPressed(false);
        if (hornHeld && sound) sound->playCarHorn();  // the flash's end stopped the horn the key holds
    }

    if (!hornHeld && live && sound && GameStateManager::hornEnabled && a.pressed(actions_.horn)) {
        hornHeld = true;
        sound->playCarHorn();
    }
    if (hornHeld && !a.held(actions_.horn)) {
        hornHeld = false;
        if (sound && !flashHeld) sound->stopCarHorn();
    }
}
