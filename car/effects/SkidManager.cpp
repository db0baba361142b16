/*
 * Each fixed step reads the car's speed and skid flags, decides which sides skid and stretches
 * their marks, while two flags hold back smoke and sound. The fixed step starts the waits behind
 * those flags and the frame step ends them. A mark runs through a cycle: it grows under the car,
 * is detached when the skid ends, and returns to its recorded pose when the next skid begins. That
 * pose is taken in start(), before any skid can detach a mark.
 */
#include "car/effects/SkidManager.h"

#include "audio/SoundManager.h"
#include "car/CarMover.h"
#include "core/GameStateManager.h"
#include "engine/base/Log.h"
#include "engine/graphics/ParticleEmitter.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/ObjectSearch.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

ENG_COMPONENT(SkidManager) {
    t.field("hasGFX", &SkidManager::hasGFX);
    t.state("carSpeed", &SkidManager::carSpeed);
    t.state("canSkidSmoke", &SkidManager::canSkidSmoke);
    t.state("canSkidSound", &SkidManager::canSkidSound);
    t.state("skidding", &SkidManager::skidding);
    t.state("canReset", &SkidManager::canReset);
    t.state("leftShouldSkid", &SkidManager::leftShouldSkid);
    t.state("rightShouldSkid", &SkidManager::rightShouldSkid);
    t.state("bothShouldSkid", &SkidManager::bothShouldSkid);
}

namespace {

// An object inside the car's own hierarchy wins; the search through the whole scene is only the
// fallback.
eng::GameObject* findOnCarOrScene(eng::World& world, eng::Transform& root, const char* name) {
    if (eng::GameObject* o = eng::findNamedInside(root, name)) return o;
    return world.find(name);
}

}  // namespace

void SkidManager::start() {
    eng::World& w = world();
    eng::Transform& root = *transform().root();
    carMover = root.gameObject().getComponentInChildren<CarMover>(true);
    if (eng::GameObject* o = w.find("SoundManager")) soundManager = o->getComponent<SoundManager>();

    eng::GameObject* left = findOnCarOrScene(w, root, "skid_left");
    eng::GameObject* right = findOnCarOrScene(w, root, "skid_right");
    // Both marks are required. The smoke emitters and the sound manager are optional, so their
    // handles are tested before each use.
    if (!left || !right)
        throw eng::LoadError("SkidManager on \"" + gameObject().name() + "\": the car has no \"" +
                             (left ? "skid_right" : "skid_left") + "\"");
    skidLeft = left;
    skidRight = right;
    leftStart_ = {left->transform().parent(), left->transform().localPosition(),
                  left->transform().localRotation()};
    rightStart_ = {right->transform().parent(), right->transform().localPosition(),
                   right->transform().localRotation()};
    if (eng::GameObject* o = findOnCarOrScene(w, root, "particle_skid_smoke_left"))
        particleSmokeLeft = o->getComponent<eng::ParticleEmitter>();
    if (eng::GameObject* o = findOnCarOrScene(w, root, "particle_skid_smoke_right"))
        particleSmokeRight = o->getComponent<eng::ParticleEmitter>();
}

void SkidManager::fixedUpdate() {
    if (GameStateManager::gameState != GameState::RUNNING) return;
    CarMover* car = carMover.get();
    if (!car) return;
    const float dt = time().fixedDeltaTime;

    carSpeed = car->getSpeed();
    leftToSkid = car->getLeftToSkid();
    rightToSkid = car->getRightToSkid();
    brakeToSkid = car->getBrakeToSkid();
    atLaunchToSkid = car->getAtLaunchToSkid();

    // Braking needs a speed above 80, a lean one above 100, and a launch skid has no speed limit.
    // Only the one-sided skids depend on canSkidSmoke: a lean's skid ends while that flag is
    // cleared, whereas braking and launch marks go on growing.
    bothShouldSkid = (brakeToSkid && carSpeed > 80) || atLaunchToSkid;
    leftShouldSkid = canSkidSmoke && leftToSkid && carSpeed > 100;
    rightShouldSkid = canSkidSmoke && rightToSkid && carSpeed > 100;

    if (!bothShouldSkid && !leftShouldSkid && !rightShouldSkid) {
        if (skidding) stopSkidding();
        return;
    }
    // Set only by stopSkidding(), so the marks are put back once, in the first step of a new skid.
    // The very first skid uses them as the scene placed them.
    if (canReset) {
        resetMarks();
        canReset = false;
    }
    skidding = true;
    if (bothShouldSkid || leftShouldSkid) grow(skidLeft, dt);
    if (bothShouldSkid || rightShouldSkid) grow(skidRight, dt);

    // The marks have grown by now whatever the flags say. Every skidding step with canSkidSmoke
    // set starts another smoke wait, even when the sound wait below still blocks the puff and the
    // sound.
    if (!canSkidSmoke) return;
    waitAndDisableSkidSmoke();
    if (!canSkidSound) return;
    if (bothShouldSkid || leftShouldSkid)
        if (eng::ParticleEmitter* e = particleSmokeLeft.get()) e->play();
    if (bothShouldSkid || rightShouldSkid)
        if (eng::ParticleEmitter* e = particleSmokeRight.get()) e->play();
    if (SoundManager* sm = soundManager.get()) {
        if (atLaunchToSkid)
            sm->playLaunchSkidAudio();
        else
            sm->playSkidAudio();
    }
    disableAndWaitForNextSound();
}

