// The reduced race controller of a race scene without a race screen.
#include "race/HUDManagerNoUI.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "car/RaceFixture.h"
#include "engine/platform/Device.h"
#include "engine/platform/PreferenceStore.h"
#include "save/SaveGameManager.h"
#include "save/zuStorage.h"

using namespace race_test;

// Checks how a race without a race screen picks its modes, starts and takes input. The first test
// feeds saved strings straight to the two conversions; the others run a RaceWorld for a frame or
// more and read the static game state and the car. An empty string gives manual and tilt.
// Otherwise only the exact words MANUAL and TILT do so, and any other text gives automatic or
// touch, so the lower-case "manual" reads as AUTO.
TEST(HUDManagerNoUI, SavedModesReadAsTheRaceUsesThem) {
    struct Accel {
        const char* saved;
        AccelerationMode mode;
    } accel[] = {{"", AccelerationMode::MANUAL},
                 {"MANUAL", AccelerationMode::MANUAL},
                 {"AUTO", AccelerationMode::AUTO},
                 {"manual", AccelerationMode::AUTO}};
    for (const Accel& c : accel)
        EXPECT_EQ(HUDManagerNoUI::accelerationModeFromSaved(c.saved), c.mode) << c.saved;
    struct Steer {
        const char* saved;
        ControllerMode mode;
    } steer[] = {{"", ControllerMode::ANALOG},
                 {"TILT", ControllerMode::ANALOG},
                 {"TOUCH", ControllerMode::DIGITAL},
                 {"WHEEL", ControllerMode::DIGITAL}};
    for (const Steer& c : steer)
        EXPECT_EQ(HUDManagerNoUI::controllerModeFromSaved(c.saved), c.mode) << c.saved;
}

TEST(HUDManagerNoUI, TheRaceRunsAtOnceWithTiltAndManualWhenNothingIsSaved) {
    // The static modes and both pedals start as the opposite of what is expected, so values left
    // untouched would fail the test.
    RaceWorld race({.controller = true, .extraObjects = R"({"name": "MenuMusic"},)"});
    GameStateManager::accelerationMode = AccelerationMode::AUTO;  // what the game held before this scene
    GameStateManager::controllerMode = ControllerMode::DIGITAL;
    race.car().gasPressed = race.car().brakePressed = true;
    race.frames(1);
    EXPECT_EQ(GameStateManager::gameState, GameState::RUNNING);
    EXPECT_EQ(GameStateManager::controllerMode, ControllerMode::ANALOG);
    EXPECT_EQ(GameStateManager::accelerationMode, AccelerationMode::MANUAL);
    // Tilt is in force by now, yet the device is kept awake, because the decision was made from
    // DIGITAL, the mode held when the scene began.
    EXPECT_TRUE(eng::Device::neverSleep()) << "the sleep timeout follows the mode held before";
    EXPECT_FALSE(race.car().brakePressed) << "the pedals are released";
    race.frames(1);
    EXPECT_EQ(race.world.find("MenuMusic"), nullptr) << "the menu music goes";
    // The device setting outlives the world, so it is put back for the tests that follow.
    eng::Device::setNeverSleep(false);
}

TEST(HUDManagerNoUI, RelaysThePedalsAndCountsBrakesWhileRunning) {
    RaceWorld race;
    race.frames(1);
    auto* hud = race.world.findComponent<HUDManagerNoUI>();
    // Press, release, press gives a count of 2: releases are not counted, and the brake ends up
    // held.
    hud->brakePressed(true);
    hud->brakePressed(false);
    hud->brakePressed(true);
    EXPECT_TRUE(race.car().brakePressed);
    EXPECT_EQ(GameStateManager::timesBrakePressed, 2);
    hud->gasPressed(false);
    EXPECT_FALSE(race.car().gasPressed);
    // With the race finished a further press leaves the count at 2.
    GameStateManager::gameState = GameState::FINISHED;
    hud->brakePressed(true);
    EXPECT_EQ(GameStateManager::timesBrakePressed, 2);
}

TEST(HUDManagerNoUI, TheBackKeyQuits) {
    RaceWorld race;
    race.frames(1);
    // The request is kept outside the world, so one left from earlier would let the test pass
    // without the key. It is cleared again at the end, or later tests would find it set.
    eng::Device::resetQuitRequest();
    eng::InputEvent back{eng::InputEvent::Type::Back};
    race.world.input().push(back);
    race.frames(1);
    EXPECT_TRUE(eng::Device::quitRequested());
    eng::Device::resetQuitRequest();
}

TEST(HUDManagerNoUI, TheSavedModesAreApplied) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("nohud-prefs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        eng::PreferenceStore store(dir / "prefs.json");
        eng::PreferenceStore::setCurrent(&store);
        zuStorage::reset();
        // Both modes are saved before the world exists, because it reads them in its first frame.
        SaveGameManager::saveSteeringMode("WHEEL");  // the wheel is not offered here: touch buttons
        SaveGameManager::saveAccelerationMode("AUTO");
        RaceWorld race;
        race.frames(1);
        EXPECT_EQ(GameStateManager::controllerMode, ControllerMode::DIGITAL);
        EXPECT_EQ(GameStateManager::accelerationMode, AccelerationMode::AUTO);
        zuStorage::reset();
        // The store is a local of this block, so the current pointer is cleared before the store
        // is destroyed and the pointer left dangling.
        eng::PreferenceStore::setCurrent(nullptr);
    }
    // The directory goes after the block has ended and the store that uses it is gone.
    std::filesystem::remove_all(dir);
}
