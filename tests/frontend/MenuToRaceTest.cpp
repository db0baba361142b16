// The whole way from the menu into a race on the real scenes: Play, a livery, a location, the loading
// screen and the race scene with the car in the chosen livery.
#include <gtest/gtest.h>

#include "core/GameStateManager.h"
#include "core/Globals.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/ObjectSearch.h"
#include "frontend/MenuTestWorld.h"

namespace {

class MenuToRaceTest : public menu_test::MenuTest {
protected:
    MenuToRaceTest() {
        for (const char* scene : {"menu_loader", "lvl_son3"})
            std::filesystem::remove(assets_.root() / "scenes" / (std::string(scene) + ".json"));
        // The base constructor cleared the cache too, but before these two files were removed.
        eng::SceneLoader::clearCache();
    }
};

TEST_F(MenuToRaceTest, MenuThenLiveryThreeThenTheDesertRacesTheCarInLiveryThree) {
    Globals::hasCar3 = true;
    openMenu();
    click("Button_Play");
    settle();
    click("Car_3");
    settle();
    click("Level_2");
    // The click only starts the change: the loading scene comes up in between, so frames run until
    // the race scene's name appears.
    ASSERT_TRUE(runUntil([&] { return world().sceneName() == "lvl_son3"; }, 60));
    EXPECT_EQ(Globals::selectedCar, 3);
    EXPECT_EQ(GameStateManager::selectedLevel, Level::DESERT);
    EXPECT_TRUE(world().find("MenuMusic")) << "the menu music plays on until the race fades it out";
    frame();

    auto* state = world().findComponent<GameStateManager>();
    ASSERT_NE(state, nullptr);
    eng::GameObject* body = state->carBody.get();
    ASSERT_NE(body, nullptr);
    auto* renderer = body->getComponent<eng::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    eng::TextureCache& textures = graphics_.textures();
    int dressed = 0;
    // Materials are told apart by a part of their name, and the others are skipped. The expected
    // texture comes from the cache by its path, so livery 3 must be the very texture the material
    // holds.
    for (size_t i = 0; i < renderer->materialCount(); ++i) {
        const std::string& name = renderer->materialName(i);
        if (name.find("chasis") != std::string::npos) {
            EXPECT_EQ(renderer->material(i).mainTexture, textures.get("textures/cars/livery3_chasis.png"))
                << name;
            ++dressed;
        } else if (name.find("fwing") != std::string::npos) {
            EXPECT_EQ(renderer->material(i).mainTexture, textures.get("textures/cars/livery3_fwing.png"))
                << name;
            ++dressed;
        }
    }
    // Guards against a loop that matched nothing and so checked nothing. It counts materials, so
    // two with "chasis" in their names would be enough.
    EXPECT_GE(dressed, 2);
}

}  // namespace
