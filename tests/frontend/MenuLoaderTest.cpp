/*
 * Checks which scene the loading scene hands over to, and how soon. The fixture puts one-object
 * scenes at the places it can lead to, so an arrival shows in the world's scene name. The tests
 * set menuToLoad, load the loading scene and run frames until that name changes.
 */
#include "frontend/MenuLoader.h"

#include <gtest/gtest.h>

#include "core/GameStateManager.h"
#include "engine/scene/World.h"
#include "engine/ui/UILabel.h"
#include "race/RaceScreenWorld.h"

namespace {

class MenuLoaderTest : public race_test::RaceScreenTest {
protected:
    // The real loading scene, which then loads one of the stand-in scenes of the fixture.
    MenuLoaderTest() {
        for (const char* scene : {"menu", "carselect_new", "lvl_son2", "lvl_son3"})
            assets_.write(std::string("scenes/") + scene,
                          std::string(R"({"objects": [{"name": ")") + scene + "\"}]}");
        std::filesystem::remove(assets_.root() / "scenes" / "menu_loader.json");
        // Must follow the file changes above, or a scene read earlier could be served in place of
        // the new files.
        eng::SceneLoader::clearCache();
    }
    // Seconds from the loading scene's start until another scene is up.
    double loadFrom(const std::string& menuToLoad) {
        GameStateManager::menuToLoad = menuToLoad;
        world().loadSceneNow("menu_loader");
        const double start = gameTime();
        while (world().sceneName() == "menu_loader" && gameTime() - start < 2) frame();
        // A loading scene that is never left gives about 2 here, so a hang fails the check on 0.2
        // instead of blocking the run.
        return gameTime() - start;
    }
};

TEST_F(MenuLoaderTest, ShowsTheLoadingTextThenLoadsTheSceneAskedForAfterAFifthOfASecond) {
    struct Case {
        const char* menuToLoad;
        Level level;
        const char* scene;
    };
    // "restart" goes by the selected level, SUBURB to lvl_son2 and DESERT to lvl_son3; "menu" and
    // "carselect_new" are scene names taken as they stand.
    for (const Case& c :
         {Case{"restart", Level::SUBURB, "lvl_son2"}, Case{"restart", Level::DESERT, "lvl_son3"},
          Case{"game", Level::DESERT, "lvl_son3"}, Case{"menu", Level::SUBURB, "menu"},
          Case{"carselect_new", Level::DESERT, "carselect_new"}}) {
        SCOPED_TRACE(c.menuToLoad);
        GameStateManager::selectedLevel = c.level;
        GameStateManager::menuToLoad = c.menuToLoad;
        world().loadSceneNow("menu_loader");
        eng::UILabel* text = world().findComponent<MenuLoader>()->loadingText.get();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text, "Loading...");
        const double seconds = loadFrom(c.menuToLoad);
        EXPECT_EQ(world().sceneName(), c.scene);
        EXPECT_NEAR(seconds, 0.2, 2.5 * race_test::kDt);
    }
}

TEST_F(MenuLoaderTest, AMenuToLoadThatNamesNoSceneGoesToTheMenu) {
    loadFrom("no_such_scene");
    EXPECT_EQ(world().sceneName(), "menu");
    EXPECT_TRUE(logged("no_such_scene"));
}

}  // namespace
