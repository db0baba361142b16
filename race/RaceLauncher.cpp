/*
 * Turns menu operations into scene changes: a destination name is stored in GameStateManager, then
 * the loading scene is opened. The two location operations also set the selected level first.
 */
#include "race/RaceLauncher.h"

#include "core/GameStateManager.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

ENG_COMPONENT(RaceLauncher) {
    // The strings are the registered names, separate from the method names, so renaming a method
    // does not rename its operation.
    t.operation("playSuburb", &RaceLauncher::playSuburb);
    t.operation("playDesert", &RaceLauncher::playDesert);
    t.operation("playSelected", &RaceLauncher::playSelected);
    t.operation("openGarage", &RaceLauncher::openGarage);
    t.operation("openMenu", &RaceLauncher::openMenu);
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
    goThroughLoading("game");
}
void RaceLauncher::openGarage() {
    goThroughLoading("carselect_new");
}
void RaceLauncher::openMenu() {
    goThroughLoading("menu");
}

void RaceLauncher::goThroughLoading(const char* menuToLoad) {
    // Stored before the load is requested, so the destination is in place whenever the loading
    // scene starts.
    GameStateManager::menuToLoad = menuToLoad;
    world().loadScene("menu_loader");
}
