/*
 * Runs the promotion client through whole start-ups against a local server: the list is fetched,
 * entries that do not apply are dropped, pictures are downloaded into the cache folder and loaded,
 * and the rest become ready. Most tests serve a list, create the client and pump frames until
 * IsReady, then judge the result by the ready ids, the server's hit counts, the cache folder and
 * the log. Calling restart() and then client() gives a second start over the same data folder, so
 * a test that needs a fresh start deletes the cached files itself.
 */
#include "services/VelmoHandler.h"

#include <gtest/gtest.h>

#include "services/CrossPromoWorld.h"
#include "support/LoopbackServer.h"

namespace {

using services_test::CrossPromoWorld;
using services_test::json;
using testing_support::FaultServer;
using testing_support::TempFolder;
using Names = std::set<std::string>;

class VelmoHandlerTest : public CrossPromoWorld {};

TEST_F(VelmoHandlerTest, OnlyEntriesThatApplyHereBecomeReadyInListOrder) {
    installApp("com.brevant.installed");
    json disabled = entry("disabled");
    disabled["enabledAndroid"] = false;
    json own = entry("own");
    // The same package is passed to IgnoreAppBundleId below, which is what drops this entry.
    own["appBundleIdAndroid"] = services_test::OWN_PACKAGE;
    json installed = entry("installed");
    json noLink = entry("nolink");
    noLink["linkAndroid"] = "";
    json builtIn = entry("builtin");  // excluded: ready at once, without a picture or a download
    builtIn["sourceMediaAndroid"] = "";
    json noPicture = entry("nopicture");
    noPicture["sourceMediaAndroid"] = "";
    json noFile = entry("nofile");
    noFile["localFile"] = "";
    json video = entry("video");  // downloaded, but only pictures are loaded
    video["adType"] = "video";
    // Nine entries go in and three come out. Six fall for one reason each: disabled, own package,
    // already installed, no link, no picture address, no file name. The excluded "builtin" passes
    // although its picture address is empty too.
    serve({disabled, own, installed, noLink, builtIn, noPicture, noFile, entry("plain"), video});

    VelmoHandler& h = client(
        VelmoConfig().IgnoreAppBundleId(services_test::OWN_PACKAGE).ExcludeDownloadAdIds({{"builtin"}}));
    ASSERT_TRUE(runUntil([&] { return h.IsReady(); }));
    EXPECT_EQ(readyIds(), (std::vector<std::string>{"builtin", "plain", "video"}));
    EXPECT_FALSE(readyEntry("builtin")->GetTexture());
    EXPECT_EQ(readyEntry("builtin")->GetFileNameAccessible(), "");
    EXPECT_TRUE(readyEntry("plain")->GetTexture());
    EXPECT_EQ(readyEntry("plain")->GetFileNameAccessible(), (cache() / "plain.png").string());
    EXPECT_FALSE(readyEntry("video")->GetTexture());
    for (const char* skipped : {"disabled", "own", "installed", "nolink", "builtin"})
        EXPECT_EQ(server.hits(std::string("/media/") + skipped + ".png"), 0) << skipped;
    // An entry's file is named after its id by default, so the video is stored as video.png even
    // though no texture is made from it.
    EXPECT_EQ(cacheFiles(), (Names{"plain.png", "video.png"}));
    ASSERT_EQ(h.ReceivedAds()->ads.size(), 9u) << "the whole list is kept, skipped entries too";
}

TEST_F(VelmoHandlerTest, AListWhoseEntriesAreAllSkippedStillMakesTheClientReady) {
    installApp("com.brevant.installed");
    json disabled = entry("disabled");
    disabled["enabledAndroid"] = false;
    // Neither entry leads to a download, so readiness cannot hang on a picture finishing; it has
    // to follow from the list having been processed.
    serve({disabled, entry("installed")});
    VelmoHandler& h = client();
    ASSERT_TRUE(runUntil([&] { return h.IsReady(); }));
    EXPECT_TRUE(h.AdList().empty());
    EXPECT_EQ(server.totalHits(), 1) << "only the list was fetched";
}

TEST_F(VelmoHandlerTest, ASecondStartLoadsTheCachedPicturesWithoutDownloading) {
    serve({entry("harbor"), entry("sky", "exit"), entry("canyon", "exit")});
    // client() is called on every poll here and must hand back the running client, as a new one
    // each time would never get ready.
    ASSERT_TRUE(runUntil([&] { return client().IsReady(); }));
    auto downloads = [&] {
        return server.hits("/media/harbor.png") + server.hits("/media/sky.png") +
               server.hits("/media/canyon.png");
    };
    EXPECT_EQ(downloads(), 3);
    EXPECT_EQ(cacheFiles(), (Names{"canyon.png", "harbor.png", "sky.png"}));

    restart();
    VelmoHandler& again = client();
    // Even with every picture on disk the client needs some frames first, so its ads cannot be
    // used straight after it is created.
    EXPECT_FALSE(again.IsReady());
    ASSERT_TRUE(runUntil([&] { return again.IsReady(); }));
    EXPECT_EQ(readyIds(), (std::vector<std::string>{"harbor", "sky", "canyon"}));
    for (const auto& media : again.AdList()) EXPECT_TRUE(media->GetTexture()) << media->GetAdId();
    EXPECT_EQ(downloads(), 3) << "nothing was downloaded again";
}

TEST_F(VelmoHandlerTest, TwoEntriesOfOnePictureShareOneLoad) {
    json second = entry("second");
    // File name and address now equal those of "first", while the id stays different. That makes
    // two ready entries out of one request and one texture.
    second["localFile"] = "first.png";
    second["sourceMediaAndroid"] = server.url("/media/first.png");
    serve({entry("first"), second});
    VelmoHandler& h = client();
    ASSERT_TRUE(runUntil([&] { return h.IsReady(); }));
    ASSERT_EQ(readyIds(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(readyEntry("first")->GetTexture(), readyEntry("second")->GetTexture());
    EXPECT_EQ(services->pictures().texturesMade(), 1u);
    EXPECT_EQ(server.hits("/media/first.png"), 1);
}

TEST_F(VelmoHandlerTest, CacheFilesNoEntryNamesAreDeletedAfterProcessing) {
    TempFolder::write(cache() / "old_game.png", "old picture");
    TempFolder::write(cache() / "kept.png", "named by a disabled entry");
    TempFolder::write(cache() / "harbor.png.tmp-99-0", "left by an interrupted write");
    std::filesystem::create_directories(cache() / "folder");
    json disabled = entry("kept");
    disabled["enabledAndroid"] = false;
    serve({entry("harbor"), disabled});
    ASSERT_TRUE(runUntil([&] { return client().IsReady(); }));
    // The old picture and the leftover temporary file are gone. kept.png stays because the whole
    // list counts as naming files, disabled entries included, and the subfolder is left alone.
    EXPECT_EQ(cacheFiles(), (Names{"folder", "harbor.png", "kept.png"}));
    EXPECT_TRUE(logged("Deleting Cache:" + (cache() / "old_game.png").string()));
}

TEST_F(VelmoHandlerTest, AnAnswerOtherThan200LeavesNoFileAndSaysSo) {
    serve({entry("harbor"), entry("gone")});
    // The body is not empty, so a client that ignored the status would store this page as
    // gone.png.
    server.set("/media/gone.png", {.status = 404, .body = "<html>no</html>"});
    VelmoHandler& h = client();
    ASSERT_TRUE(runUntil([&] { return h.IsReady(); }));
    EXPECT_EQ(readyIds(), std::vector<std::string>{"harbor"});
    EXPECT_EQ(cacheFiles(), Names{"harbor.png"});
    EXPECT_TRUE(logged("Response code is 404. Expecting 200!"));
    EXPECT_TRUE(logged(fmt::format("InternetFileDownloader: {}(gone.png)", server.url("/media/gone.png"))));

    // The same with the client's lines switched off: nothing but the always-written lines.
    restart();
    {
        // The first half's lines would make the checks below fail, and other threads may be
        // writing to the log, hence the lock.
        std::lock_guard lock(logMutex);
        log.clear();
    }
    VelmoHandler::LogDebug = false;
    // The 404 left no file behind, so this start asks for gone.png and fails again; the missing
    // line therefore shows the switch at work.
    ASSERT_TRUE(runUntil([&] { return client().IsReady(); }));
    EXPECT_FALSE(logged("Expecting 200"));
    EXPECT_FALSE(logged("(t:"));
}

TEST_F(VelmoHandlerTest, DiagnosticLinesCarryTheRealTimeSinceStart) {
    serve({entry("harbor")});
    VelmoHandler& h = client();
    ASSERT_TRUE(runUntil([&] { return h.IsReady(); }));
    // Asserted first, because the loop below would pass without comparing anything if the line
    // were absent.
    ASSERT_TRUE(logged("Velmo 0.3.2 initializing."));
    {
        std::lock_guard lock(logMutex);
        for (const std::string& line : log) {
            // Only this line is compared whole: it is written at the very start, when the clock
            // reads 0.00, while later lines carry times that differ from run to run.
            if (line.find("Velmo 0.3.2 initializing.") == std::string::npos) continue;
            EXPECT_EQ(line, "(t:0.00)Velmo 0.3.2 initializing.");
        }
    }
    EXPECT_TRUE(logged("RemoteConfig received"));
    EXPECT_TRUE(logged("Written to disk: harbor.png"));
    EXPECT_TRUE(logged("Received: "));
}

// Every fault ends with the game running, the faulty entry dropped, the good one ready and nothing
// written outside the cache folder.
TEST_F(VelmoHandlerTest, NetworkAndListFaultsDropTheEntryAndWriteNothingOutsideTheCache) {
    FaultServer reset(FaultServer::Fault::ResetMidBody), silent(FaultServer::Fault::NeverAnswer),
        drip(FaultServer::Fault::SlowDrip), truncated(FaultServer::Fault::Truncated),
        endless(FaultServer::Fault::Endless);
    TempFolder outside{"cross-outside"};
    TempFolder::write(outside / "precious.png", "not yours");
    // If this file existed beforehand, the check after each case could not tell whether the client
    // wrote it.
    ASSERT_FALSE(std::filesystem::exists("/etc/x"));
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;  // of the entry "bad"
        Names cacheAfter;
    };
    // Seven cases spoil the transfer or what it delivers, one uses another scheme and four give a
    // bad file name. The long name has 204 characters, over the limit of 128. The good entry
    // follows the bad one in the list, so it also shows that a failure does not stop the entries
    // after it.
    const Case cases[] = {
        {"connection refused",
         [](json& e) { e["sourceMediaAndroid"] = FaultServer::refusedUrl(); },
         {"good.png"}},
        {"reset mid-body", [&](json& e) { e["sourceMediaAndroid"] = reset.url(); }, {"good.png"}},
        {"never answers", [&](json& e) { e["sourceMediaAndroid"] = silent.url(); }, {"good.png"}},
        {"slow drip", [&](json& e) { e["sourceMediaAndroid"] = drip.url(); }, {"good.png"}},
        {"truncated body", [&](json& e) { e["sourceMediaAndroid"] = truncated.url(); }, {"good.png"}},
        {"body over the cap", [&](json& e) { e["sourceMediaAndroid"] = endless.url(); }, {"good.png"}},
        {"not a picture", [&](json& e) { e["sourceMediaAndroid"] = server.url("/page.html"); }, {"good.png"}},
        {"not http", [](json& e) { e["sourceMediaAndroid"] = "file:///etc/passwd"; }, {"good.png"}},
        {"parent folder", [](json& e) { e["localFile"] = "../x.png"; }, {"good.png"}},
        {"absolute path", [](json& e) { e["localFile"] = "/etc/x"; }, {"good.png"}},
        {"control character", [](json& e) { e["localFile"] = "x\n.png"; }, {"good.png"}},
        {"too long", [](json& e) { e["localFile"] = std::string(200, 'a') + ".png"; }, {"good.png"}},
    };
    server.set("/page.html", {.body = "<html>a web page, not a picture</html>", .type = "text/html"});
    for (const Case& c : cases) {
        json bad = entry("bad");
        c.spoil(bad);
        serve({bad, entry("good")});
        // Each case begins without pictures or a stored list. Otherwise good.png could come from
        // the previous case's cache and its presence would prove nothing.
        std::filesystem::remove_all(cache());
        std::filesystem::remove(data / "remote_config.json");
        restart();
        VelmoHandler& h = client();
        // The explicit limit leaves room for the servers that never answer or only drip, which end
        // when the client's own download limits cut them off.
        ASSERT_TRUE(runUntil([&] { return h.IsReady(); }, 15)) << c.what;
        EXPECT_EQ(readyIds(), std::vector<std::string>{"good"}) << c.what;
        EXPECT_TRUE(readyEntry("good")->GetTexture()) << c.what;
        EXPECT_EQ(cacheFiles(), c.cacheAfter) << c.what;
        const Names written = data.files();
        // The paths are relative to the data folder. Finding the prefix at position 0 means the
        // file lies in the cache; beside it only three named files may appear.
        for (const std::string& file : written)
            EXPECT_TRUE(file.rfind("Velmo_AdCache/", 0) == 0 || file == "remote_config.json" ||
                        file == "prefs.json" || file == "analytics.jsonl")
                << c.what << " wrote " << file;
        EXPECT_FALSE(std::filesystem::exists("/etc/x")) << c.what;
        EXPECT_EQ(outside.files(), Names{"precious.png"}) << c.what;
    }
    // The log is kept across restart(), so lines written by earlier cases can still be found after
    // the loop.
    EXPECT_TRUE(logged("its localFile \"../x.png\" is not a plain file name"));
    EXPECT_TRUE(logged("is not a picture"));
}

TEST_F(VelmoHandlerTest, ALinkPlantedInTheCacheIsReplacedNeverFollowed) {
    TempFolder outside{"cross-outside"};
    TempFolder::write(outside / "precious.png", "not yours");
    std::filesystem::create_directories(cache());
    // One link carries a name the list uses and must give way to the download; the other is named
    // by no entry and must be swept. Following either would reach the file outside.
    std::filesystem::create_symlink(outside / "precious.png", cache() / "harbor.png");
    std::filesystem::create_symlink(outside / "precious.png", cache() / "unnamed.png");
    serve({entry("harbor")});
    VelmoHandler& h = client();
    ASSERT_TRUE(runUntil([&] { return h.IsReady(); }));
    EXPECT_EQ(readyIds(), std::vector<std::string>{"harbor"});
    // The link's target holds plain text, so a texture here can only come from the downloaded
    // picture.
    EXPECT_TRUE(readyEntry("harbor")->GetTexture());
    EXPECT_FALSE(std::filesystem::is_symlink(cache() / "harbor.png")) << "the download replaced the link";
    EXPECT_EQ(cacheFiles(), Names{"harbor.png"}) << "the unnamed link was swept";
    EXPECT_EQ(TempFolder::read(outside / "precious.png"), "not yours");
    EXPECT_TRUE(logged("is a symbolic link; not followed"));
}

TEST_F(VelmoHandlerTest, ACacheFolderThatIsALinkIsNotUsed) {
    TempFolder outside{"cross-outside"};
    // Here the folder itself leads outside, so any picture stored under a harmless name would
    // still land there. The client gives up the entry but becomes ready with an empty list.
    std::filesystem::create_symlink(outside.path(), cache());
    serve({entry("harbor")});
    VelmoHandler& h = client();
    ASSERT_TRUE(runUntil([&] { return h.IsReady(); }));
    EXPECT_TRUE(h.AdList().empty());
    EXPECT_TRUE(outside.files().empty());
    EXPECT_TRUE(logged("is not a plain folder (a symbolic link)"));
}

TEST_F(VelmoHandlerTest, AListThatIsNotAListNeverMakesTheClientReady) {
    // The list travels as JSON text inside the "ads" string. The byte 0xff, which cannot occur in
    // UTF-8, sits within an id.
    const std::string notUtf8 = "{\"ads\": \"{\\\"ads\\\": [{\\\"adId\\\": \\\"\xff\\\"}]}\"}";
    for (const std::string& text : {std::string(R"({"ads": {"adId": "x"}})"), std::string("[1, 2]"),
                                    std::string("not json"), std::string(""), notUtf8}) {
        if (text == notUtf8)
            server.set("/config", {.body = text});  // the whole answer: the service refuses it
        else
            serveConfig(text);
        std::filesystem::remove(data / "remote_config.json");
        restart();
        VelmoHandler& h = client();
        // Nothing signals that a client will stay unready, so the test runs a fixed 60 frames. The
        // 2 ms pauses add up to at least 120 ms of real time for the answer to arrive and be
        // handled.
        for (int i = 0; i < 60; ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_FALSE(h.IsReady()) << text;
        EXPECT_TRUE(h.AdList().empty()) << text;
        EXPECT_TRUE(cacheFiles().empty()) << text;
    }
}

TEST_F(VelmoHandlerTest, WithoutTheServiceTheClientStaysUnreadyAndAskedTwiceStartsOnce) {
    serve({entry("harbor")});
    VelmoHandler& h = client();
    // client() has already started it, so this second call only logs a line; the single hit on
    // /config confirms that no second fetch follows.
    h.Initialize();
    ASSERT_TRUE(runUntil([&] { return h.IsReady(); }));
    EXPECT_EQ(server.hits("/config"), 1);
    EXPECT_TRUE(logged("Velmo is already initialized!"));
    EXPECT_EQ(readyIds(), std::vector<std::string>{"harbor"});

    server.remove("/config");
    // The list stored by the first half goes as well, so the new client finds it neither on the
    // server nor on disk.
    std::filesystem::remove(data / "remote_config.json");
    restart();
    VelmoHandler& offline = client();
    for (int i = 0; i < 60; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(offline.IsReady());
    EXPECT_TRUE(logged("RemoteConfig fetch failed"));
}

// While the server holds a picture back, frames go on: nothing in a frame waits for the network.
TEST_F(VelmoHandlerTest, FramesGoOnWhileTheServerHoldsAPictureBack) {
    serve({entry("harbor")});
    server.set("/media/harbor.png", {.body = png(8, 4), .gated = true});
    VelmoHandler& h = client();
    // Gives the download 30 seconds in all, so that the held answer does not run into the time
    // limit and get the entry dropped before the server opens.
    h.downloadLimits.totalSeconds = 30;
    // The frames below only count once the request has reached the server; before that there would
    // be no download in progress to wait for.
    ASSERT_TRUE(runUntil([&] { return server.hits("/media/harbor.png") == 1; }));
    for (int i = 0; i < 120; ++i) frame();
    EXPECT_FALSE(server.answeredGated()) << "a frame waited for the held answer";
    EXPECT_FALSE(h.IsReady());
    server.open();
    ASSERT_TRUE(runUntil([&] { return h.IsReady(); }));
    EXPECT_EQ(readyIds(), std::vector<std::string>{"harbor"});
}

TEST(VelmoHandlerNames, OnlyPlainFileNamesBecomeCacheFiles) {
    for (const char* good : {"harbor.png", "a", "Sky Courier 2.jpg", "x.y.z", "élan.png"})
        EXPECT_TRUE(VelmoHandler::IsPlainFileName(good)) << good;
    // Two dots are refused even without a slash, as in "..png" and "x..", while single dots inside
    // a name such as "x.y.z" pass. Both kinds of slash and control characters, 0x7f among them,
    // are refused as well.
    for (const char* bad : {"", ".", "..", "../x.png", "/etc/x", "a/b.png", "a\\b.png", "..png", "x..",
                            "a\tb", "a\x7f", "a\nb"})
        EXPECT_FALSE(VelmoHandler::IsPlainFileName(bad)) << bad;
    // The longest accepted name has 128 characters; one more is refused.
    EXPECT_TRUE(VelmoHandler::IsPlainFileName(std::string(128, 'a')));
    EXPECT_FALSE(VelmoHandler::IsPlainFileName(std::string(129, 'a')));
}

}  // namespace
