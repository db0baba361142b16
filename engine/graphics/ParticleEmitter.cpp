/*
 * Ties a ParticleSystem to a scene object. awake hands over the settings and starts or stops
 * steady emission, onEnable fires the optional burst and registers with the graphics system, and
 * simulate and draw then advance and submit the particles. Disabling only unregisters the emitter;
 * its live particles are not cleared.
 */
#include "engine/graphics/ParticleEmitter.h"

#include "engine/graphics/GraphicsSystem.h"
#include "engine/scene/TypeRegistry.h"

namespace eng {

ENG_COMPONENT(ParticleEmitter) {
    t.field("settings", &ParticleEmitter::settings);
    t.field("texture", &ParticleEmitter::texture);
    t.field("playOnAwake", &ParticleEmitter::playOnAwake);
    t.field("burstOnEnable", &ParticleEmitter::burstOnEnable);
    t.computed("aliveCount", &ParticleEmitter::aliveCount);
}

void ParticleEmitter::awake() {
    system_.setSettings(settings);
    if (playOnAwake)
        system_.play();
    else
        system_.stop();
}

void ParticleEmitter::onEnable() {
    // The pose goes in before emit, or the burst would start from the system's previous pose.
    system_.setPose(transform().position(), transform().rotation());
    if (burstOnEnable > 0) system_.emit(burstOnEnable);
    if (auto* g = GraphicsSystem::current()) g->add(this);
}

void ParticleEmitter::onDisable() {
    if (auto* g = GraphicsSystem::current()) g->remove(this);
}

void ParticleEmitter::play() {
    system_.play();
}
void ParticleEmitter::stop() {
    system_.stop();
}
int ParticleEmitter::emit(int count) {
    system_.setPose(transform().position(), transform().rotation());
    return system_.emit(count);
}
void ParticleEmitter::clear() {
    system_.clear();
}

void ParticleEmitter::simulate(float dt) {
    system_.setPose(transform().position(), transform().rotation());
    system_.simulate(dt);
}

void ParticleEmitter::draw(GraphicsSystem& graphics) {
    if (system_.aliveCount() == 0) return;
    ParticleBatch batch = system_.batch();
    // Without a texture the batch keeps what the system put there.
    if (texture) batch.texture = graphics.texture(texture);
    graphics.renderer().drawParticles(batch);
}

}  // namespace eng
