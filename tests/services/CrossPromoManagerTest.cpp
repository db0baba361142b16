/*
 * Runs CrossPromoManager against a local server, with a settable clock, stored preferences and
 * recorded events and links, and checks which promotion it offers and what a display or click
 * leaves behind. Entries are served first, then the manager is created and frames run until its
 * client is ready, since until then its getters give nothing. Asking for a promotion doesn't count
 * as showing it: the count, the delay and the day are stored when
 * GetTextureAndIncreaseDisplayCount is called. The tests then move the clock or restart the game
 * to see those stored values decide the next offer.
 */
#include "services/CrossPromoManager.h"

#include <gtest/gtest.h>

#include "core/ProductConfig.h"
#include "services/CrossPromoWorld.h"

namespace {

using services_test::CrossPromoWorld;
using services_test::json;
using testing_support::TempFolder;

// DateTime counts in ticks, so minutes are turned into ticks before they are added to a date.
constexpr int64_t MINUTE = 60 * DateTime::TICKS_PER_SECOND;

class CrossPromoManagerTest : public CrossPromoWorld {
protected:
    // The manager as the game starts it, run until the client is ready.
    CrossPromoManager& started(const std::vector<json>& entries,
                               const std::function<void(CrossPromoManager&)>& setUp = {}) {
        // The entries must be on the server before the manager exists, because creating it starts
        // the client that fetches them. setUp is handed on so that the fields it sets are in place
        // by then.
        serve(entries);
        CrossPromoManager& m = manager(setUp);
        EXPECT_TRUE(runUntil([&] { return CrossPromoManager::IsInitialized(); }));
        return m;
    }
    // Works on its own copy of the entry, so the caller's JSON stays as it was.
    json with(json e, const std::string& member, json value) {
        e[member] = std::move(value);
        return e;
    }
    // The player sees the entry once.
    void show(CrossPromoManager& m, const std::string& id, int delay) {
        // Built by hand instead of taken from GetMainCrossObject, so a display can be recorded
        // with a chosen id and delay, whichever entry the manager would offer.
        CrossObject shown;
        shown.adId = id;
        shown.adDelay = delay;
        shown.manager = &m;
        shown.GetTextureAndIncreaseDisplayCount();
    }
    // Minutes count from the start of the test, not from the previous call: at(29) followed by
    // at(31) moves the clock by two minutes.
    void at(int64_t minutes) { now.ticks = start.ticks + minutes * MINUTE; }
    std::vector<std::string> eventNames() {
        std::vector<std::string> names;
        for (const json& e : events()) names.push_back(e["event"]);
        return names;
    }

