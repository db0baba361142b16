// Race replays through the game program: a race played in a window, with the uneven frame times and the
// input a window gives, comes back exactly from its replay file; the files kept stay few; a replay that
// is damaged or of another build is refused with one line; and the results screen's "watch replay" shows
// the race again and ends where the player asked, without paying its cash twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/GameStateManager.h"
#include "engine/app/ReplayFile.h"
#include "engine/app/Runner.h"
#include "engine/graphics/GraphicsSystem.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/World.h"
#include "race/RaceReplays.h"
#include "race/RaceScreenWorld.h"
#include "save/SaveGameManager.h"
#include "save/zuStorage.h"

namespace {

constexpr const char* kVersion = "Vorlana test (build replay)";
constexpr const char* kTrace =
    "GameStateManager.gameState,GameStateManager.carState,GameStateManager.carHitState,HUDManager.curScore,"
    "HUDManager.paused,CarMover.curSpeed,CarMover.posX,CarMover.curLaneNo,CarMover.brakePressed,"
    "TrafficMover.curSpeed,RandomCarSpawner.activeCount,CameraShakerMover.carCameraDistance";

// A window as the runner sees one, without a screen: frame times that wander around 1/60 s with the odd
// hitch and one long stall, and the player's keys, touches and focus changes at given frames.
class ScriptedWindow : public eng::Presentation {
public:
    struct Event {
        int frame;
        eng::InputEvent event;
    };
    explicit ScriptedWindow(std::vector<Event> events) : events_(std::move(events)) {}

    bool open(eng::World& world, const eng::RunOptions&, std::string&) override {
        graphics_ = std::make_unique<eng::GraphicsSystem>(renderer_);
        world.addSystem(graphics_.get());
        world_ = &world;
        world.input().setScreen(1280, 720, 96);
        return true;
    }
    bool pumpEvents(eng::World& world) override {
        ++frame_;
        for (const Event& e : events_)
            if (e.frame == frame_) world.input().push(e.event);
        return true;
    }
    void present(eng::World&) override {
        double step = std::uniform_real_distribution<double>(0.0135, 0.0205)(jitter_);
        if (frame_ % 97 == 0) step = 0.047;  // a hitch
        if (frame_ == 400) step = 0.6;       // a stall, longer than a frame may be
        clock_ += step;
    }
    bool capture(const std::string&, std::string&) override { return false; }
    double now() override { return clock_; }
    void close() override {
        if (world_) world_->removeSystem(graphics_.get());
        graphics_.reset();
    }

private:
    std::vector<Event> events_;
    int frame_ = 0;
    double clock_ = 100.0;
    std::mt19937 jitter_{20};
    eng::NullRenderer renderer_;
    std::unique_ptr<eng::GraphicsSystem> graphics_;
    eng::World* world_ = nullptr;
};

eng::InputEvent keyEvent(eng::InputEvent::Type type, eng::Key key) {
    eng::InputEvent e{type};
    e.key = key;
    return e;
}
eng::InputEvent touchEvent(eng::InputEvent::Type type, float x, float y) {
    eng::InputEvent e{type};
    e.position = {x, y};
    return e;
}

class RaceReplayTest : public ::testing::Test {
protected:
    RaceReplayTest() {
        race_test::resetClassWideState();
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() / ("race-replay-" + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
    }
    ~RaceReplayTest() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
        eng::PreferenceStore::setCurrent(nullptr);
        zuStorage::reset();
    }

    int run(std::vector<std::string> args, std::unique_ptr<eng::Presentation> window = nullptr) {
        args.insert(args.begin(), "game");
        std::vector<const char*> argv;
        for (const auto& a : args) argv.push_back(a.c_str());
        eng::GameSetup setup;
        setup.replay = raceReplayConfig(kVersion);
        if (window) setup.makePresentation = [&window] { return std::move(window); };
        zuStorage::reset();
        const int code = eng::runGame(static_cast<int>(argv.size()), argv.data(), setup);
        zuStorage::reset();
        return code;
    }
    std::vector<std::string> lines(const std::filesystem::path& file) const {
        std::vector<std::string> out;
        std::ifstream in(file);
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    std::vector<std::filesystem::path> races(const std::filesystem::path& data) const {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(data / "replays"))
            if (e.path().filename().string().starts_with("race-")) out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }
    static uint64_t frameOf(const std::string& line) {
        return nlohmann::json::parse(line)["frame"].get<uint64_t>();
    }

