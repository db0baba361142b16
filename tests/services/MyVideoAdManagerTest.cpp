/*
 * Exercises the static video facade over a counting fake network, and its events on their own.
 * With no network set it offers no video and ignores a show; with one it asks for a load at Init
 * and shows only while a video is available.
 */
#include "services/MyVideoAdManager.h"

#include <gtest/gtest.h>

#include "race/RaceScreenWorld.h"

namespace {

class MyVideoAdManagerTest : public ::testing::Test {
protected:
    ~MyVideoAdManagerTest() override {
        // The network pointer and both subscriber lists are static and outlive the test, so they
        // are cleared before the fake and the captured counters can be used again.
        MyVideoAdManager::setNetwork(nullptr);
        MyVideoAdManager::videoCompleted.clear();
        MyVideoAdManager::videoClosed.clear();
    }
    race_test::FakeVideoNetwork network;
};

TEST_F(MyVideoAdManagerTest, WithoutANetworkNoVideoIsEverAvailableAndShowingDoesNothing) {
    int completed = 0;
    MyVideoAdManager::videoCompleted.add(this, [&] { ++completed; });
    EXPECT_FALSE(MyVideoAdManager::IsVideoAvailable());
    MyVideoAdManager::Init();
    MyVideoAdManager::DisplayVideo();
    EXPECT_EQ(completed, 0);
}

TEST_F(MyVideoAdManagerTest, ShowsOnlyALoadedVideoAndAsksForOneAtStartUp) {
    MyVideoAdManager::setNetwork(&network);
    network.available = false;
    MyVideoAdManager::Init();
    EXPECT_EQ(network.requested, 1);
    MyVideoAdManager::DisplayVideo();
    EXPECT_EQ(network.shown, 0);
    network.available = true;
    EXPECT_TRUE(MyVideoAdManager::IsVideoAvailable());
    MyVideoAdManager::DisplayVideo();
    EXPECT_EQ(network.shown, 1);
}

TEST_F(MyVideoAdManagerTest, EventsReachTheSubscribersUntilTheyWithdraw) {
    int first = 0, second = 0;
    // Only the addresses matter: they are the keys under which the two subscribers are added and
    // removed.
    const int a = 0, b = 0;
    MyVideoAdManager::videoCompleted.add(&a, [&] { ++first; });
    MyVideoAdManager::videoCompleted.add(&b, [&] {
        ++second;
        MyVideoAdManager::videoCompleted.remove(&b);  // withdrawing while the event is raised
    });
    MyVideoAdManager::OnVideoCompleted();
    MyVideoAdManager::OnVideoCompleted();
    MyVideoAdManager::OnVideoClosed();
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 1);
}

}  // namespace
