#include "race/RaceLauncher.h"

#include "core/GameStateManager.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

ENG_COMPONENT(RaceLauncher) {
    t.operation("playSuburb", &RaceLauncher::playSuburb);
    t.operation("playDesert", &RaceLauncher::playDesert);
    t.operation("playSelected", &RaceLauncher::playSelected);
}

void RaceLauncher::playSuburb() {
    GameStateManager::selectedLevel = Level::SUBURB;
    playSelected();
}

void RaceLauncher::playDesert() {
    GameStateManager::selectedLevel = Level::DESERT;
    playSelected();
}

void RaceLauncher::playSelected() {
    GameStateManager::menuToLoad = "game";
    world().loadScene("menu_loader");
}
