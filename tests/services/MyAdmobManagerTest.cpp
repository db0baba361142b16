// The rewarded-video adapter and its facade over a scripted network: when loads are asked for, and
// that the network's callbacks reach the screens on the game thread only.
#include "services/MyAdmobManager.h"

#include <gtest/gtest.h>

#include <deque>
#include <thread>

#include "engine/scene/World.h"
#include "services/GameThreadQueue.h"
#include "services/GeneralUtils.h"
#include "services/MyVideoAdManager.h"

namespace {

// Answers each load at once from a script of fills (true: loaded); shows only count.
class ScriptedNetwork : public AdNetwork, public RewardBasedVideoAd {
public:
    explicit ScriptedNetwork(eng::World& world) : world_(world) {}
    std::deque<bool> fills;
    std::vector<double> requestedAt;  // real seconds of the world's clock
    Callbacks callbacks;
    bool loaded = false;
    int shown = 0;

    void initialize(std::string_view) override {}
    void setAppPauseBehindAds(bool) override {}
    RewardBasedVideoAd& rewardBasedVideo() override { return *this; }
    void setCallbacks(Callbacks c) override { callbacks = std::move(c); }
    void loadAd(const AdRequest&, std::string_view) override {
        requestedAt.push_back(world_.time().realTime);
        const bool fill = !fills.empty() && fills.front();
        if (!fills.empty()) fills.pop_front();
        loaded = fill;
        if (fill)
            callbacks.loaded();
        else
            callbacks.failedToLoad("no fill");
    }
    bool isLoaded() const override { return loaded; }
    void show() override { ++shown; }

private:
    eng::World& world_;
};

class MyAdmobManagerTest : public ::testing::Test {
protected:
    MyAdmobManagerTest() {
        MyAdmobManager::setNetwork(&network);
        MyAdmobManager::init(*world.createObject("Boot").addComponent<GeneralUtils>());
        MyVideoAdManager::videoCompleted.add(this, [this] { events.push_back("completed"); });
        MyVideoAdManager::videoClosed.add(this, [this] { events.push_back("closed"); });
    }
    ~MyAdmobManagerTest() override {
        MyAdmobManager::reset();
        MyVideoAdManager::videoCompleted.clear();
        MyVideoAdManager::videoClosed.clear();
        GameThreadQueue::shared().clear();
    }
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world.frame(1.0 / 60);
    }

    eng::World world;
    ScriptedNetwork network{world};
    std::vector<std::string> events;
};

TEST_F(MyAdmobManagerTest, LoadsAtStartUpRetriesNineTenthsAfterEachFailureAndReloadsAfterAClose) {
    network.fills = {false, false, true, true};
    MyVideoAdManager::Init();
    EXPECT_FALSE(MyVideoAdManager::IsVideoAvailable());
    run(2.5);
    ASSERT_EQ(network.requestedAt.size(), 3u);
    EXPECT_NEAR(network.requestedAt[1] - network.requestedAt[0], 0.9, 1.5 / 60);
    EXPECT_NEAR(network.requestedAt[2] - network.requestedAt[1], 0.9, 1.5 / 60);
    EXPECT_TRUE(MyVideoAdManager::IsVideoAvailable());
    run(2);
    EXPECT_EQ(network.requestedAt.size(), 3u) << "no more loads while one is ready";

    // Frozen behind a dialog the retries still run: they wait on real time.
    network.loaded = false;
    network.fills = {false, true};
    world.setTimeScale(1e-8f);
    MyAdmobManager::HandleRewardBasedVideoClosed();  // a closed video is replaced at once
    EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
    EXPECT_EQ(network.requestedAt.size(), 4u);
    run(1);
    EXPECT_EQ(network.requestedAt.size(), 5u);
    EXPECT_TRUE(MyVideoAdManager::IsVideoAvailable());

    // Init again (the start-up after a scene came back) neither asks again nor passes events twice.
    MyVideoAdManager::Init();
    EXPECT_EQ(network.requestedAt.size(), 5u);
    MyAdmobManager::HandleRewardBasedVideoRewarded();
    EXPECT_EQ(events, (std::vector<std::string>{"closed", "completed"}));
}

TEST_F(MyAdmobManagerTest, ShowingWithoutALoadedVideoDoesNothingAndRaisesNoEvent) {
    MyVideoAdManager::DisplayVideo();
    EXPECT_EQ(network.shown, 0);
    network.fills = {true};
    MyVideoAdManager::Init();
    MyVideoAdManager::DisplayVideo();
    EXPECT_EQ(network.shown, 1);
    EXPECT_TRUE(events.empty());

    MyAdmobManager::setNetwork(nullptr);  // a platform without a network
    EXPECT_FALSE(MyVideoAdManager::IsVideoAvailable());
    MyVideoAdManager::Init();
    MyVideoAdManager::DisplayVideo();
    EXPECT_EQ(network.shown, 1);
}

TEST_F(MyAdmobManagerTest, CallbacksFromAWorkerThreadReachTheSubscribersOnTheGameThreadOnly) {
    const std::thread::id game = std::this_thread::get_id();
    std::vector<std::thread::id> seenOn;
    MyVideoAdManager::videoCompleted.add(&seenOn, [&] { seenOn.push_back(std::this_thread::get_id()); });
    MyVideoAdManager::videoClosed.add(&seenOn, [&] { seenOn.push_back(std::this_thread::get_id()); });
    MyVideoAdManager::Init();

    std::thread worker([this] {
        network.callbacks.rewarded();
        network.callbacks.closed();
    });
    worker.join();
    EXPECT_TRUE(events.empty()) << "nothing is raised on the network's thread";
    EXPECT_EQ(GameThreadQueue::shared().pending(), 2u);

    EXPECT_EQ(GameThreadQueue::shared().drain(), 2u);  // what the platform's host does once a frame
    EXPECT_EQ(events, (std::vector<std::string>{"completed", "closed"}));
    ASSERT_EQ(seenOn.size(), 2u);
    for (std::thread::id id : seenOn) EXPECT_EQ(id, game);
}

}  // namespace