    // Taken when the fixture is constructed, after the base class has set now, and constant from
    // then on as the zero point of at().
    const DateTime start = now;
};

TEST_F(CrossPromoManagerTest, TheManagerStartsTheClientWithTheGamesConfiguration) {
    TempFolder pictures{"builtin"};
    eng::writePng(pictures / "harbor.png", eng::Image(4, 4, {9, 9, 9, 255}).view());
    CrossPromoManager& m =
        started({entry("harbor"), with(entry("own"), "appBundleIdAndroid", services_test::OWN_PACKAGE)},
                [&](CrossPromoManager& m) {
                    // 2 hours and 30 minutes reach the client as one expiration of 150 minutes.
                    m.remoteExpireHour = 2;
                    m.remoteExpireMinute = 30;
                    m.hardCachedAds = {{"harbor", eng::TextureRef{(pictures / "harbor.png").string()}}};
                });
    EXPECT_EQ(CrossPromoManager::appBundleId, ProductConfig::current().packageId)
        << "the product's package by default";
    const VelmoConfig& config = VelmoHandler::Current()->Config();
    EXPECT_EQ(config.RemoteConfigExpiration(), std::chrono::minutes(150));
    // The ids of the built-in pictures become the client's list of pictures not to download.
    EXPECT_EQ(std::vector<std::string>(config.ExcludeDownloadAdList().begin(),
                                       config.ExcludeDownloadAdList().end()),
              std::vector<std::string>{"harbor"});
    EXPECT_EQ(config.IgnoredAppBundleId(), services_test::OWN_PACKAGE);
    EXPECT_FALSE(VelmoHandler::LogDebug) << "the manager quiets the client";
    // The entry own carries the game's own package name, which the client was told to ignore, so
    // harbor alone becomes ready.
    EXPECT_EQ(readyIds(), std::vector<std::string>{"harbor"}) << "never promotes itself";
    EXPECT_TRUE(m.gameObject().persistent());
}

TEST_F(CrossPromoManagerTest, TheDisplayPolicyOverCountsDelaysAndDays) {
    CrossPromoManager& m = started({entry("harbor")}, [](CrossPromoManager& m) { m.LogDebug = true; });
    // A row is one check, followed by a display if the answer was yes. In the delay run the
    // display at minute 30 moves the next one to minute 60, and both 30 and 60 pass, so the delay
    // ends exactly on its minute. The day limit differs: minute 1440 is still refused, and 1441
    // starts a new count that allows two more.
    struct Step {
        int64_t minute;  // since the first check
        bool repeat;
        int max;
        int delay;  // of the display that follows a yes
        bool expected;
    };
    // One entry seen through a simulated day and a half, for each rule in turn (the stored values are
    // cleared between the runs).
    const std::vector<std::vector<Step>> runs = {
        // adDisplayCount 0: never offered.
        {{0, false, 0, 0, false}, {60 * 48, false, 0, 0, false}},
        // adDelay 30: not again for 30 minutes.
        {{0, false, 5, 30, true},
         {1, false, 5, 30, false},
         {29, false, 5, 30, false},
         {30, false, 5, 30, true},
         {45, false, 5, 30, false},
         {60, false, 5, 30, true}},
        // Each day, at most 2: twice, then refused until 24 hours after the first display, then again.
        {{0, true, 2, 0, true},
         {10, true, 2, 0, true},
         {20, true, 2, 0, false},
         {60 * 24, true, 2, 0, false},
         {60 * 24 + 1, true, 2, 0, true},
         {60 * 24 + 2, true, 2, 0, true},
         {60 * 24 + 3, true, 2, 0, false}},
        // Not each day: 2 in all.
        {{0, false, 2, 0, true}, {10, false, 2, 0, true}, {60 * 24 * 3, false, 2, 0, false}},
    };
    // The clock goes back to minute 0 for each run. Without clearing the keys, the delay run's
    // last display at minute 60 would leave its next time at minute 90 and block the start of the
    // run after it.
    for (size_t r = 0; r < runs.size(); ++r) {
        for (const char* key : {"displayCountharbor", "timeForNextCrossharbor", "startOfaNewDayharbor"})
            prefs->deleteKey(key);
        for (const Step& s : runs[r]) {
            at(s.minute);
            const bool can = m.CanShowMainCross("harbor", s.max, s.repeat);
            EXPECT_EQ(can, s.expected) << "run " << r << " at minute " << s.minute;
            // The display follows just a yes, as in the game; the check by itself doesn't raise
            // the count.
            if (can) show(m, "harbor", s.delay);
        }
    }
    // The keys were last cleared before the final run, so this is the count of its two displays.
    EXPECT_EQ(m.GetDisplayCount("harbor"), 2);
    // These lines are logged because LogDebug was switched on while the manager was set up.
    EXPECT_TRUE(logged("................CanShowMainCross : MAX DISPLAY COUNT REACHED!! 2"));
    EXPECT_TRUE(logged("................CanShowMainCross? YES"));
}

TEST_F(CrossPromoManagerTest, AFirstEverCheckFindsNothingStoredAndPasses) {
    CrossPromoManager& m = started({entry("harbor")});
    EXPECT_EQ(m.GetDisplayCount("harbor"), 0);
    // With nothing stored, the next allowed time is taken as one minute ago and the day as
    // starting now, so neither the delay nor the day rule can refuse a first display.
    EXPECT_EQ(m.GetTimeForNextCross("harbor").ticks, now.ticks - MINUTE);
    EXPECT_EQ(m.GetStartOfANewDay("harbor").ticks, now.ticks);
    EXPECT_TRUE(m.CanShowMainCross("harbor", 1, true));
    EXPECT_FALSE(prefs->hasKey("displayCountharbor")) << "a check alone stores nothing";
}

TEST_F(CrossPromoManagerTest, ADisplayStoresItsValuesInTheirKeyFormsAndTheyHoldAfterARestart) {
    CrossPromoManager& m = started({with(entry("harbor"), "adDelay", 30)});
    // Getting the object applies the display policy but stores nothing; the call on the object a
    // few lines down does that.
    std::shared_ptr<CrossObject> cross = m.GetMainCrossObject();
    ASSERT_TRUE(cross);
    EXPECT_EQ(cross->adDelay, 30);
    EXPECT_EQ(cross->GetTextureAndIncreaseDisplayCount(), cross->GetTexture());
    EXPECT_EQ(prefs->getString("displayCountharbor"), "1");
    // The stored time is the moment of the display plus the entry's delay of 30 minutes, and the
    // day starts at that first display.
    DateTime next = now;
    next.ticks += 30 * MINUTE;
    EXPECT_EQ(prefs->getString("timeForNextCrossharbor"), dateToStoredText(next));
    EXPECT_EQ(prefs->getString("startOfaNewDayharbor"), dateToStoredText(now));

    // The preferences outlive the restart while the manager and its client are new, so what holds
    // the entry back below can come just from the stored keys.
    restart();
    serve({with(entry("harbor"), "adDelay", 30)});
    CrossPromoManager& again = manager();
    ASSERT_TRUE(runUntil([] { return CrossPromoManager::IsInitialized(); }));
    at(29);
    EXPECT_FALSE(again.GetMainCrossObject()) << "the delay holds across restarts";
    // The refused offer also leaves no link, so a click can't open a promotion that isn't showing.
    EXPECT_EQ(again.GetMainCrossLink(), "");
    at(31);
    // The display was at minute 0 and the next is due at minute 30; minutes 29 and 31 lie on
    // either side of it.
    EXPECT_TRUE(again.GetMainCrossObject());
}

TEST_F(CrossPromoManagerTest, OfTwoMainEntriesTheLaterIsOfferedAndItsLinkOpened) {
    CrossPromoManager& m = started({entry("harbor"), entry("sky"), entry("canyon", "exit")});
    std::shared_ptr<CrossObject> cross = m.GetMainCrossObject();
    ASSERT_TRUE(cross);
    // Both harbor and sky are main entries that may be shown, and the one further down the list
    // wins.
    EXPECT_EQ(cross->adId, "sky");
    EXPECT_EQ(cross->name, "Game sky");
    EXPECT_TRUE(cross->GetTexture());
    EXPECT_EQ(m.mainCrossAdId, "sky");
    EXPECT_EQ(m.GetMainCrossLink(), "market://details?id=com.brevant.sky");
    m.MainCrossClicked();
    EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.brevant.sky"});
    const std::vector<json> got = events();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back()["event"], "cross_clicked");
    EXPECT_EQ(got.back()["params"], json({{"adId", "sky"}}));

