/*
 * Waits briefly, turns GameStateManager::menuToLoad into a scene name and asks the world to load
 * it, with "menu" as the fallback.
 */
#include "frontend/MenuLoader.h"

#include "core/GameStateManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Assets.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "engine/ui/UILabel.h"
#include "frontend/LocalizeAtlas.h"

ENG_COMPONENT(MenuLoader) {
    t.field("loadingText", &MenuLoader::loadingText);
}

// "game" and "restart" both give the selected level's name; other text passes through unchanged,
// even when empty, which loadNext must catch.
std::string MenuLoader::sceneToLoad(const std::string& menuToLoad) {
    if (menuToLoad == "game" || menuToLoad == "restart") return GameStateManager::getSelectedLevelName();
    return menuToLoad;
}

void MenuLoader::awake() {
    if (eng::UILabel* label = loadingText.get()) {
        label->key.clear();
        label->text = LocalizeAtlas::getLoadingLabel();
    }
}

void MenuLoader::start() {
    startSequence(loadNext());
}

eng::Sequence MenuLoader::loadNext() {
    co_await eng::waitSeconds(0.1);
    co_await eng::waitSeconds(0.1);
    // Read only after both waits, so a menuToLoad changed during them still takes effect.
    const std::string scene = sceneToLoad(GameStateManager::menuToLoad);
    // A name that is no scene would end the program with a load error: the menu is the safe way on.
    if (scene.empty() || !eng::Assets::find("scenes/" + scene, {".json"})) {
        eng::logError("MenuLoader: menuToLoad \"{}\" names no scene; loading the menu",
                      GameStateManager::menuToLoad);
        world().loadScene("menu");
        co_return;
    }
    world().loadScene(scene);
}
