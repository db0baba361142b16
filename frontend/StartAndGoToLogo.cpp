#include "frontend/StartAndGoToLogo.h"

#include "core/GameStateManager.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

ENG_COMPONENT(StartAndGoToLogo) {}

// Quality preset 0 is the game's lowest setting; every race runs with it.
void StartAndGoToLogo::awake() {
    GameStateManager::gfxQuality = GfxQuality::LOW;
}

void StartAndGoToLogo::start() {
    startSequence(goToLogo());
}

eng::Sequence StartAndGoToLogo::goToLogo() {
    co_await eng::waitSeconds(0.4);
    world().loadScene("brevant");
}