    // The later one used up, the earlier one comes through.
    for (int i = 0; i < 3; ++i) show(m, "sky", 0);
    // Three displays exhaust sky's count. This call must come before the next check, because
    // choosing an offer is what updates mainCrossAdId.
    ASSERT_TRUE(m.GetMainCrossObject());
    EXPECT_EQ(m.mainCrossAdId, "harbor");
}

TEST_F(CrossPromoManagerTest, AnEntryWithABuiltInPictureIsShownWithItWithoutADownload) {
    TempFolder pictures{"builtin"};
    // The two pictures differ in size, 6 by 3 and 2 by 2, so the texture size at the end tells
    // which of the two registered for harbor was used.
    eng::writePng(pictures / "harbor.png", eng::Image(6, 3, {9, 9, 9, 255}).view());
    eng::writePng(pictures / "old.png", eng::Image(2, 2, {1, 1, 1, 255}).view());
    serve({entry("harbor"), entry("broken")});
    server.set("/media/harbor.png", {.status = 404});  // both pictures fail to download
    server.set("/media/broken.png", {.status = 404});
    CrossPromoManager& m = manager([&](CrossPromoManager& m) {
        m.hardCachedAds = {{"harbor", eng::TextureRef{(pictures / "old.png").string()}},
                           {"harbor", eng::TextureRef{(pictures / "harbor.png").string()}}};
    });
    // A failed download doesn't keep the client from becoming ready; the entry concerned just
    // isn't offered.
    ASSERT_TRUE(runUntil([] { return CrossPromoManager::IsInitialized(); }));
    EXPECT_EQ(server.hits("/media/harbor.png"), 0) << "a built-in picture is not downloaded";
    EXPECT_EQ(server.hits("/media/broken.png"), 1);
    std::shared_ptr<CrossObject> cross = m.GetMainCrossObject();
    ASSERT_TRUE(cross);
    // broken stands later in the list and would win over harbor if it had a picture.
    EXPECT_EQ(cross->adId, "harbor") << "the entry whose download failed is not offered";
    EXPECT_EQ(renderer.textureSize(cross->GetTexture()), glm::ivec2(6, 3))
        << "the last built-in picture of the id";
}

