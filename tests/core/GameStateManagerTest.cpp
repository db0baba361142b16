// The game state and the set-up of the player's car in the race scene.
#include "core/GameStateManager.h"

#include <gtest/gtest.h>

#include "car/CarCollisionDetector.h"
#include "car/RaceFixture.h"
#include "engine/graphics/GraphicsSystem.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/render/NullRenderer.h"

using namespace race_test;

// The selected level is static and outlives the test, so it is put back to SUBURB at the end;
// otherwise a later test in the same process would start with the last level tried here.
TEST(GameStateManager, TheDesertHasItsOwnSceneEveryOtherLevelTheSuburbs) {
    struct Case {
        Level level;
        const char* scene;
    } cases[] = {{Level::DESERT, "lvl_son3"},
                 {Level::SUBURB, "lvl_son2"},
                 {Level::SNOW, "lvl_son2"},
                 {Level::CITY_NIGHT, "lvl_son2"},
                 {Level::RAINY, "lvl_son2"}};
    for (const Case& c : cases) {
        GameStateManager::selectedLevel = c.level;
        EXPECT_EQ(GameStateManager::getSelectedLevelName(), c.scene);
    }
    GameStateManager::selectedLevel = Level::SUBURB;
}

// Both conditions are needed: rain at LOW and the suburb at HIGH each give no flares. Level and
// quality are static, so both are set back before the test ends.
TEST(GameStateManager, FlaresOnlyInTheRainAtHighQuality) {
    GameStateManager::selectedLevel = Level::RAINY;
    EXPECT_FALSE(GameStateManager::canShowFlares()) << "quality is LOW in every run";
    GameStateManager::gfxQuality = GfxQuality::HIGH;
    EXPECT_TRUE(GameStateManager::canShowFlares());
    GameStateManager::selectedLevel = Level::SUBURB;
    EXPECT_FALSE(GameStateManager::canShowFlares());
    GameStateManager::gfxQuality = GfxQuality::LOW;
}

// Without the reduced controller nothing moves the race on to RUNNING, so the states that the
// scene itself sets can be seen. Loading leaves MAIN_MENU, and the first frame brings STARTING.
TEST(GameStateManager, TheRaceSceneMakesTheCarAndStartsWithItsLightsOff) {
    RaceWorld race({.controller = false});
    GameStateManager* gsm = race.world.findComponent<GameStateManager>();
    ASSERT_NE(gsm, nullptr);
    ASSERT_TRUE(gsm->ourCar);
    EXPECT_EQ(gsm->ourCar->name(), "car0");
    EXPECT_EQ(gsm->carBody->tag(), "body");
    EXPECT_EQ(GameStateManager::gameState, GameState::MAIN_MENU) << "set at the scene's start";
    // Both components are switched off before the first frame, so finding them enabled afterwards
    // shows that the start-up turned them on.
    gsm->carBody->getComponent<CarMover>()->setEnabled(false);  // as a model may have them
    gsm->carBody->getComponent<CarCollisionDetector>()->setEnabled(false);
    race.frames(1);
    EXPECT_EQ(GameStateManager::gameState, GameState::STARTING);
    EXPECT_EQ(GameStateManager::carState, CarState::GOING);
    EXPECT_EQ(GameStateManager::carHitState, CarHitState::NONE);
    EXPECT_TRUE(gsm->carBody->getComponent<CarMover>()->enabled());
    EXPECT_TRUE(gsm->carBody->getComponent<CarCollisionDetector>()->enabled());
    ASSERT_TRUE(gsm->spotLight);
    EXPECT_FALSE(gsm->spotLight->enabled());
    EXPECT_FALSE(gsm->lightGroundObj->activeSelf());
    EXPECT_FALSE(gsm->farLightsObj->getComponent<eng::MeshRenderer>()->enabled());
}

// Liveries go on the body's own material copies: "chasis" first, else "fwing", other names untouched.
TEST(GameStateManager, TheLiveryDressesTheBodysMaterialsByName) {
    // The renderer and the graphics system are declared before the race so that they outlive its
    // world, which is given a pointer to the system.
    eng::NullRenderer renderer;
    eng::GraphicsSystem graphics(renderer);
    RaceWorld race;
    // The third material carries both words and so settles which comes first; the fourth carries
    // neither and must keep its own texture.
    race.assets.write("cars/car3", R"({"object": {"name": "test_car", "children": [
        {"name": "body", "tag": "body", "components": [{"type": "MeshRenderer", "mesh": "box", "materials": [
            {"name": "body_chasis_paint"}, {"name": "nose_fwing"}, {"name": "chasis_and_fwing"},
            {"name": "tyres", "texture": "textures/road/asphalt.png"}]}]}]}})");
    // The reset must come before the choices, or it would wipe them, and the choices before the
    // load, which makes the car. selectedCarNo picks the model, cars/car3, and selectedCar the
    // livery, livery2.
    resetGameState();
    GameStateManager::selectedCarNo = 3;
    Globals::selectedCar = 2;
    race.world.addSystem(&graphics);
    race.world.loadSceneNow("race_test");
    GameStateManager::selectedCarNo = 0;
    race.frames(1);
    auto* body = race.world.findWithTag("body")->getComponent<eng::MeshRenderer>();
    // Textures are compared through the cache: asking for the same path again gives the same
    // texture, so equality tells which image a material uses.
    eng::TextureCache& textures = graphics.textures();
    EXPECT_EQ(body->material(0).mainTexture, textures.get("textures/cars/livery2_chasis.png"));
    EXPECT_EQ(body->material(1).mainTexture, textures.get("textures/cars/livery2_fwing.png"));
    EXPECT_EQ(body->material(2).mainTexture, textures.get("textures/cars/livery2_chasis.png"));
    EXPECT_EQ(body->material(3).mainTexture, textures.get("textures/road/asphalt.png"));
    // The system is taken out while both it and the world still exist.
    race.world.removeSystem(&graphics);
}

