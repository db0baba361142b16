#pragma once
// Skid marks, tyre smoke and tyre sound of the player's car: a hard lean above speed 100 lays a mark
// behind the wheel on the outer side of the turn, puffs smoke and plays the tyre sound at most every
// 0.5 s. A mark grows with the car while the skid lasts; when it ends the mark is left on the road, and
// the next skid pulls it back under the car at its starting length.
#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"

namespace eng {
class ParticleEmitter;
}
class CarMover;
class SoundManager;

class SkidManager : public eng::Component {
public:
    eng::Handle<eng::GameObject> skidLeft, skidRight;  // "skid_left", "skid_right": strips along local X
    eng::Handle<eng::ParticleEmitter> particleSmokeLeft, particleSmokeRight;
    eng::Handle<CarMover> carMover;
    float carSpeed = 0;
    eng::Handle<SoundManager> soundManager;
    bool canSkidSmoke = true, canSkidSound = true;
    bool skidding = false, canReset = false, hasGFX = true;
    bool leftToSkid = false, rightToSkid = false, brakeToSkid = false, atLaunchToSkid = false;
    bool bothShouldSkid = false, leftShouldSkid = false, rightShouldSkid = false;

    // Wait 0.5 s, clear canSkidSmoke, wait 0.5 s, set it again. Several may run at once.
    void waitAndDisableSkidSmoke();
    // Clear canSkidSound, wait 0.5 s, set it again.
    void disableAndWaitForNextSound();

    void start() override;
    void fixedUpdate() override;
    void update() override;

private:
    struct MarkStart {
        eng::Transform* parent = nullptr;
        glm::vec3 localPosition{0};
        glm::quat localRotation{1, 0, 0, 0};
    };
    void stopSkidding();
    void resetMarks();
    void grow(const eng::Handle<eng::GameObject>& mark, float dt);

    MarkStart leftStart_, rightStart_;
    // The two waits above as timers, so that a long skid (one start per fixed step) allocates nothing.
    struct SmokeTimer {
        double at = 0;
        bool cleared = false;  // the first wait is over, the flag was cleared
    };
    std::array<SmokeTimer, 96> smokeTimers_{};
    size_t smokeHead_ = 0, smokeCount_ = 0;
    double soundBackAt_ = -1;  // < 0: no sound wait running
};
