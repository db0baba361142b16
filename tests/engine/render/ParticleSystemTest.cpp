/*
 * Drives the particle simulation in fixed 60 Hz steps and checks how many particles live, where
 * they are and how they look. Particles enter in two ways, at a steady rate during simulate() or
 * as an explicit emit() burst, and a rate of 0 leaves the count to the burst alone. Setting a
 * minimum equal to its maximum takes the randomness out of a lifetime or velocity. Results are
 * read by index or through batch(), whose arrays stay at one address for the life of the pool.
 */
#include <gtest/gtest.h>

#include "engine/render/Particles.h"

namespace eng {
namespace {

constexpr float kDt = 1.0f / 60.0f;

// Rounds to the nearest whole step, since plain truncation of the float quotient could lose one:
// 0.95 s becomes 57 steps and 0.6 s becomes 36.
void run(ParticleSystem& ps, float seconds) {
    const int steps = static_cast<int>(seconds / kDt + 0.5f);
    for (int i = 0; i < steps; ++i) ps.simulate(kDt);
}

TEST(ParticleSystem, EmitsAtTheRatePerSecond) {
    struct Case {
        float rate, seconds;
    };
    // A rate need not give whole particles per step. 7.5 per second is an eighth of a particle
    // each step, so fractions must carry over to reach 30 after 4 s.
    for (Case c : {Case{10, 1}, Case{50, 2}, Case{240, 0.5f}, Case{7.5f, 4}}) {
        // The lifetime outlasts each run and the pool is larger than each total, so the alive
        // count equals the number emitted.
        ParticleSystem ps(
            {.maxParticles = 10000, .emissionRate = c.rate, .lifetimeMin = 100, .lifetimeMax = 100});
        run(ps, c.seconds);
        EXPECT_NEAR(ps.aliveCount(), c.rate * c.seconds, 1.0f) << "rate " << c.rate;
    }
}

TEST(ParticleSystem, ParticlesDieAtTheEndOfTheirLifetime) {
    ParticleSystem ps({.maxParticles = 50, .emissionRate = 0, .lifetimeMin = 1.0f, .lifetimeMax = 1.5f});
    EXPECT_EQ(ps.emit(20), 20);
    // These 57 steps stop just short of the shortest lifetime, so no particle may have died yet.
    run(ps, 0.95f);
    EXPECT_EQ(ps.aliveCount(), 20);
    for (int i = 0; i < ps.aliveCount(); ++i) {
        EXPECT_GE(ps.lifetime(i), 1.0f);
        EXPECT_LE(ps.lifetime(i), 1.5f);
    }
    run(ps, 0.6f);  // 1.55 s: all past their longest life
    EXPECT_EQ(ps.aliveCount(), 0);
}

TEST(ParticleSystem, SteadyStateIsRateTimesLifetime) {
    ParticleSystem ps({.maxParticles = 1000, .emissionRate = 100, .lifetimeMin = 0.5f, .lifetimeMax = 0.5f});
    // Six lifetimes give births and deaths time to balance at 100 * 0.5 = 50.
    run(ps, 3.0f);
    EXPECT_NEAR(ps.aliveCount(), 50, 2);
}

TEST(ParticleSystem, PoolIsBoundedAndNeverGrows) {
    // More than 16 particles are due per step, so the pool of 20 is full after two steps, and the
    // 5 s lifetime keeps it full through the 2 s loop.
    ParticleSystem ps({.maxParticles = 20, .emissionRate = 1000, .lifetimeMin = 5, .lifetimeMax = 5});
    // The addresses are taken before any particle exists, so finding them unchanged later shows
    // that filling the pool never moved its storage.
    const glm::vec3* positions = ps.batch().positions;
    const glm::vec4* colours = ps.batch().colors;
    for (int i = 0; i < 120; ++i) {
        ps.simulate(kDt);
        ASSERT_LE(ps.aliveCount(), 20);
    }
    EXPECT_EQ(ps.aliveCount(), 20);
    EXPECT_EQ(ps.emit(5), 0) << "a full pool makes no more";
    EXPECT_EQ(ps.capacity(), 20);
    EXPECT_EQ(ps.batch().positions, positions) << "the pool was reallocated";
    EXPECT_EQ(ps.batch().colors, colours);
    EXPECT_EQ(ps.batch().count, 20u);
}

TEST(ParticleSystem, StopEndsEmissionAndClearKillsAll) {
    ParticleSystem ps({.maxParticles = 100, .emissionRate = 60, .lifetimeMin = 10, .lifetimeMax = 10});
    // About 30 particles are alive after this. None reaches its 10 s lifetime during the test, so
    // until clear() the count changes through emission alone.
    run(ps, 0.5f);
    const int alive = ps.aliveCount();
    ps.stop();
    run(ps, 0.5f);
    EXPECT_EQ(ps.aliveCount(), alive);
    ps.play();
    run(ps, 0.5f);
    EXPECT_GT(ps.aliveCount(), alive);
    ps.clear();
    EXPECT_EQ(ps.aliveCount(), 0);
}

TEST(ParticleSystem, GravityDragAndLooksOverLife) {
    ParticleSystem ps({.maxParticles = 1,
                       .emissionRate = 0,
                       .lifetimeMin = 2,
                       .lifetimeMax = 2,
                       .velocityMin = {0, 0, 0},
                       .velocityMax = {0, 0, 0},
                       .gravity = {0, -10, 0},
                       .sizeStart = 1,
                       .sizeEnd = 3,
                       .colorStart = {1, 0, 0, 1},
                       .colorEnd = {0, 0, 1, 0}});
    // The pose comes before the burst because a world-space particle takes its starting place from
    // the emitter at birth.
    ps.setPose({0, 10, 0});
    ASSERT_EQ(ps.emit(1), 1);
    // One second is half the lifetime, so the looks checked below sit midway: size 1 to 3 gives 2,
    // and alpha 1 to 0 gives 0.5.
    run(ps, 1.0f);
    // Semi-implicit Euler at 60 Hz: y = 10 - g t^2 / 2 within a step's worth.
    EXPECT_NEAR(ps.position(0).y, 5.0f, 0.1f);
    EXPECT_NEAR(ps.velocity(0).y, -10.0f, 1e-3f);
    const ParticleBatch b = ps.batch();
    EXPECT_NEAR(b.sizes[0], 2.0f, 0.02f);
    EXPECT_NEAR(b.colors[0].r, 0.5f, 0.01f);
    EXPECT_NEAR(b.colors[0].b, 0.5f, 0.01f);
    EXPECT_NEAR(b.colors[0].a, 0.5f, 0.01f);

    ParticleSystem dragged({.maxParticles = 1,
                            .emissionRate = 0,
                            .lifetimeMin = 5,
                            .lifetimeMax = 5,
                            .velocityMin = {10, 0, 0},
                            .velocityMax = {10, 0, 0},
                            .drag = 1.0f});
    dragged.emit(1);
    run(dragged, 1.0f);
    // The exact value would be about 3.68. The band from 3 to 4 leaves room for the error of
    // stepping.
    EXPECT_LT(dragged.velocity(0).x, 4.0f);
    EXPECT_GT(dragged.velocity(0).x, 3.0f);  // ~ e^-1 of 10
}

TEST(ParticleSystem, EmitsInsideTheShapeAroundTheEmitter) {
    ParticleSystem box({.maxParticles = 500,
                        .emissionRate = 0,
                        .lifetimeMin = 9,
                        .lifetimeMax = 9,
                        .velocityMax = {0, 0, 0},
                        .shape = EmitterShape::Box,
                        .shapeSize = {4, 2, 6}});
    box.setPose({10, 0, 0});
    // No step is run, so the positions read below are the ones given at birth.
    box.emit(500);
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (int i = 0; i < box.aliveCount(); ++i) {
        lo = glm::min(lo, box.position(i));
        hi = glm::max(hi, box.position(i));
    }
    // The shape size is a full extent: 4 along x around an emitter at 10 gives 8 to 12, and 6
    // along z gives -3 to 3.
    EXPECT_GE(lo.x, 8.0f);
    EXPECT_LE(hi.x, 12.0f);
    EXPECT_GE(lo.z, -3.0f);
    EXPECT_LE(hi.z, 3.0f);
    // The limits alone would also pass if all particles sat in the middle, so the spread has to
    // fill most of the 4 units.
    EXPECT_GT(hi.x - lo.x, 3.5f) << "spread over the box";

    ParticleSystem ball({.maxParticles = 300,
                         .emissionRate = 0,
                         .velocityMax = {0, 0, 0},
                         .shape = EmitterShape::Sphere,
                         .shapeSize = {2, 2, 2}});
    ball.emit(300);
    // A size of 2 is a diameter, so no particle may be farther than 1 from the emitter, which is
    // still at the origin.
    for (int i = 0; i < ball.aliveCount(); ++i) EXPECT_LE(glm::length(ball.position(i)), 1.0f + 1e-4f);
}

TEST(ParticleSystem, WorldSpaceStaysBehindLocalSpaceFollows) {
    const ParticleSettings base{
        .maxParticles = 10, .emissionRate = 0, .lifetimeMin = 9, .lifetimeMax = 9, .velocityMax = {0, 0, 0}};
    ParticleSettings local = base;
    local.space = SimulationSpace::Local;
    ParticleSystem w(base), l(local);
    w.emit(1);
    l.emit(1);
    w.setPose({5, 0, 0});
    l.setPose({5, 0, 0});
    w.simulate(kDt);
    l.simulate(kDt);
    const ParticleBatch wb = w.batch(), lb = l.batch();
    // A drawn position is the batch transform times the stored position. Moving the emitter leaves
    // the world-space particle at 0, while the local one is carried along to x = 5.
    EXPECT_EQ(glm::vec3(wb.transform * glm::vec4(wb.positions[0], 1)), glm::vec3(0, 0, 0));
    EXPECT_EQ(glm::vec3(lb.transform * glm::vec4(lb.positions[0], 1)), glm::vec3(5, 0, 0));
}

TEST(ParticleSystem, ExplosionBurstAndRainSettingsBehave) {
    // Explosion: one burst, radial speeds in range, fire colour fading to smoke.
    ParticleSystem boom({.maxParticles = 200,
                         .emissionRate = 0,
                         .lifetimeMin = 1,
                         .lifetimeMax = 1.5f,
                         .velocityMax = {0, 0, 0},
                         .radialSpeedMin = 4,
                         .radialSpeedMax = 8,
                         .colorStart = {1, 0.6f, 0.1f, 1},
                         .colorEnd = {0.2f, 0.2f, 0.2f, 0}});
    EXPECT_EQ(boom.emit(150), 150);
    for (int i = 0; i < boom.aliveCount(); ++i) {
        // No step has run yet, so neither gravity nor drag has changed the launch speed.
        const float speed = glm::length(boom.velocity(i));
        EXPECT_GE(speed, 4.0f - 1e-3f);
        EXPECT_LE(speed, 8.0f + 1e-3f);
    }
    run(boom, 0.5f);
    EXPECT_EQ(boom.aliveCount(), 150) << "no rate emission after the burst";

    // Rain: every drop falls and carries a streak length for the renderer.
    ParticleSystem rain({.maxParticles = 400,
                         .emissionRate = 400,
                         .lifetimeMin = 1,
                         .lifetimeMax = 1,
                         .velocityMin = {0, -20, 0},
                         .velocityMax = {0, -18, 0},
                         .stretch = 0.03f});
    run(rain, 0.5f);
    // About 200 drops are due by now. The lower limit keeps the velocity loop below from passing
    // on an empty batch.
    ASSERT_GT(rain.aliveCount(), 150);
    const ParticleBatch b = rain.batch();
    EXPECT_FLOAT_EQ(b.stretch, 0.03f);
    ASSERT_NE(b.velocities, nullptr);
    for (size_t i = 0; i < b.count; ++i) EXPECT_LT(b.velocities[i].y, -17.9f);
}

TEST(ParticleSystem, SameSeedSameParticles) {
    const ParticleSettings s{.maxParticles = 64,
                             .emissionRate = 90,
                             .velocityMin = {-1, 0, -1},
                             .velocityMax = {1, 2, 1},
                             .shape = EmitterShape::Box};
    ParticleSystem a(s, 7), b(s, 7), c(s, 8);
    run(a, 0.5f);
    run(b, 0.5f);
    run(c, 0.5f);
    ASSERT_EQ(a.aliveCount(), b.aliveCount());
    bool differs = false;
    for (int i = 0; i < a.aliveCount(); ++i) {
        EXPECT_EQ(a.position(i), b.position(i));
        // One differing particle is enough, so a chance match between the two seeds does no harm.
        differs |= a.position(i) != c.position(i);
    }
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace eng
