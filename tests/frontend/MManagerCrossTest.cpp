// The menu with the real ad-service client: pictures and links from a promotion list served on loopback.
#include <gtest/gtest.h>

#include <thread>

#include "core/ProductConfig.h"
#include "engine/net/AppServices.h"
#include "engine/platform/JsonLinesAnalytics.h"
#include "engine/platform/XdgInstalledApps.h"
#include "engine/render/Image.h"
#include "engine/ui/UISprite.h"
#include "frontend/MenuTestWorld.h"
#include "services/CrossPromoManager.h"
#include "services/VelmoHandler.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

namespace {

using nlohmann::json;
using testing_support::LoopbackServer;
using testing_support::TempFolder;

// Puts a real service client behind the menu, with a loopback server as its source. A promotion
// test calls serve first, then startPromotions, then openMenu, so that the list is in place before
// the client asks for it and the client is ready before the menu looks for pictures.
class MenuCrossTest : public menu_test::MenuTest {
protected:
    MenuCrossTest() {
        // Link openings are written down in order instead of leaving the test. The function is
        // static and captures this fixture, so the destructor has to clear it.
        CrossPromoManager::openUrl = [this](std::string_view url) {
            opened.emplace_back(url);
            return true;
        };
        services = std::make_unique<eng::AppServices>(
            eng::AppServicesSettings{.remoteConfigUrl = server.url("/config"), .dataFolder = dataDir_},
            &renderer_, prefs_.get());
        services->setInstalledApps(
            std::make_unique<eng::XdgInstalledApps>(std::vector<std::filesystem::path>{}));
        // The services are reached in two ways, as the current instance and as a system of the
        // world; the destructor has to undo both before the object goes.
        eng::AppServices::setCurrent(services.get());
        world().addSystem(services.get());
    }
    ~MenuCrossTest() override {
        // The base fixture's end loads a scene: the world must not reach these services any more.
        services->shutdown();
        world().removeSystem(services.get());
        eng::AppServices::setCurrent(nullptr);
        CrossPromoManager::openUrl = nullptr;
    }
    void serve(const std::vector<std::pair<std::string, std::string>>& entries) {  // id, location
        // The folder is needed only while this function runs: the picture's bytes are read into
        // each response, and the server answers from those.
        TempFolder scratch{"menu-png"};
        eng::writePng(scratch / "p.png", eng::Image(16, 9, {30, 90, 200, 255}).view());
        json list = json::array();
        for (const auto& [id, location] : entries) {
            server.set("/media/" + id + ".png",
                       {.body = TempFolder::read(scratch / "p.png"), .type = "image/png"});
            // The id ties an entry together: it names the served picture, the local file and the
            // store link, so "metro" is expected to open the link ending in com.brevant.metro.
            list.push_back({{"enabledAndroid", true},
                            {"location", location},
                            {"adType", "image"},
                            {"adId", id},
                            {"adDisplayCount", 1},
                            {"sourceMediaAndroid", server.url("/media/" + id + ".png")},
                            {"localFile", id + ".png"},
                            {"linkAndroid", "market://details?id=com.brevant." + id},
                            {"appName", id},
                            {"appBundleIdAndroid", "com.brevant." + id}});
        }
        // The list is encoded twice: the outer "ads" value is a string that itself holds a JSON
        // document with an "ads" array. Nesting the array directly would change the format the
        // client is given.
        server.set("/config", {.body = json{{"ads", json{{"ads", list}}.dump()}}.dump()});
    }
    // The manager started as on the logo screen, run until its client is ready.
    void startPromotions() {
        CrossPromoManager::Instance(world());
        // The limit is ten seconds of real time, because the downloads go over a real connection
        // and do not follow the frame clock. The short sleep leaves them time between frames, and
        // the assertion below reports a client that never got ready.
        for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
             !CrossPromoManager::IsInitialized() && std::chrono::steady_clock::now() < end;) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(CrossPromoManager::IsInitialized());
    }

