/*
 * Simulates particles held in parallel arrays, the living ones in slots 0 to alive_ - 1. A step
 * ages and removes, then moves the survivors, then spawns what the emission rate owes; emit()
 * spawns through the same spawnOne() without waiting for a step. batch() lends pointers into the
 * arrays, so a batch must not be used after maxParticles changes, since that may reallocate them.
 */
#include "engine/render/Particles.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace eng {

ParticleSystem::ParticleSystem(const ParticleSettings& settings, uint32_t seed)
    : rng_(0x853c49e6748fea9bULL ^ (static_cast<uint64_t>(seed) * 0x9e3779b97f4a7c15ULL)) {
    setSettings(settings);
}

void ParticleSystem::setSettings(const ParticleSettings& settings) {
    const size_t cap = static_cast<size_t>(std::max(settings.maxParticles, 0));
    settings_ = settings;
    // With an unchanged pool size the living particles keep their velocities and lifetimes, but
    // take the new sizes, colours, gravity and drag at the next simulate().
    if (cap != positions_.size()) {
        positions_.assign(cap, glm::vec3(0.0f));
        velocities_.assign(cap, glm::vec3(0.0f));
        ages_.assign(cap, 0.0f);
        lifetimes_.assign(cap, 1.0f);
        sizes_.assign(cap, 0.0f);
        colors_.assign(cap, glm::vec4(0.0f));
        alive_ = 0;
    }
}

void ParticleSystem::setPose(const glm::vec3& position, const glm::quat& rotation) {
    emitterPosition_ = position;
    emitterRotation_ = rotation;
}

