// The spawner's lane positions, which the player's car moves between.
#include "traffic/RandomCarSpawner.h"

#include <gtest/gtest.h>

#include "engine/scene/LoadContext.h"
#include "engine/scene/World.h"
#include "support/TempAssets.h"

TEST(RandomCarSpawnerLanes, FourLanesFromLeftToRightOrALoadError) {
    struct Case {
        const char* lanes;
        const char* error;  // nullptr: loads
    } cases[] = {{"[-30, -10, 10, 30]", nullptr},
                 {"[-30, -10, 10]", "four lanes"},
                 {"[]", "four lanes"},
                 {"[-30, 10, -10, 30]", "left to right"},
                 {"[-30, -10, -10, 30]", "left to right"}};
    for (const Case& c : cases) {
        testing_support::TempAssets assets;
        assets.write("scenes/lanes", std::string(R"({"objects": [{"name": "RandomCarSpawner", "components": [
            {"type": "RandomCarSpawner", "lanes": )") + c.lanes + "}]}]}");
        eng::World world;
        if (!c.error) {
            world.loadSceneNow("lanes");
            EXPECT_EQ(world.findComponent<RandomCarSpawner>()->getLanes().size(), 4u);
            continue;
        }
        try {
            world.loadSceneNow("lanes");
            ADD_FAILURE() << c.lanes << ": expected a load error";
        } catch (const eng::LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("lanes"), std::string::npos) << e.what();
        }
    }
}
