/*
 * Achievement thresholds, silence while signed out and the sign-in exchange are checked on a
 * GPGSManager whose client is a fake that records calls as text. The manager is the fixture's own
 * object, but the sign-in events are class-wide, so the destructor clears them to keep one test's
 * handlers out of the next.
 */
#include "services/GPGSManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "race/RaceScreenWorld.h"

namespace {

class GPGSManagerTest : public ::testing::Test {
protected:
    GPGSManagerTest() {
        eng::setLogSink([this](eng::LogLevel level, std::string_view line) {
            if (level == eng::LogLevel::Warning) warnings.emplace_back(line);
        });
        services.setClient(&client);
    }
    ~GPGSManagerTest() override {
        services.setClient(nullptr);
        GPGSManager::authenticateSuccess.clear();
        GPGSManager::authenticateFailed.clear();
        eng::setLogSink({});
    }
    race_test::FakeServices client;
    GPGSManager services;
    std::vector<std::string> warnings;
};

TEST_F(GPGSManagerTest, ScoreUnlocksEveryAchievementItReachesInAscendingOrder) {
    struct Case {
        int score;
        std::vector<std::string> unlocked;
    };
    const std::string a1 = "unlock achievement_first_250", a2 = "unlock achievement_second_500",
                      a3 = "unlock achievement_third_1000", a4 = "unlock achievement_fourth_2000",
                      a5 = "unlock achievement_fifth_5000";
    // The thresholds are inclusive: 249 unlocks nothing and 250 unlocks the first. 1200 lies
    // between 1000 and 2000, so it gives three, in the order listed.
    for (const Case& c : {Case{0, {}}, Case{249, {}}, Case{250, {a1}}, Case{1200, {a1, a2, a3}},
                          Case{5000, {a1, a2, a3, a4, a5}}, Case{99999, {a1, a2, a3, a4, a5}}}) {
        client.calls.clear();
        services.ScoreAchievements(c.score);
        EXPECT_EQ(client.calls, c.unlocked) << c.score;
        // Every game over asks again; an achievement already unlocked is the services' business.
        client.calls.clear();
        services.ScoreAchievements(c.score);
        EXPECT_EQ(client.calls, c.unlocked) << "again " << c.score;
    }
}

TEST_F(GPGSManagerTest, NothingIsSentWhileSignedOut) {
    // 300 points would unlock the first achievement if signed in, so the empty call list shows
    // that the sign-in check held them back.
    client.signedIn = false;
    services.PostToLeaderboard(300);
    services.ScoreAchievements(300);
    services.ShowLeaderboardUI();
    services.ShowAchievementsUI();
    EXPECT_TRUE(client.calls.empty());
    EXPECT_FALSE(services.Authenticated());
}

TEST_F(GPGSManagerTest, WithoutAClientTheServicesAreSignedOutAndSignInFails) {
    GPGSManager none;
    int failed = 0;
    GPGSManager::authenticateFailed.add(this, [&] { ++failed; });
    EXPECT_FALSE(none.Authenticated());
    none.Authenticate();
    // The failure is reported within the call itself, since there is no client to wait for.
    EXPECT_EQ(failed, 1);
    none.PostToLeaderboard(1000);  // no client: nothing to crash on
}

TEST_F(GPGSManagerTest, SignInAnswersOnceAndARepeatedCallIsRefused) {
    client.signedIn = false;
    int success = 0;
    GPGSManager::authenticateSuccess.add(this, [&] { ++success; });
    services.Authenticate();
    EXPECT_TRUE(services.Authenticating());
    services.Authenticate();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "Ignoring repeated call to Authenticate().");
    // The fake holds its answer back until pendingSignIn(). Its state is set first, so the manager
    // finds the client signed in when the answer arrives, and the last Authenticate() is refused
    // with a second warning.
    client.signedIn = true;
    client.pendingSignIn(true);
    EXPECT_FALSE(services.Authenticating());
    EXPECT_EQ(success, 1);
    services.Authenticate();  // already signed in
    EXPECT_EQ(warnings.size(), 2u);
}

}  // namespace
