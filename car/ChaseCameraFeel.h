#pragma once
// What the chase camera adds to the picture and never to the race: a field of view that widens a little
// as the car nears its top speed, so the road's edges rush past faster, and a shake of the whole picture
// on hits and crashes that a player feels, beside the camera's own small jitter. The camera's place, its
// distances to the car and the game's random draws stay as they are; the shake has its own random source.
//
// Sits on the race's main camera next to its Camera and CameraShakerMover.
#include <glm/glm.hpp>

#include "engine/base/Random.h"
#include "engine/scene/Component.h"

namespace eng {
class Camera;
}
class CameraShakerMover;
class CarMover;

class ChaseCameraFeel : public eng::Component {
public:
    float calmSpeed = 130;        // speed units up to which the field of view is the scene's
    float topSpeed = 330;         // speed units at which it is widest
    float widening = 0.07f;       // the field of view grows by this share of the scene's at topSpeed
    float fovFollow = 3;          // per second: how fast the field of view follows the speed
    float crashShake = 0.05f;     // picture shake on a crash, in halves of the screen
    float hitShake = 0.015f;      // ... on a light contact or a road-edge hit
    float crashShakeTime = 0.7f;  // seconds a crash shake takes to die away
    float shakeRate = 19;         // shakes per second

    float baseFieldOfView = 0;  // the scene's, read at start
    float shake = 0;            // the picture shake's strength now, halves of the screen

    // The field of view for a speed: the scene's up to calmSpeed, then wider up to topSpeed.
    float fieldOfViewFor(float speed) const;

    void start() override;
    void update() override;

private:
    eng::Handle<eng::Camera> camera_;
    eng::Handle<CameraShakerMover> shaker_;
    eng::Handle<CarMover> car_;
    eng::Random random_{0x5EED16};
    float lastShakeDuration_ = 0;
    bool crashed_ = false;
    float shakeFrom_ = 0, shakeTime_ = 1, shakeAge_ = 0;  // the shake running: strength, length, age
    float phase_ = 0;
    glm::vec4 phases_{0.0f};  // of the shake's four waves, drawn per shake
};