// PCG32: small, fast and the same on every platform, so effects replay identically.
float ParticleSystem::random01() {
    uint64_t old = rng_;
    rng_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask matters when rot is 0: the left shift would be by 32, which is undefined for a
    // 32-bit value, and becomes 0 instead.
    uint32_t r = (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
    // The top 24 bits fit a float exactly, so the result stays below 1: at most 16777215 /
    // 16777216.
    return static_cast<float>(r >> 8) * (1.0f / 16777216.0f);
}

glm::vec3 ParticleSystem::randomInUnitSphere() {
    // Draws points in the cube around the ball until one falls inside, which keeps the spread
    // uniform. About half the draws succeed, so the centre is returned only about seven times in a
    // million; the limit bounds the loop.
    for (int tries = 0; tries < 16; ++tries) {
        glm::vec3 p{random01() * 2.0f - 1.0f, random01() * 2.0f - 1.0f, random01() * 2.0f - 1.0f};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
    return glm::vec3(0.0f);
}

void ParticleSystem::spawnOne(float preAge) {
    const ParticleSettings& s = settings_;
    // The slot is not checked here: callers must make sure alive_ is below the pool size.
    const size_t i = alive_++;
    glm::vec3 offset{0.0f};
    if (s.shape == EmitterShape::Box)
        offset = (glm::vec3(random01(), random01(), random01()) - 0.5f) * s.shapeSize;
    else if (s.shape == EmitterShape::Sphere)
        offset = randomInUnitSphere() * (s.shapeSize.x * 0.5f);
    glm::vec3 v = glm::mix(s.velocityMin, s.velocityMax, glm::vec3(random01(), random01(), random01()));
    if (s.radialSpeedMax > 0.0f) {
        glm::vec3 dir = randomInUnitSphere();
        float len = glm::length(dir);
        // Dividing by a length near zero would give a wild or invalid direction, so such a draw
        // points up instead.
        dir = len > 1e-4f ? dir / len : glm::vec3(0, 1, 0);
        v += dir * (s.radialSpeedMin + (s.radialSpeedMax - s.radialSpeedMin) * random01());
    }
    // World particles take the emitter's pose once, at birth. Local ones stay in emitter space,
    // and batch() supplies the pose as a transform.
    if (s.space == SimulationSpace::World) {
        offset = emitterPosition_ + emitterRotation_ * offset;
        v = emitterRotation_ * v;
    }
    velocities_[i] = v;
    positions_[i] = offset + v * preAge;
    ages_[i] = preAge;
    // The floor keeps the division of age by lifetime finite when the settings give a zero or
    // negative lifetime.
    lifetimes_[i] = std::max(s.lifetimeMin + (s.lifetimeMax - s.lifetimeMin) * random01(), 1e-4f);
    updateLooks(i);
}

void ParticleSystem::killAt(size_t i) {
    // Filling the gap with the last particle makes removal cheap but changes the order, so an
    // index does not identify the same particle from one step to the next.
    const size_t last = --alive_;
    if (i != last) {
        positions_[i] = positions_[last];
        velocities_[i] = velocities_[last];
        ages_[i] = ages_[last];
        lifetimes_[i] = lifetimes_[last];
        sizes_[i] = sizes_[last];
        colors_[i] = colors_[last];
    }
}

void ParticleSystem::updateLooks(size_t i) {
    const float t = std::clamp(ages_[i] / lifetimes_[i], 0.0f, 1.0f);
    sizes_[i] = settings_.sizeStart + (settings_.sizeEnd - settings_.sizeStart) * t;
    colors_[i] = glm::mix(settings_.colorStart, settings_.colorEnd, t);
}

int ParticleSystem::emit(int count) {
    int made = 0;
    while (made < count && alive_ < positions_.size()) {
        spawnOne(0.0f);
        ++made;
    }
    return made;
}

void ParticleSystem::simulate(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    const ParticleSettings& s = settings_;
    glm::vec3 g = s.gravity;
    // Local velocities are in the emitter's axes, so world gravity is turned into those axes to
    // keep pulling the same way when the emitter tilts.
    if (s.space == SimulationSpace::Local) g = glm::inverse(emitterRotation_) * g;
    // Without the floor a long step would reverse the motion: drag 5 and dt 0.25 give -0.25, which
    // becomes 0, a full stop.
    const float keep = std::max(0.0f, 1.0f - s.drag * dt);

    // Ageing and dying first, then moving and looks of the survivors in a loop of plain arithmetic over
    // the arrays, which the compiler runs several particles at a time (rain has thousands).
    for (size_t i = 0; i < alive_;) {
        ages_[i] += dt;
        if (ages_[i] >= lifetimes_[i]) {
            killAt(i);  // the last particle moves here; look at slot i again
            continue;
        }
        ++i;
    }
    const float sizeStart = s.sizeStart, sizeSpan = s.sizeEnd - s.sizeStart;
    const glm::vec4 colorStart = s.colorStart, colorEnd = s.colorEnd;
    for (size_t i = 0; i < alive_; ++i) {
        velocities_[i] = (velocities_[i] + g * dt) * keep;
        positions_[i] += velocities_[i] * dt;
        const float t = std::clamp(ages_[i] / lifetimes_[i], 0.0f, 1.0f);
        sizes_[i] = sizeStart + sizeSpan * t;
        colors_[i] = glm::mix(colorStart, colorEnd, t);
    }

    if (emitting_ && s.emissionRate > 0.0f && dt > 0.0f) {
        emitDebt_ += s.emissionRate * dt;
        // Only whole particles are born and the fraction carries over: rate 10 and dt 0.25 owe
        // 2.5, so two are born with pre-ages 0.125 and 0, and 0.5 remains. Whole births that find
        // the pool full are dropped, not saved up.
        const int owed = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(owed);
        // Spread births over the step, so a fast emitter draws a stream rather than bands.
        for (int k = 0; k < owed && alive_ < positions_.size(); ++k) spawnOne(dt * (owed - 1 - k) / owed);
    }
}

void ParticleSystem::clear() {
    alive_ = 0;
    emitDebt_ = 0.0f;
}

ParticleBatch ParticleSystem::batch() const {
    ParticleBatch b;
    b.positions = positions_.data();
    b.sizes = sizes_.data();
    b.colors = colors_.data();
    b.velocities = velocities_.data();
    b.count = alive_;
    if (settings_.space == SimulationSpace::Local)
        b.transform = glm::translate(glm::mat4(1.0f), emitterPosition_) * glm::mat4_cast(emitterRotation_);
    b.stretch = settings_.stretch;
    b.blend = settings_.blend;
    b.texture = settings_.texture;
    return b;
}

}  // namespace eng