    // Members are destroyed in reverse order, so the services go before the server they load from.
    // The world, renderer and preferences belong to the base class and outlast both.
    LoopbackServer server;
    std::unique_ptr<eng::AppServices> services;
    std::vector<std::string> opened;
};

TEST_F(MenuCrossTest, TheMainCrossAndTheExitDialogShowThePromotedPicturesAndOpenTheirLinks) {
    // One entry for each place: harbour for the dialog that opens with the menu, metro for the
    // exit dialog.
    serve({{"harbour", "main"}, {"metro", "exit"}});
    startPromotions();
    openMenu();
    ASSERT_TRUE(visible("Dialog_Cross_Main"));
    EXPECT_TRUE(menu().crossAd->textureOverride()) << "the downloaded picture, not the scene's fallback";
    click("Cross_Ad");
    // The main cross has to be closed and its fade finished before the exit button is pressed,
    // since the menu ignores input during a fade.
    click("Button_Cross_Close");
    settle();

    click("Button_Exit");
    settle();
    ASSERT_TRUE(visible("Dialog_Exit"));
    EXPECT_TRUE(menu().exitAd1->textureOverride());
    EXPECT_FALSE(visible("Exit_Ad_1_Mark")) << "the fallback's mark is not drawn over a promoted picture";
    EXPECT_FALSE(visible("Exit_Ad_1_Label"));
    EXPECT_FALSE(visible("Exit_Ad_2")) << "one exit entry: one picture";
    click("Exit_Ad_1");
    // Comparing the whole list checks the order as well, and that closing the dialog and pressing
    // the exit button opened no link of their own.
    EXPECT_EQ(opened, (std::vector<std::string>{"market://details?id=com.brevant.harbour",
                                                "market://details?id=com.brevant.metro"}));
}

TEST_F(MenuCrossTest, WithoutExitEntriesTheExitPictureIsTheFallbackAndOpensTheMakersFirstGame) {
    // The list is not empty but has nothing for the exit place, so this covers a working client
    // with no match rather than a failed download.
    serve({{"harbour", "main"}});
    startPromotions();
    openMenu();
    click("Button_Cross_Close");
    settle();
    click("Button_Exit");
    settle();
    EXPECT_FALSE(menu().exitAd1->textureOverride());
    EXPECT_TRUE(visible("Exit_Ad_1_Mark"));
    click("Exit_Ad_1");
    // Calling back() on an empty vector is undefined, so the test has to stop here if the click
    // opened nothing.
    ASSERT_FALSE(opened.empty());
    EXPECT_EQ(opened.back(), ProductConfig::current().makerGames.at(0));
}

TEST_F(MenuCrossTest, TheUsageStatisticsSwitchTurnsAnalyticsOffAndStaysOff) {
    openMenu();
    click("Button_Options");
    settle();
    auto& toggle = on<eng::UIToggle>("Toggle_Usage");
    EXPECT_TRUE(toggle.value) << "on until the player says otherwise";
    click("Toggle_Usage");
    EXPECT_FALSE(services->analytics().enabled());
    EXPECT_EQ(prefs_->getString(eng::JsonLinesAnalytics::ENABLED_KEY), "False");
    // Logs an event straight to the service while it is off; the missing file checked at the end
    // shows that the event was dropped and not just held back by the menu.
    services->analytics().logEvent("cross_clicked", {{"adId", "x"}});

    openMenu();  // the next visit shows the stored choice
    click("Button_Options");
    settle();
    // The toggle is looked up again, because the earlier reference belongs to the first visit's
    // scene.
    EXPECT_FALSE(on<eng::UIToggle>("Toggle_Usage").value);
    EXPECT_FALSE(std::filesystem::exists(dataDir_ / "analytics.jsonl")) << "nothing recorded while off";
}

}  // namespace
