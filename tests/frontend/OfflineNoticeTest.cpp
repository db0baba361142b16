// Offline by design: an online feature that cannot reach its service says so once, quietly, at the
// bottom of the menu, and nothing waits on it.
#include "frontend/OfflineNotice.h"

#include <gtest/gtest.h>

#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "frontend/MenuTestWorld.h"

namespace {

using menu_test::MenuTest;

TEST_F(MenuTest, ASignInThePlayerAskedForSaysOnceThatTheServicesAreOffline) {
    services_.signedIn = false;
    openMenu();
    if (services_.pendingSignIn) services_.pendingSignIn(false);  // an automatic one at start-up
    frame();
    EXPECT_FALSE(visible("Offline_Notice")) << "nothing the player did not ask for";

    click("Button_Sign_In");
    ASSERT_TRUE(services_.pendingSignIn);
    services_.pendingSignIn(false);
    frame();
    ASSERT_TRUE(visible("Offline_Notice"));
    EXPECT_EQ(on<eng::UILabel>("Offline_Notice_Text").key, "label_offline_services");
    EXPECT_EQ(menu().currentMenu, 0) << "no dialog: the menu goes on";
    run(OfflineNotice::SHOWN_SECONDS + 0.2);
    EXPECT_LT(on<eng::UIPanel>("Offline_Notice").alpha, 1.0f) << "it fades";
    run(OfflineNotice::FADE_SECONDS + 0.1);
    EXPECT_FALSE(visible("Offline_Notice"));

    services_.pendingSignIn = nullptr;
    click("Button_Leaderboard");  // not signed in: asks to sign in again
    ASSERT_TRUE(services_.pendingSignIn);
    services_.pendingSignIn(false);
    frame();
    EXPECT_FALSE(visible("Offline_Notice")) << "said once in a run";
    EXPECT_EQ(OfflineNotice::said, std::vector<std::string>{"label_offline_services"});
}

}  // namespace
