#pragma once
// One car of the traffic pool. On the road it drives straight on in its lane, now and then speeds up or
// slows down a little, brakes behind slower traffic with its stop lights on, changes lane with its
// signal blinking when the player flashes it, and tells once (CarPassed) when the player has passed it. It
// hands itself back to the pool when it falls 140 behind the player, runs 1400 ahead, or has come to a stop
// or left the road (it blinks out first). Idle pool cars are parked at z = -2000 with this behaviour off.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/scene/Component.h"
#include "road/LaneSource.h"

namespace eng {
class AudioSource;
class MeshRenderer;
}  // namespace eng
class AmbulanceController;
class CarMover;
class RandomCarSpawner;
class SignalBlinker;
class SoundManager;
class TrafficCrashedMover;

class TrafficMover : public LaneCar {
public:
    static constexpr float kParkedZ = -2000;  // where idle pool cars wait

    float SWITCH_LANE_SPEED = 0.1f;  // lateral speed factor of a lane change; 0.18 after a flash
    float finishPos = -140;          // world units behind the player at which the car is recycled

    // Template data.
    float frontLength = 13;  // world units from the car's origin to its nose
    float backLength = 13;   // world units from the origin to its tail
    bool isSpeedy = false;   // always placed at speed 105
    bool isAmbulance = false;
    bool isBig = false;  // only placed in lanes 2 and 3

    float FREN_GUCU = 0;      // braking strength of the last following step (0.6 x speed)
    float MAX_FREN_GUCU = 0;  // the largest FREN_GUCU this pool car ever had; kept across trips
    bool isStopsOn = false;
    int direction = 1;   // 1: faces +Z
    float curSpeed = 0;  // speed units
    float initSpeed = 0;
    glm::quat initRot{1, 0, 0, 0};
    int laneNo = 0;
    bool laneSwitched = false;   // a lane change is under way
    bool canSwitchLane = false;  // a lane change may start (only the player's flash allows one)

    eng::Handle<eng::AudioSource> ambulanceSirenAudioSource;  // the child "siren", ambulances only
    eng::Handle<AmbulanceController> ambulanceController;
    eng::Transform* myTransform = nullptr;
    eng::Handle<SoundManager> soundManager;
    eng::Handle<CarMover> carMover;
    eng::Handle<TrafficCrashedMover> trafficCrashedMover;
    eng::Handle<RandomCarSpawner> randomCarSpawner;
    eng::Handle<SignalBlinker> leftSignal, rightSignal;  // "signal_left", "signal_right"
    eng::Handle<eng::GameObject> shadowTransform;        // "shadow"
    glm::vec3 orjShadowPos{0};
    eng::Handle<eng::GameObject> trLightGround;  // "tr_light_ground"

    bool yakinGecti = false;                           // the player has passed this car on this trip
    bool wowScored = false;                            // ... and it has been reported
    float carPosZ = 0, myPosZ = 0, distanceToCar = 0;  // refreshed every fixed step
    eng::Handle<TrafficMover> aheadTraffic;

    float singleBlinkLength = 0.1f;  // seconds per blink-out phase
    int curBlinkNo = 0;
    float curBlinkTimer = 0;
    bool blinkCarOn = false;
    std::vector<eng::Handle<eng::Component>>
        fullBodyComponents;  // every renderer of the car, shadow included

    float intervalForTryChangeSpeed = 7;  // seconds
    float timerForChangeSpeed = 0;        // seconds
    bool slowingDown = false;             // a slowlyDecreaseSpeed runs

    eng::Handle<eng::GameObject> leftFlare, rightFlare, leftFlareMirror, rightFlareMirror;

    float getSpeed() const { return curSpeed; }
    void setSpeed(float newSpeed) { curSpeed = newSpeed; }
    void setInitSpeed(float speed) { curSpeed = initSpeed = speed; }
    float getPosZ() const;
    void setPosZ(float z);
    void setPosX(float x);
    float getCurPosX() const;
    void setLaneNo(int lane) { laneNo = lane; }
    int getLaneNo() const { return laneNo; }
    float getFrontLength() const { return frontLength; }
    float getBackLength() const { return backLength; }
    void setLaneSwitched(bool switched) { laneSwitched = switched; }
    bool getLaneSwitched() const override { return laneSwitched; }
    void setCanSwitchLane(int can) {
        canSwitchLane = can == 0;
    }  // 0 allows a lane change, anything else forbids it
    void increaseSwitchLaneSpeed() { SWITCH_LANE_SPEED = 0.18f; }
    void makeWay() override {
        increaseSwitchLaneSpeed();
        setCanSwitchLane(0);
    }
    void setDirection(int dir);
    void setShadowPosOneWay();
    void setSiren(bool turnOn);
    void turnOnBackFlares(bool turn);
    void tinyHitFront();
    void reset();
    bool isOnRoad() const { return enabled(); }
    // A rocket switched this car's object off: switch it on again and hand it back to the pool.
    void returnAfterKnockOut();

    int findLaneToSwitch();
    eng::Sequence switchLane(int laneToSwitch);
    void tryToChangeSpeed();
    eng::Sequence slowlyIncreaseSpeed();
    eng::Sequence slowlyDecreaseSpeed();
    bool onundekininIcindeMi(const TrafficMover& ahead) const;

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;

private:
    void setStopLights(bool on);  // isStopsOn and the crashed component's stop-light objects
    bool stepBlinkOut(float dt);  // true once the car has blinked out and was reset
    eng::Handle<eng::MeshRenderer> trLightGroundRenderer_;
};