    std::filesystem::path dir_;
};

TEST_F(RaceReplayTest, ARacePlayedInAWindowComesBackByteForByteHeadless) {
    using T = eng::InputEvent::Type;
    // From the loading screen, as after the menus: the race starts in the middle of a run, with clocks,
    // a fixed-step debt and random draws behind it. Lanes by keys and touches, the brake held, the window
    // losing and getting back the focus (the pause menu) and the back key resuming.
    std::vector<ScriptedWindow::Event> events = {
        {220, keyEvent(T::KeyDown, eng::Key::Num2)},
        {221, keyEvent(T::KeyUp, eng::Key::Num2)},
        {300, touchEvent(T::TouchDown, 110, 600)},
        {306, touchEvent(T::TouchUp, 110, 600)},
        {340, keyEvent(T::KeyDown, eng::Key::Q)},
        {380, keyEvent(T::KeyUp, eng::Key::Q)},
        {460, eng::InputEvent{T::AppPause}},
        {520, eng::InputEvent{T::AppResume}},
        {560, eng::InputEvent{T::Back}},
        {700, keyEvent(T::KeyDown, eng::Key::Num4)},
        {701, keyEvent(T::KeyUp, eng::Key::Num4)},
    };
    GameStateManager::menuToLoad = "game";
    const auto data = dir_ / "data", played = dir_ / "played.jsonl", shown = dir_ / "shown.jsonl";
    ASSERT_EQ(run({"--scene", "menu_loader", "--seconds", "30", "--data-dir", data.string(), "--trace",
                   kTrace, "--trace-out", played.string()},
                  std::make_unique<ScriptedWindow>(events)),
              0);
    const auto files = races(data);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(data / "replays" / "best.replay"));
    EXPECT_LT(std::filesystem::file_size(files[0]), 20000u);

    race_test::resetClassWideState();  // the replay brings the race's own start
    ASSERT_EQ(run({"--headless", "--replay", files[0].string(), "--data-dir", (dir_ / "viewer").string(),
                   "--trace", kTrace, "--trace-out", shown.string()}),
              0);

    const auto a = lines(played), b = lines(shown);
    ASSERT_GT(b.size(), 1000u);
    const uint64_t first = frameOf(b.front());
    size_t at = 0;
    while (at < a.size() && frameOf(a[at]) < first) ++at;
    ASSERT_GT(at, 0u) << "the recording began after the loading screen's frames";
    ASSERT_EQ(a.size() - at, b.size());
    for (size_t i = 0; i < b.size(); ++i) ASSERT_EQ(a[at + i], b[i]) << "line " << i;
    // What it covered: a crash, the race frozen behind the results, and the pause between.
    EXPECT_NE(b.back().find("\"GameStateManager.gameState\":\"FINISHED\""), std::string::npos);
    EXPECT_NE(std::find_if(b.begin(), b.end(),
                           [](const std::string& l) {
                               return l.find("\"HUDManager.paused\":true") != std::string::npos;
                           }),
              b.end());
}

TEST_F(RaceReplayTest, TheLastFiveRacesAndTheBestOneAreKept) {
    const auto data = dir_ / "data";
    std::filesystem::create_directories(data / "replays");
    for (int i = 1; i <= 6; ++i)
        std::ofstream(data / "replays" / ("race-20000101-00000" + std::to_string(i) + "-01.replay")) << "old";
    std::ofstream(data / "replays" / "best.replay") << "not a replay";
    ASSERT_EQ(run({"--headless", "--scene", "lvl_son2", "--seconds", "3", "--data-dir", data.string()}), 0);
    const auto kept = races(data);
    ASSERT_EQ(kept.size(), 5u);
    EXPECT_EQ(kept.front().filename(), "race-20000101-000003-01.replay") << "the oldest went first";
    EXPECT_FALSE(kept.back().filename().string().starts_with("race-2000")) << "the new race is kept";
    std::string error;
    auto best = eng::readReplay(data / "replays" / "best.replay", kVersion, error);
    ASSERT_TRUE(best) << error << ": an unreadable best gives way to any race";
}