// The marks stay on the road where they lie: no parent any more.
void SkidManager::stopSkidding() {
    if (eng::ParticleEmitter* e = particleSmokeLeft.get()) e->stop();
    if (eng::ParticleEmitter* e = particleSmokeRight.get()) e->stop();
    skidding = false;
    for (auto* mark : {&skidLeft, &skidRight})
        if (eng::GameObject* o = mark->get()) o->transform().setParent(nullptr, true);
    canReset = true;
}

void SkidManager::resetMarks() {
    auto reset = [](const eng::Handle<eng::GameObject>& mark, const MarkStart& start) {
        eng::GameObject* o = mark.get();
        if (!o) return;
        eng::Transform& t = o->transform();
        glm::vec3 s = t.localScale();
        s.x = 1;
        t.setLocalScale(s);
        t.setParent(start.parent, false);
        t.setLocalPosition(start.localPosition);
        t.setLocalRotation(start.localRotation);
        // Both marks are reset even if one side skids; each stays hidden until grow() activates
        // it, so the other side shows nothing.
        o->setActive(false);
    };
    reset(skidLeft, leftStart_);
    reset(skidRight, rightStart_);
}

void SkidManager::grow(const eng::Handle<eng::GameObject>& mark, float dt) {
    eng::GameObject* o = mark.get();
    if (!o) return;
    if (!o->activeSelf()) o->setActive(true);
    glm::vec3 s = o->transform().localScale();
    // The added length follows the distance covered: at carSpeed 100 and a step of 0.02 s the
    // scale grows by 100 * 0.02 * 8.1 = 16.2.
    s.x += carSpeed * dt * 8.1f;
    o->transform().setLocalScale(s);
}

void SkidManager::waitAndDisableSkidSmoke() {
    // A full ring drops the new wait; those already running keep their times.
    if (smokeCount_ == smokeTimers_.size()) {
        eng::logWarning("SkidManager: more skid-smoke waits than it keeps; one is dropped");
        return;
    }
    // The free slot is counted from the head and wraps round: head 90 with 10 waits gives (90 +
    // 10) % 96 = 4.
    smokeTimers_[(smokeHead_ + smokeCount_) % smokeTimers_.size()] = {time().time + 0.5, false};
    ++smokeCount_;
}

void SkidManager::disableAndWaitForNextSound() {
    canSkidSound = false;
    soundBackAt_ = time().time + 0.5;
}

// The waits end in the frame step, where the timed sequences they stand for would resume. Each smoke
// wait's second half starts when its first ended, so the timers stay in the order they were started.
void SkidManager::update() {
    // The tiny margin lets a wait end in a frame whose time falls short of it only by rounding.
    const double now = time().time + 1e-9;
    for (size_t i = 0; i < smokeCount_; ++i) {
        SmokeTimer& t = smokeTimers_[(smokeHead_ + i) % smokeTimers_.size()];
        if (t.at < 0 || now < t.at) continue;
        if (!t.cleared) {
            canSkidSmoke = false;
            t.cleared = true;
            t.at = time().time + 0.5;
        } else {
            // Waits are handled from oldest to newest, so if an older one ends in the same frame
            // in which a younger one clears the flag, the flag ends up cleared.
            canSkidSmoke = true;
            t.at = -1;  // done
        }
    }
    // Slots are freed from the oldest on, which keeps the waits in use contiguous from the head.
    while (smokeCount_ > 0 && smokeTimers_[smokeHead_].at < 0) {
        smokeHead_ = (smokeHead_ + 1) % smokeTimers_.size();
        --smokeCount_;
    }
    if (soundBackAt_ >= 0 && now >= soundBackAt_) {
        canSkidSound = true;
        soundBackAt_ = -1;
    }
}