TEST_F(CrossPromoManagerTest, ExitPicturesInListOrderAndTheLastIcon) {
    CrossPromoManager& m =
        started({entry("e1", "exit"), with(entry("ev", "exit"), "adType", "video"), entry("main"),
                 entry("e2", "exit"), entry("i1", "icon"), with(entry("i2", "icon"), "adType", "video")});
    std::vector<std::shared_ptr<CrossObject>> exits = m.GetExitCrossObjects();
    // Of the three exit entries the video is left out, and e1 and e2 keep their order although a
    // main entry stands between them.
    ASSERT_EQ(exits.size(), 2u);
    EXPECT_EQ(exits[0]->name, "Game e1");
    EXPECT_EQ(exits[1]->link, "market://details?id=com.brevant.e2");
    for (const auto& e : exits) {
        EXPECT_TRUE(e->GetTexture());
        // Without an id or a delay, an exit object has nothing to count a display under, so the
        // display policy doesn't apply to it.
        EXPECT_EQ(e->adId, "") << "exit objects carry no id";
        EXPECT_EQ(e->adDelay, 0);
    }
    std::shared_ptr<CrossObject> icon = m.GetIconCrossObject();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->name, "Game i2") << "the last icon entry, of any type";
    // The icon slot doesn't filter by type: the video entry i2 replaces i1 even though it brings
    // no texture.
    EXPECT_FALSE(icon->GetTexture());
    EXPECT_EQ(events().size(), 0u) << "exit and icon objects send nothing";
}

TEST_F(CrossPromoManagerTest, WithoutTheServiceEveryGetterIsEmptyAndNothingIsSent) {
    // Has to happen before the manager is created, or the client could still fetch its
    // configuration.
    server.remove("/config");
    CrossPromoManager& m = manager([](CrossPromoManager& m) { m.LogDebug = true; });
    for (int i = 0; i < 200; ++i) frame();  // past the 3 s of the start-up report
    EXPECT_FALSE(CrossPromoManager::IsInitialized());
    // A link left over from earlier must not survive while the client isn't ready: the getter
    // below gives an empty text, and the click opens nothing and sends no event.
    m.mainCrossLink = "stale";
    EXPECT_FALSE(m.GetMainCrossObject());
    EXPECT_EQ(m.GetMainCrossLink(), "");
    EXPECT_FALSE(m.GetInterstitialCrossObject());
    EXPECT_TRUE(m.GetExitCrossObjects().empty());
    EXPECT_FALSE(m.GetIconCrossObject());
    EXPECT_FALSE(m.CanShowMainCross("harbor", 5, false));
    EXPECT_TRUE(logged("................CanShowMainCross : ADS NOT READY!! "));
    EXPECT_TRUE(logged("****** NOT INITIALIEZED YET *********"));
    m.MainCrossClicked();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(events().empty());
}

