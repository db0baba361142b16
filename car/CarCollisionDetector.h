#pragma once
// The player's contacts with traffic. On the car's object tagged "body", with the body's box trigger
// volume. Every traffic car carries three volumes of its own, children tagged "left_trigger",
// "right_trigger" and "back_trigger". A contact in which the player is 5 or more speed units faster
// than the traffic car is a crash: the car is handed to CarCrashedMover, an explosion is shown and the
// camera shakes, and the race screen decides how the run ends. Anything slower is a light contact: the
// traffic car is knocked out of the flow while the player drives on. After the continue (resetGame) the
// car blinks for about three seconds (30 phases of 0.1 s), during which contacts are ignored. The car's
// states move through GameStateManager::changeState, so a siren controller on the car (AmbulanceController)
// hears when the blinking starts and ends.
#include <vector>

#include "engine/scene/Assets.h"
#include "engine/scene/Component.h"

namespace eng {
class BoxTrigger;
class MeshRenderer;
}  // namespace eng
class CameraShakerMover;
class CarCrashedMover;
class CarMover;
class TrafficContact;
struct LightContact;

class CarCollisionDetector : public eng::Component {
public:
    eng::Handle<CarMover> carMover;
    eng::Transform* carTransform = nullptr;
    eng::Handle<CarCrashedMover> carCrashedMover;
    eng::Handle<CameraShakerMover> cameraShakerMover;
    eng::PrefabRef explosion;        // scene data: the effect created on a crash
    float singleBlinkLength = 0.1f;  // seconds per blink phase
    int curBlinkNo = 0;
    float curBlinkTimer = 0;  // seconds
    bool blinkCarOn = false;
    // The renderers under the object tagged "full_body" that blink, i.e. all but the lights
    // ("light_ground", "far_lights", "stop_left", "stop_right", "stop_middle").
    std::vector<eng::Handle<eng::MeshRenderer>> fullBodyComponents;
    eng::Handle<eng::BoxTrigger> carBoxCollider;

    // Continues the run after a crash (the race screen calls it once it has set RUNNING again).
    void resetGame();
    // After a rear contact: TINY_HIT for half a second (a second one meanwhile changes nothing).
    eng::Sequence tinyHitFront();

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(eng::BoxTrigger& other) override;
    void onTriggerStay(eng::BoxTrigger& other) override;
    void onTriggerExit(eng::BoxTrigger& other) override;

private:
    void crash(float mySpeed, float trafficSpeed, TrafficContact& traffic);
    void knockOut(TrafficContact& traffic, const LightContact& contact);
    void stepBlink(float dt);
};