TEST(GameStateManager, ALiveryWithoutTexturesLeavesTheCarAsItIs) {
    eng::NullRenderer renderer;
    eng::GraphicsSystem graphics(renderer);
    RaceWorld race;
    resetGameState();
    // A livery number without images must not stop the load or blank the car: the scene still
    // loads and the first material stays on the livery0 image that its model names.
    Globals::selectedCar = 7;  // no such livery: five textures each
    race.world.addSystem(&graphics);
    race.world.loadSceneNow("race_test");
    race.frames(1);
    auto* body = race.world.findWithTag("body")->getComponent<eng::MeshRenderer>();
    EXPECT_EQ(body->material(0).mainTexture, graphics.textures().get("textures/cars/livery0_chasis.png"))
        << "the model's own texture";
    race.world.removeSystem(&graphics);
}

TEST(GameStateManager, AMissingCarModelIsALoadErrorNamingIt) {
    RaceWorld race;
    // The number is changed after the race world has loaded its scene with a valid car, so it is
    // the second load that fails, inside the try.
    GameStateManager::selectedCarNo = 9;
    try {
        race.world.loadSceneNow("race_test");
        ADD_FAILURE() << "expected a load error";
    } catch (const eng::LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("cars/car9"), std::string::npos) << e.what();
    }
    // The error has been caught above, so this line is reached and the static choice does not stay
    // on a missing model for the next test.
    GameStateManager::selectedCarNo = 0;
}

// Returning to the menu and racing again: choices stay, the race states are set afresh.
TEST(GameStateManager, ASecondRaceKeepsTheChoicesAndResetsTheRaceStates) {
    RaceWorld race;
    Globals::selectedCar = 3;
    GameStateManager::selectedLevel = Level::DESERT;
    race.seconds(1);
    // The three fields are written directly, without changeState, merely to leave the values of an
    // ended race behind for the next load to clear.
    GameStateManager::carState = CarState::CRASHED;
    GameStateManager::carHitState = CarHitState::TINY_HIT;
    GameStateManager::gameState = GameState::FINISHED;
    race.world.loadSceneNow("race_test");
    race.frames(1);
    // Car and level are what the player chose and must survive a scene load; the car, hit and game
    // states belong to one race and are set again.
    EXPECT_EQ(Globals::selectedCar, 3);
    EXPECT_EQ(GameStateManager::selectedLevel, Level::DESERT);
    EXPECT_EQ(GameStateManager::carState, CarState::GOING);
    EXPECT_EQ(GameStateManager::carHitState, CarHitState::NONE);
    EXPECT_EQ(GameStateManager::gameState, GameState::RUNNING) << "the reduced controller runs it at once";
    GameStateManager::selectedLevel = Level::SUBURB;
}

// Every move of the race's phase and of the car's states goes through one operation, which tells its
// listeners at once, saying where the state came from; the race scene's start is the first of them.
TEST(GameStateManager, StateChangesAreHeardAtOnceWithWhereTheyCameFrom) {
    // With no controller in the scene, the changes heard in the first frame are the scene's own.
    RaceWorld race({.controller = false});
    GameStateManager& gsm = *race.world.findComponent<GameStateManager>();
    std::vector<std::string> heard;
    // The parameters are generic because the three listeners pass three different enum types; each
    // entry reads like "car BLINKING>GOING".
    auto note = [&](const char* what, auto from, auto to) {
        heard.push_back(std::string(what) + " " + std::string(eng::enumName(from)) + ">" +
                        std::string(eng::enumName(to)));
    };
    eng::EventChannel& events = race.world.events();
    events.listen<GameStateChanged>(gsm, [&](const GameStateChanged& c) {
        EXPECT_EQ(GameStateManager::gameState, c.to) << "the field is written before the listeners hear";
        note("game", c.from, c.to);
    });
    events.listen<CarStateChanged>(gsm, [&](const CarStateChanged& c) { note("car", c.from, c.to); });
    events.listen<CarHitStateChanged>(gsm, [&](const CarHitStateChanged& c) { note("hit", c.from, c.to); });

    // The order is part of the check: the car's states are reset before the phase becomes
    // STARTING, so whoever hears that already finds them fresh. "hit NONE>NONE" shows that setting
    // a state to the value it has is announced too.
    race.frames(1);
    EXPECT_EQ(heard,
              (std::vector<std::string>{"car BLINKING>GOING", "hit NONE>NONE", "game MAIN_MENU>STARTING"}));
    heard.clear();
    // The type of the new value picks which state changes, so CRASHED goes to the car and RUNNING
    // to the race. No frame runs before the check, so the listeners must have been called inside
    // changeState.
    GameStateManager::changeState(race.world, GameState::RUNNING);
    GameStateManager::changeState(race.world, CarState::CRASHED);
    GameStateManager::changeState(race.world, GameState::FINISHED);
    EXPECT_EQ(heard, (std::vector<std::string>{"game STARTING>RUNNING", "car GOING>CRASHED",
                                               "game RUNNING>FINISHED"}));
    EXPECT_EQ(race.world.events().queued(), 0u) << "nothing waits for the event pass";
}