TEST_F(CrossPromoManagerTest, TheThreeEventsCarryTheGameAndTheEntry) {
    // The client must be ready before the manager's 3 s of game time are up, however slowly the loopback
    // server answers on a busy machine: the frames run a tenth of a millisecond of game time each until then.
    serve({entry("harbor")});
    CrossPromoManager& m = manager();
    // With steps this small, hardly any game time passes before the client is ready, so the
    // start-up event can't have been sent by the next check.
    ASSERT_TRUE(runUntil([&] { return CrossPromoManager::IsInitialized(); }, 10, 1e-4));
    EXPECT_TRUE(events().empty()) << "Velmo_init waits 3 s";
    // Frames of normal length again, enough of them to pass the 3 s and release Velmo_init before
    // the display and the click.
    for (int i = 0; i < 200; ++i) frame();
    m.GetMainCrossObject()->GetTextureAndIncreaseDisplayCount();
    m.MainCrossClicked();
    const std::vector<json> got = events();
    ASSERT_EQ(eventNames(), (std::vector<std::string>{"Velmo_init", "display_cross", "cross_clicked"}));
    const std::string game = ProductConfig::current().packageId;
    EXPECT_EQ(got[0]["params"], json({{"game", game}}));
    EXPECT_EQ(got[1]["params"], json({{"game", game}, {"adId", "harbor"}}));
    // The click event names just the entry, while the display event carries the game as well.
    EXPECT_EQ(got[2]["params"], json({{"adId", "harbor"}}));

    // The click still happens, but the count stays at the three events recorded before.
    services->analytics().setEnabled(false);
    m.MainCrossClicked();
    EXPECT_EQ(events().size(), 3u) << "switched off, nothing more is recorded";
}

TEST_F(CrossPromoManagerTest, OnlyWebAndStoreLinksAreOpened) {
    // The scheme is compared without regard to case, as the last address shows.
    for (const char* good : {"https://example.com/game", "http://example.com",
                             "market://details?id=com.brevant.x", "HTTPS://EXAMPLE.COM"})
        EXPECT_TRUE(CrossPromoManager::OpenLink(good)) << good;
    // A link needs the full scheme: market without its separator is refused, and so is httpx,
    // which merely begins like http.
    for (const char* bad : {"", "mailto:player@example.com", "javascript:alert(1)", "file:///etc/passwd",
                            "intent://x#Intent;end", "sms:123", "market", "/usr/bin/xterm", "httpx://a"})
        EXPECT_FALSE(CrossPromoManager::OpenLink(bad)) << bad;
    // Four links were good, so this also proves that none of the refused ones was passed on.
    EXPECT_EQ(opened.size(), 4u);
}

TEST_F(CrossPromoManagerTest, TheSevenStorePagesOpenTheMakersGames) {
    // No entries are served and nothing waits for the client: the store pages come from the
    // product configuration and work without the service.
    CrossPromoManager& m = manager();
    const std::vector<std::string>& games = ProductConfig::current().makerGames;
    ASSERT_EQ(games.size(), 7u);
    // Called in order, so comparing opened with the whole list also shows that each page opens the
    // game at its own position.
    void (CrossPromoManager::*pages[])() = {
        &CrossPromoManager::OpenGameStorePage1, &CrossPromoManager::OpenGameStorePage2,
        &CrossPromoManager::OpenGameStorePage3, &CrossPromoManager::OpenGameStorePage4,
        &CrossPromoManager::OpenGameStorePage5, &CrossPromoManager::OpenGameStorePage6,
        &CrossPromoManager::OpenGameStorePage7};
    for (auto page : pages) (m.*page)();
    EXPECT_EQ(opened, games);
    // The index counts from 0, so with seven games the last valid one is 6, and 7 is refused.
    EXPECT_FALSE(m.OpenGameStorePage(7));
}

}  // namespace
