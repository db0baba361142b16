#pragma once
// Particle simulation, kept apart from drawing: a ParticleSystem steps a fixed pool of particles and hands
// the renderer a ParticleBatch (pointers into its arrays) to draw as camera-facing billboards.
//
// Rain: a box emitter above the camera, fast downward velocity and `stretch` > 0 so each drop is drawn as
// a streak along its velocity. Snow: slow fall, small round sprites, sideways velocity range. Smoke: slow
// rise, size growing, grey fading to clear. Explosion: emit(n) once with emissionRate 0, a radial speed,
// fire colours (colorStart) fading to smoke (colorEnd).
#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Material.h"
#include "engine/render/RenderHandles.h"

namespace eng {

enum class EmitterShape : uint8_t {
    Point,
    Box,     // uniform inside shapeSize (full extents), centred on the emitter
    Sphere,  // uniform inside a ball of diameter shapeSize.x
};

enum class SimulationSpace : uint8_t {
    World,  // particles stay where they were emitted when the emitter moves (trails, rain)
    Local,  // particles move with the emitter (flames attached to a car)
};

// Every field has its default here; units in the comments.
struct ParticleSettings {
    int maxParticles = 100;                   // pool size; emission waits while the pool is full
    float emissionRate = 10.0f;               // particles per second while emitting
    float lifetimeMin = 1.0f;                 // seconds
    float lifetimeMax = 1.0f;                 // seconds
    glm::vec3 velocityMin{0.0f};              // start velocity range, emitter space, units/s
    glm::vec3 velocityMax{0.0f, 1.0f, 0.0f};  // each component uniform in [min, max]
    float radialSpeedMin = 0.0f;              // plus this speed in a random direction, units/s
    float radialSpeedMax = 0.0f;
    glm::vec3 gravity{0.0f};                     // acceleration, world space, units/s^2
    float drag = 0.0f;                           // fraction of velocity lost per second (0..)
    float sizeStart = 0.1f;                      // billboard size at birth, world units
    float sizeEnd = 0.1f;                        // ... at death, linear over life
    glm::vec4 colorStart{1.0f};                  // sRGB + alpha at birth
    glm::vec4 colorEnd{1.0f, 1.0f, 1.0f, 0.0f};  // ... at death, linear over life
    EmitterShape shape = EmitterShape::Point;
    glm::vec3 shapeSize{1.0f};  // box extents or sphere diameter (x), world units
    SimulationSpace space = SimulationSpace::World;
    float stretch = 0.0f;                      // streak length per unit speed, seconds; 0 = round
    BlendMode blend = BlendMode::Transparent;  // Transparent or Additive (fire, sparks)
    TextureHandle texture;                     // empty: the renderer's soft disc
};

// What the renderer draws for one emitter. The arrays are `count` long and stay valid until the next
// simulate() on the system that made them.
struct ParticleBatch {
    const glm::vec3* positions = nullptr;   // in the space of `transform`
    const float* sizes = nullptr;           // world units
    const glm::vec4* colors = nullptr;      // sRGB + alpha
    const glm::vec3* velocities = nullptr;  // needed when stretch > 0, may be null otherwise
    size_t count = 0;
    glm::mat4 transform{1.0f};  // identity for world space, the emitter pose for local space
    float stretch = 0.0f;
    BlendMode blend = BlendMode::Transparent;
    TextureHandle texture;
};

class ParticleSystem {
public:
    explicit ParticleSystem(const ParticleSettings& settings = {}, uint32_t seed = 1);

    // Replaces the settings; the pool is resized (and cleared) only when maxParticles changes.
    void setSettings(const ParticleSettings& settings);
    const ParticleSettings& settings() const { return settings_; }

    // Where the emitter is; applies to particles emitted from now on (and to all of them in local space).
    void setPose(const glm::vec3& position, const glm::quat& rotation = glm::quat(1, 0, 0, 0));

    // Steps every particle by dt seconds and emits at the rate. Allocates nothing.
    void simulate(float dt);
    // Emits `count` particles at once (up to the free room in the pool). Returns how many were made.
    int emit(int count);

    void play() { emitting_ = true; }   // resume rate emission
    void stop() { emitting_ = false; }  // no new particles; living ones finish their lives
    bool emitting() const { return emitting_; }
    void clear();  // kills every particle

    int aliveCount() const { return static_cast<int>(alive_); }
    int capacity() const { return static_cast<int>(positions_.size()); }
    ParticleBatch batch() const;

    // Read access for tests and effects.
    const glm::vec3& position(int i) const { return positions_[i]; }
    const glm::vec3& velocity(int i) const { return velocities_[i]; }
    float age(int i) const { return ages_[i]; }
    float lifetime(int i) const { return lifetimes_[i]; }

private:
    float random01();
    glm::vec3 randomInUnitSphere();
    void spawnOne(float preAge);
    void killAt(size_t i);
    void updateLooks(size_t i);

    ParticleSettings settings_;
    glm::vec3 emitterPosition_{0.0f};
    glm::quat emitterRotation_{1, 0, 0, 0};
    uint64_t rng_;
    float emitDebt_ = 0.0f;  // fractional particles owed by the rate
    bool emitting_ = true;
    size_t alive_ = 0;
    // Structure of arrays, sized to maxParticles once; living particles are packed at the front.
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> velocities_;
    std::vector<float> ages_;
    std::vector<float> lifetimes_;
    std::vector<float> sizes_;
    std::vector<glm::vec4> colors_;
};

}  // namespace eng
