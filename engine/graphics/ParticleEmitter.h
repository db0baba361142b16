#pragma once
// A particle emitter (rain, snow, smoke, explosions) at its object. Simulated on game time, so a frozen
// world freezes it too; world-space particles stay behind when the emitter moves.
#include "engine/graphics/GraphicsTypes.h"
#include "engine/render/Particles.h"
#include "engine/scene/Component.h"

namespace eng {

class ParticleEmitter : public Component {
public:
    ParticleSettings settings;
    TextureRef texture;       // empty: a soft disc
    bool playOnAwake = true;  // emit at the rate from the start
    int burstOnEnable = 0;    // particles emitted at once each time it is switched on (explosions)

    void play();
    void stop();
    int emit(int count);
    void clear();
    bool isEmitting() const { return system_.emitting(); }
    int aliveCount() const { return system_.aliveCount(); }

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    void simulate(float dt);
    void draw(class GraphicsSystem& graphics);

private:
    ParticleSystem system_;
};

}  // namespace eng
