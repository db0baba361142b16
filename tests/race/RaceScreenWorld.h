#pragma once
// A race scene for the race screen's tests: the game state with the player's car, the race sound
// manager and the race screen's UI model, run headless with a UI system (events, no drawing), a null
// renderer (screen captures write files) and a preference store in a throw-away data folder.
//
// Class-wide state is put back to a fresh program's before each test. The traffic warm-up is stood in
// for by setting Globals.trafficWarmedUp, and a crash by setting carState, so these tests do not depend
// on the traffic.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/graphics/GraphicsSystem.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/World.h"
#include "engine/sound/AudioSystem.h"
#include "engine/ui/UISystem.h"
#include "save/zuStorage.h"
#include "services/AdNetwork.h"
#include "services/GPGSManager.h"
#include "services/MyVideoAdManager.h"
#include "support/TempAssets.h"

class CarMover;
class HUDManager;
namespace eng {
class UILabel;
}

namespace race_test {

constexpr double kDt = 1.0 / 60.0;

// A rewarded-video network whose video is ready when told; showing it only counts.
class FakeVideoNetwork : public AdNetwork, public RewardBasedVideoAd {
public:
    bool available = true;
    int shown = 0;
    int requested = 0;
    void initialize(std::string_view) override {}
    void setAppPauseBehindAds(bool) override {}
    RewardBasedVideoAd& rewardBasedVideo() override { return *this; }
    void setCallbacks(Callbacks) override {}
    void loadAd(const AdRequest&, std::string_view) override { ++requested; }
    bool isLoaded() const override { return available; }
    void show() override { ++shown; }
};

// A game-services client that is signed in when told and writes down what it is sent.
class FakeServices : public GPGSManager::Client {
public:
    bool signedIn = true;
    std::vector<std::string> calls;  // "score 120", "unlock achievement_first_250", "leaderboard UI", ...
    std::function<void(bool)> pendingSignIn;
    bool isSignedIn() override { return signedIn; }
    void setDebugLog(bool) override {}
    void setDefaultLeaderboard(std::string_view) override {}
    void signIn(std::function<void(bool)> done) override { pendingSignIn = std::move(done); }
    void signOut() override { signedIn = false; }
    void reportScore(int64_t score, std::string_view) override {
        calls.push_back("score " + std::to_string(score));
    }
    void reportProgress(std::string_view id, double) override {
        calls.push_back("unlock " + std::string(id));
    }
    void showLeaderboardUI() override { calls.push_back("leaderboard UI"); }
    void showAchievementsUI() override { calls.push_back("achievements UI"); }
};

// Puts the class-wide state of the game back to a fresh program's.
void resetClassWideState();

// What a saved game holds, read from its preference file alone as a restarted program would (for runs
// of the game program, whose store is gone once it has ended).
template <class F>
auto readSavedGame(const std::filesystem::path& prefsFile, F&& read) {
    eng::PreferenceStore store(prefsFile);
    eng::PreferenceStore::setCurrent(&store);
    zuStorage::reset();
    auto value = read();
    eng::PreferenceStore::setCurrent(nullptr);
    zuStorage::reset();
    return value;
}

class RaceScreenTest : public ::testing::Test {
protected:
    RaceScreenTest();
    ~RaceScreenTest() override;

    // Loads the race test scene ("race_test", or one written with writeScene) and runs its first frame.
    void load(const std::string& scene = "race_test");
    // A scene like "race_test" with extra objects (JSON text of objects, comma first).
    void writeScene(const std::string& name, const std::string& extraObjects = "",
                    const std::string& hudModel = "ui/race_hud");
    void frame(double seconds = kDt);
    void run(double seconds);
    // Frames until the condition holds; false after maxSeconds of real time.
    bool runUntil(const std::function<bool()>& condition, double maxSeconds = 30);
    // The traffic warmed up at once and the countdown run to "go".
    void startRace();
    // The crash detector's report.
    void crash();
    // The fake network installed and the video manager started on it (its video loaded unless told).
    void useVideoNetwork();

    HUDManager& hud();
    CarMover& car();
    eng::GameObject& object(const std::string& name);  // under the race screen's UI, inactive too
    bool shown(const std::string& name);               // active in the hierarchy
    eng::UILabel& label(const std::string& name);
    // As the input script's "press / release / click NAME" and "back", "pause", "resume".
    void press(const std::string& name);
    void release(const std::string& name);
    void click(const std::string& name);
    void back();
    void systemPause(bool paused);
    // A touch in screen pixels from the top left, as SDL and the input script give them.
    void touch(eng::InputEvent::Type type, int id, float x, float y);

    float timeScale() const { return world_.time().timeScale; }
    double gameTime() const { return world_.time().time; }
    double realTime() const { return world_.time().realTime; }
    // Reads the saved game as a restarted program would: from the preference file on disk alone.
    template <class F>
    auto fromDisk(F&& read) {
        eng::PreferenceStore disk(dataDir_ / "prefs.json");
        eng::PreferenceStore::setCurrent(&disk);
        resetStorage();
        auto value = read();
        eng::PreferenceStore::setCurrent(prefs_.get());
        resetStorage();
        return value;
    }
    static void resetStorage();
    bool logged(const std::string& words) const;

    eng::World& world() { return world_; }

    std::filesystem::path dataDir_;
    testing_support::TempAssets assets_;
    std::unique_ptr<eng::PreferenceStore> prefs_;
    std::vector<std::string> log_;
    FakeVideoNetwork video_;
    FakeServices services_;
    // The world goes first, the UI system before it: components leave the systems as they go.
    eng::NullRenderer renderer_;
    eng::GraphicsSystem graphics_{renderer_};
    eng::AudioSystem audio_{std::make_unique<eng::NullAudioBackend>()};
    eng::World world_;
    std::unique_ptr<eng::UISystem> ui_;
};

}  // namespace race_test
