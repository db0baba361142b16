#include "car/RocketMover.h"

#include <cmath>

#include "car/CarMover.h"
#include "car/effects/SpriteManager.h"
#include "core/RaceEvents.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/BoxTrigger.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

ENG_COMPONENT(RocketMover) {
    t.field("explosion", &RocketMover::explosion);
    t.state("rocketSpeed", &RocketMover::rocketSpeed);
    t.state("carMover", &RocketMover::carMover);
}

namespace {
constexpr float kRocketRadius = 2.5f;  // world units: the rocket model fits in this sphere
}

void RocketMover::awake() {
    rocketSpeed = 200;
    if (eng::GameObject* body = world().findWithTag("body")) carMover = body->getComponent<CarMover>();
    world().forEachComponent(eng::TypeRegistry::instance().infoFor<eng::Camera>(), [this](eng::Component& c) {
        cameras_.emplace_back(static_cast<eng::Camera*>(&c));
    });
    // The explosion is made with the rocket and waits switched off for its hit.
    if (explosion && !explosion_) {
        eng::GameObject& made = world().instantiate(explosion.path, transform().position());
        made.setActive(false);
        explosion_ = &made;
        explosionFlipBook_ = made.getComponentInChildren<SpriteManager>(true);
    }
}

void RocketMover::onEnable() {
    rocketSpeed = 200;
    hit_ = false;
    launchFrame_ = time().frameCount;
}

// Switched off rather than destroyed: the launcher takes it again.
void RocketMover::putAway() {
    gameObject().setActive(false);
}

void RocketMover::update() {
    // A reused rocket starts flying on the frame after its launch, as a newly made one does.
    if (time().frameCount == launchFrame_) return;
    const float dt = time().deltaTime;
    rocketSpeed += dt * 70;
    const float carSpeed = carMover ? carMover->getSpeed() : 0;
    glm::vec3 p = transform().position();
    p.z += (2 * carSpeed + rocketSpeed) * dt;
    transform().setPosition(p);
    if (!isSeen()) putAway();
}

// The rocket's bounding sphere against each camera's view: the frame's aspect, the vertical field of view,
// the near and far planes.
bool RocketMover::isSeen() const {
    const eng::Input& input = world().input();
    const float aspect = input.screenHeight() > 0 ? static_cast<float>(input.screenWidth()) /
                                                        static_cast<float>(input.screenHeight())
                                                  : 1.0f;
    const glm::vec3 p = transform().position();
    for (const auto& h : cameras_) {
        const eng::Camera* cam = h.get();
        if (!cam || !cam->isActiveAndEnabled()) continue;
        const glm::vec3 local = glm::inverse(cam->transform().rotation()) * (p - cam->transform().position());
        if (local.z + kRocketRadius < cam->nearPlane || local.z - kRocketRadius > cam->farPlane) continue;
        const float tanY = std::tan(glm::radians(eng::verticalFieldOfView(cam->fieldOfView, aspect)) * 0.5f);
        const float tanX = tanY * aspect;
        // Distance from the side planes, measured across: the sphere counts while it touches the view.
        const float slackY = kRocketRadius * std::sqrt(1 + tanY * tanY);
        const float slackX = kRocketRadius * std::sqrt(1 + tanX * tanX);
        if (std::fabs(local.y) > local.z * tanY + slackY) continue;
        if (std::fabs(local.x) > local.z * tanX + slackX) continue;
        return true;
    }
    return false;
}

void RocketMover::onTriggerEnter(eng::BoxTrigger& other) {
    if (hit_) return;  // only the first volume counts
    hit_ = true;
    const glm::vec3 at = other.transform().position();
    if (eng::Transform* parent = other.transform().parent()) {
        parent->gameObject().setActive(false);
        world().events().publishNow(RocketHit{&parent->gameObject(), at});  // the pool takes the car back
    }
    putAway();
    if (eng::GameObject* boom = explosion_.get()) {
        // Off and on again: its bursts and its flip-book start over at the new place.
        boom->setActive(false);
        boom->transform().setPosition(at);
        boom->setActive(true);
        if (SpriteManager* flipBook = explosionFlipBook_.get()) flipBook->Play();
    } else if (explosion) {
        world().instantiate(explosion.path, at);
    }
}
