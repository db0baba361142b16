// The frame pace of the game in a window: the race at the full rate, the battery saver's race at 30,
// and screens where nothing moves (the idle menu, the paused race) far below, through the runner with a
// window that takes as long per frame as the pace asks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "core/ComfortOptions.h"
#include "engine/app/FramePace.h"
#include "engine/app/Runner.h"
#include "engine/platform/Device.h"
#include "engine/scene/World.h"
#include "race/RaceScreenWorld.h"
#include "save/zuStorage.h"

namespace {

// A 60 Hz display: a frame takes as long as the pace asks, and never less than a refresh.
class PacedWindow : public eng::Presentation {
public:
    bool open(eng::World& world, const eng::RunOptions&, std::string&) override {
        world.input().setScreen(1280, 720, 96);
        return true;
    }
    bool pumpEvents(eng::World&) override { return true; }
    void present(eng::World& world) override {
        const int rate = pace_.rate(world, clock_);
        clock_ += rate > 0 && rate < 60 ? 1.0 / rate : 1.0 / 60;
    }
    bool capture(const std::string&, std::string&) override { return false; }
    double now() override { return clock_; }
    void close() override {}

private:
    eng::FramePace pace_;
    double clock_ = 0;
};

class FramePaceTest : public ::testing::Test {
protected:
    FramePaceTest() {
        race_test::resetClassWideState();
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() / ("frame-pace-" + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
    }
    ~FramePaceTest() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        race_test::resetClassWideState();
        eng::Device::setTargetFrameRate(60);
    }
    // Frames per second of real time between `from` and `to` seconds into a windowed run.
    double framesPerSecond(const std::string& scene, double from, double to, const std::string& script = "") {
        const auto trace = dir_ / "trace.jsonl", input = dir_ / "input.txt";
        std::vector<std::string> args{"game",
                                      "--scene",
                                      scene,
                                      "--seconds",
                                      std::to_string(to),
                                      "--data-dir",
                                      (dir_ / "data").string(),
                                      "--trace",
                                      "FrameRateToggle.shown",
                                      "--trace-out",
                                      trace.string()};
        if (!script.empty()) {
            std::ofstream(input) << script;
            args.insert(args.end(), {"--input", input.string()});
        }
        std::vector<const char*> argv;
        for (const auto& a : args) argv.push_back(a.c_str());
        eng::GameSetup setup;
        setup.makePresentation = [] { return std::make_unique<PacedWindow>(); };
        zuStorage::reset();
        EXPECT_EQ(eng::runGame(static_cast<int>(argv.size()), argv.data(), setup), 0);
        zuStorage::reset();
        std::ifstream in(trace);
        int frames = 0;
        for (std::string l; std::getline(in, l);) {
            const double rt = nlohmann::json::parse(l)["rt"].get<double>();
            frames += rt >= from && rt < to;
        }
        return frames / (to - from);
    }
    std::filesystem::path dir_;
};

TEST_F(FramePaceTest, AnIdleMenuDrawsAFractionOfTheFramesOfARace) {
    const double race = framesPerSecond("lvl_son2", 1, 8);
    const double menu = framesPerSecond("menu", 4, 14);  // ten seconds of looking at the menu
    const double paused = framesPerSecond("lvl_son2", 5, 9, "3.0 back\n");
    EXPECT_GT(race, 55);
    EXPECT_LT(menu, 25) << "the turntable alone is drawn at its resting rate";
    EXPECT_LT(menu, race / 2.5);
    EXPECT_LT(paused, 12) << "a frozen race at rest";
}

TEST_F(FramePaceTest, TheBatterySaverCapsTheRaceAtThirty) {
    ComfortOptions::batterySaver = true;
    ComfortOptions::changed(nullptr);
    const double race = framesPerSecond("lvl_son2", 1, 8);
    EXPECT_GT(race, 28);
    EXPECT_LE(race, 30.5);
}

TEST_F(FramePaceTest, TouchingAScreenAtRestBringsBackTheFullRate) {
    eng::World world;
    eng::FramePace pace;
    world.setTimeScale(1e-8f);  // frozen, as behind the pause menu
    world.frame(0.1);
    EXPECT_EQ(pace.rate(world, 1), pace.idleRate);
    world.input().push({eng::InputEvent::Type::TouchDown});
    world.frame(0.1);
    EXPECT_EQ(pace.rate(world, 1.1), 60);
    EXPECT_EQ(pace.rate(world, 1.2), 60) << "the touch is still down";
    world.input().push({eng::InputEvent::Type::TouchUp});
    world.frame(0.1);
    world.frame(0.1);
    EXPECT_EQ(pace.rate(world, 1.3), 60) << "settling after the last touch";
    EXPECT_EQ(pace.rate(world, 2.0), pace.idleRate);
    eng::Device::setTargetFrameRate(0);  // uncapped: the display's rate
    world.input().push({eng::InputEvent::Type::Back});
    world.frame(0.1);
    EXPECT_EQ(pace.rate(world, 2.1), 0);
}

}  // namespace
