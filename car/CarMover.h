#pragma once
// The player's race car: it rolls forward along +Z, accelerates by itself through a seven-gear box up
// to its top speed unless the brake is held, moves between the four lanes on request while the body
// rolls and yaws into the move, is held inside the road edge, and keeps its wheels and shadow on the
// road. It sits on the car's object tagged "body"; the car's root stays at the origin.
#include <glm/gtc/quaternion.hpp>
#include "car/WheelRig.h"
#include "core/RaceMeasures.h"
#include "engine/scene/Component.h"
#include "engine/sound/AudioSource.h"

class SoundManager;
class LaneSource;
class CameraShakerMover;
class SpriteManager;

class CarMover : public eng::Component {
public:
    // Scene data ------------------------------------------------------------------------------------------
    float powerConstant = 1;        // scales every gear threshold and divides the acceleration
    bool hasBlowOff = false;        // blow-off sound on every upshift
    float extraCameraDistance = 0;  // world units added to the chase camera's distance
    float defaultOneEgiklik = 0;    // resting pitch of the body, degrees
    eng::ClipRef engineSound, hornSound;
    float engineVolume = 0.5f;
    float hornPitch = 1;
    float carWidth = 6.2f;                     // half width, world units
    float frontLength = 17.2f;                 // origin to nose, world units
    float speedFactor = kSpeedFactor;          // world units per second per unit of speed
    float oneArkayaYatmaAcisi = 3.15f;         // pitch per unit of `vertical`, degrees
    float yanaYatmaKatsayisi = 4;              // base roll angle, degrees
    float yanaYatmaSmooth = 10;                // rotation smoothing rate, per second
    float DONME_KATSAYISI = 1;                 // base yaw angle, degrees
    float DONME_SABITI = 0.1f;                 // yaw added per unit of speed, degrees
    eng::Handle<eng::GameObject> lightGround;  // light pool under the car (headlight flash)

    // Driving ---------------------------------------------------------------------------------------------
    float curSpeed = 50;
    float maxSpeed = 200;         // top speed reached by acceleration
    float maxAcceleration = 150;  // speed units per second in first gear
    int curGear = 1;
    bool gasPressed = false, brakePressed = false;
    float vertical = 0;        // 1 accelerating, 0 coasting or at top speed (pitch)
    float horizontal = 0;      // lean input, -1 (left) .. 1 (right)
    float timeGasPressed = 0;  // seconds of uninterrupted acceleration
    bool stopsOn = false;
    bool leftToSkid = false, rightToSkid = false, brakeToSkid = false, atLaunchToSkid = false;

    // Lanes, lean and road edge ---------------------------------------------------------------------------
    float baseStrafeSpeed = 2600;  // sideways speed factor
    float curStrafeSpeed = 2600;
    int curentLane = 1;  // lane asked for, 0 (leftmost) .. 3
    bool strafing = false;
    int bufferedDirection = -1;                            // lane asked for during a move, -1 for none
    float yanaYatmaAcisi = 0, donmeAcisi = 0;              // current roll and yaw scale, degrees
    float oneArkayaTilt = 0, yanaTilt = 0, donmeTilt = 0;  // pitch, roll and yaw targets, degrees
    glm::quat targetRotation{1, 0, 0, 0};
    float YOL_KENARINA_MESAFE = 50 - 6.2f;  // road-edge distance from the road's centre line
    bool canPlayHit = false;                // the road-edge hit is armed

    // Touch zones in screen pixels, origin bottom left (the tilt-and-manual scheme).
    int halfScreenWidth = 0;
    float halfScreenHeightForBrake = 0, halfScreenHeightForGas = 0;

    // Found at set-up -------------------------------------------------------------------------------------
    eng::Transform* carTransform = nullptr;  // this body's transform
    eng::Handle<SoundManager> soundManager;
    eng::Handle<LaneSource> randomCarSpawner;  // the lanes, from "RandomCarSpawner"
    eng::Handle<CameraShakerMover> cameraMover;
    eng::Handle<eng::GameObject> leftStop, rightStop, middleStop;
    eng::Handle<SpriteManager> muzzle_manager, muzzle_manager_second;
    eng::Handle<eng::GameObject> rocket_dummy;
    eng::Handle<eng::GameObject> farLights, spotlightObject, lightGroundDummy;
    WheelRig wheels;

    // Read by the rest of the game.
    float getSpeed() const { return curSpeed; }
    float getMaxSpeed() const { return maxSpeed; }
    float getPosX() const;
    float getPosZ() const;
    float getFrontLength() const { return frontLength; }
    float getHalfWidth() const { return carWidth; }
    float getExtraCameraDistance() const { return extraCameraDistance; }
    float getHorizontal() const { return horizontal; }
    float getVertical() const { return vertical; }
    bool getLeftToSkid() const { return leftToSkid; }
    bool getRightToSkid() const { return rightToSkid; }
    bool getBrakeToSkid() const { return brakeToSkid; }
    bool getAtLaunchToSkid() const { return atLaunchToSkid; }
    int getCurLaneNo() const;

    // Commands.
    void setGasPressed(bool pressed) { gasPressed = pressed; }
    void setBrakePressed(bool pressed) { brakePressed = pressed; }
    void increaseSpeed(float amount);  // tells SpeedUp (the engine sound rises)
    void setSpeed(float speed);        // accepted and ignored: contacts never slow the car
    void resetCar();
    void resetPosition();
    void resetRotation();
    void turnStopsOn(bool on);
    void playMuzzle();
    void fire();
    void goLeftLane();
    void goRightLane();
    void goToLane(int laneNo);
    void resetStrafeSpeed() { curStrafeSpeed = baseStrafeSpeed; }
    void checkBoundary();
    void hitBoundary();  // tells RoadEdgeHit (the hit sound, the race screen) and shakes the camera
    void updateWheels();

    // A lane move: slides the body towards goTo with the roll it has built up (resumes once a frame).
    eng::Sequence playStrafeCar(float amount, int direction);

    void awake() override;
    void start() override;
    void update() override;
    void fixedUpdate() override;

private:
    void accelerate(float dt);
    void shiftGear();
    void leanTurnAndPitch(float dt);
    void setSkidRequests();
    void readTouchZones();

    bool hasRocketModel_ = false;  // "RocketPrefab" exists
    // Rockets are made once and reused: one that flew out of view or hit something is switched off and
    // waits here for the next launch, so firing in a race makes nothing new.
    static constexpr int kRocketsMadeAhead = 3;
    std::vector<eng::Handle<eng::GameObject>> rockets_;
};
