#pragma once
// A rocket launched from the player's car: it flies along the road at twice the car's speed value plus
// its own speed, which starts at 200 and grows by 70 a second. The first trigger volume it enters takes
// its owner out of the race (the volume's parent object, for a traffic car's volume the car itself, is
// switched off) and an explosion is shown there. A rocket no camera sees any more is removed: switched
// off, back in the launcher's pool (CarMover), and ready to fly again; each keeps its own explosion.
#include <vector>

#include "engine/scene/Assets.h"
#include "engine/scene/Component.h"

namespace eng {
class Camera;
}
class CarMover;
class SpriteManager;

class RocketMover : public eng::Component {
public:
    float rocketSpeed = 200;         // world units per second, its own part of the flight speed
    eng::Handle<CarMover> carMover;  // the player's car (tag "body")
    eng::PrefabRef explosion;        // scene data: the effect created on impact

    bool isSeen() const;  // inside the view of a camera that is on

    void awake() override;
    void onEnable() override;  // a launch: full of fuel again
    void update() override;
    void onTriggerEnter(eng::BoxTrigger& other) override;

private:
    void putAway();
    std::vector<eng::Handle<eng::Camera>> cameras_;
    eng::Handle<eng::GameObject> explosion_;  // made at the first hit, shown again at the next
    eng::Handle<SpriteManager> explosionFlipBook_;
    bool hit_ = false;  // it has hit something and is on its way out
    uint64_t launchFrame_ = ~uint64_t{0};
};