TEST_F(RaceReplayTest, ADamagedOrForeignReplayIsRefusedWithOneLineAndExitCodeTwo) {
    const auto data = dir_ / "data";
    ASSERT_EQ(run({"--headless", "--scene", "lvl_son2", "--seconds", "2", "--data-dir", data.string()}), 0);
    const auto good = races(data).at(0);
    std::ifstream in(good, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    auto variant = [&](const std::string& name, std::string b) {
        const auto f = dir_ / name;
        std::ofstream(f, std::ios::binary) << b;
        return f.string();
    };
    std::string flipped = bytes;
    flipped[bytes.size() / 2] ^= 0x40;
    std::string foreign = bytes;
    // The same file as another build writes it: a version that is not this one (checksum fixed up).
    {
        std::string error;
        auto r = eng::readReplay(good, kVersion, error);
        ASSERT_TRUE(r) << error;
        auto header = r->header;
        header["version"] = "Vorlana test (build other)";
        ASSERT_TRUE(eng::writeReplay(dir_ / "foreign.replay", eng::encodeReplayStart(header), r->frames,
                                     r->trailer, error));
    }
    struct Case {
        std::string file;
        const char* says;
    } cases[] = {
        {(dir_ / "missing.replay").string(), "cannot be read"},
        {variant("text.replay", "3.0 key tap 2\n"), "is not a replay"},
        {variant("cut.replay", bytes.substr(0, bytes.size() - 10)), "damaged"},
        {variant("flipped.replay", flipped), "damaged"},
        {(dir_ / "foreign.replay").string(), "was recorded by Vorlana test (build other)"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        const int code = run({"--headless", "--replay", c.file, "--data-dir", data.string()});
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2) << c.file;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.file << ": " << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.file << ": " << err;
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(run({"--headless", "--replay", good.string(), "--scene", "lvl_son3"}), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot be combined with --scene"),
              std::string::npos);
}

TEST_F(RaceReplayTest, WatchReplayShowsTheRaceAgainAndEndsOnTheResultsWithoutPayingTwice) {
    const auto data = dir_ / "data", trace = dir_ / "trace.jsonl";
    const auto script = dir_ / "input.txt";
    // The race crashes by itself at about 9.7 s and its results are up by 11 s; the player watches it
    // twice, then leaves for the menu.
    std::ofstream(script)
        << "12 click Button_Watch_Replay\n13 click Button_Watch_Replay\n14 click Button_MainMenu\n";
    ASSERT_EQ(run({"--headless", "--scene", "lvl_son2", "--seconds", "16", "--data-dir", data.string(),
                   "--input", script.string(), "--trace",
                   "HUDManager.curScore,GameStateManager.gameState,MManager.currentMenu", "--trace-out",
                   trace.string()}),
              0);
    const auto l = lines(trace);
    std::vector<size_t> restarts;  // where the frame count went back to the race's start
    for (size_t i = 1; i < l.size(); ++i)
        if (frameOf(l[i]) < frameOf(l[i - 1])) restarts.push_back(i);
    ASSERT_EQ(restarts.size(), 2u) << "shown twice";
    const std::string& asked = l[restarts[0] - 1];  // the frame in which the player asked
    for (size_t r : restarts) {
        EXPECT_EQ(frameOf(l[r]), 1u);
        EXPECT_EQ(nlohmann::json::parse(l[r])["GameStateManager.gameState"], "STARTING");
    }
    auto end = std::find_if(l.begin() + static_cast<long>(restarts[0]), l.end(),
                            [&](const std::string& line) { return frameOf(line) == frameOf(asked); });
    ASSERT_NE(end, l.end());
    EXPECT_EQ(*end, asked) << "the replay ends exactly where the player asked";
    EXPECT_FALSE(nlohmann::json::parse(l.back())["MManager.currentMenu"].is_null())
        << "and play goes on from there, to the menu";

    const float score = nlohmann::json::parse(asked)["HUDManager.curScore"].get<float>();
    ASSERT_GT(score, 0);
    eng::PreferenceStore disk(data / "prefs.json");
    eng::PreferenceStore::setCurrent(&disk);
    zuStorage::reset();
    EXPECT_EQ(SaveGameManager::getTotalMoney(), static_cast<int>(score)) << "the cash of the race, once";
    EXPECT_EQ(SaveGameManager::getTimesPlayed(), 1);
}

}  // namespace
