/*
 * Checks that analytics events are written as one JSON object per line and, when a collector
 * address is set, also posted there in batches. Logging hands events over and returns; the file is
 * read after a flush or once the object is gone, while sending goes on in the background and is
 * watched through the sent and dropped counts. The on/off choice lives in the preference store,
 * which outlasts the analytics objects built on it.
 */
#include "engine/platform/JsonLinesAnalytics.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "engine/net/CurlHttpClient.h"
#include "engine/net/MainThreadQueue.h"
#include "engine/platform/PreferenceStore.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing_support::FaultServer;
using testing_support::LoopbackServer;
using testing_support::TempFolder;

class JsonLinesAnalyticsTest : public ::testing::Test {
protected:
    // Small limits make rollover and batching happen within a few events. The fixed clock gives
    // each event the same time, 2023-11-14T22:13:20Z, so whole lines can be compared.
    eng::JsonLinesAnalytics::Settings settings(std::string collector = "") {
        return {.file = folder / "analytics.jsonl",
                .maxFileBytes = 4096,
                .collectorUrl = std::move(collector),
                .batchSize = 3,
                .sendEvery = 100ms,
                .maxQueued = 50,
                .clock = [] { return int64_t{1'700'000'000}; }};
    }
    // json::parse throws on a malformed line, so a torn or half-written line fails the test that
    // reads it.
    std::vector<json> lines(const std::string& name = "analytics.jsonl") const {
        std::vector<json> out;
        std::istringstream in(TempFolder::read(folder / name));
        for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
        return out;
    }
    // Polls every 5 ms for up to 10 s. The last check after the loop catches a condition that came
    // true during the final sleep.
    static bool eventually(const std::function<bool()>& condition) {
        for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
            if (condition()) return true;
            std::this_thread::sleep_for(5ms);
        }
        return condition();
    }

    // The analytics objects are locals of the tests, so they are destroyed before the store and
    // client they point to.
    TempFolder folder{"analytics"};
    eng::PreferenceStore prefs{folder / "prefs.json"};
    eng::MainThreadQueue mainThread;
    eng::CurlHttpClient http{mainThread, {}};
};

TEST_F(JsonLinesAnalyticsTest, EventsBecomeJsonLinesWithTheirTextParameters) {
    eng::JsonLinesAnalytics analytics(settings(), &http, &prefs);
    analytics.logEvent("display_cross", {{"game", "com.brevant.vorlana"}, {"adId", "harbor_main"}});
    analytics.logEvent("Velmo_init");
    // Outside input reaches parameters: names are cleaned, long and broken texts kept as valid UTF-8.
    analytics.logEvent("bad name!\n",
                       {{"k\"ey", std::string(300, 'a')}, {"utf", "\xff\xfe"}, {"", "dropped"}});
    // Cleaning leaves no character of this name, so the event is discarded: four calls give three
    // lines.
    analytics.logEvent("!!!");
    analytics.flush();
    const std::vector<json> got = lines();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], json::parse(R"({"time":"2023-11-14T22:13:20Z","event":"display_cross",
                                     "params":{"game":"com.brevant.vorlana","adId":"harbor_main"}})"));
    EXPECT_EQ(got[1]["event"], "Velmo_init");
    EXPECT_EQ(got[1]["params"], json::object());
    EXPECT_EQ(got[2]["event"], "badname");
    // The quote is stripped from the name k"ey, and its 300 characters of text are cut to 100.
    EXPECT_EQ(got[2]["params"]["key"].get<std::string>().size(), 100u);
    EXPECT_TRUE(got[2]["params"].contains("utf"));
    // Three parameters went in; the one with an empty name is gone.
    EXPECT_EQ(got[2]["params"].size(), 2u);
}

TEST_F(JsonLinesAnalyticsTest, TheFileStaysBoundedAndTheOlderPartIsKeptOnce) {
    eng::JsonLinesAnalytics analytics(settings(), &http, &prefs);
    // A line takes about 76 bytes, so 200 events make roughly 15 kB against 8 kB in two full
    // files. The file therefore rolls over more than once and the oldest events are lost.
    for (int i = 0; i < 200; ++i) analytics.logEvent("display_cross", {{"n", std::to_string(i)}});
    analytics.flush();
    EXPECT_LE(std::filesystem::file_size(folder / "analytics.jsonl"), 4096u);
    EXPECT_LE(std::filesystem::file_size(folder / "analytics.jsonl.1"), 4096u);
    EXPECT_EQ(lines().back()["params"]["n"], "199");
    EXPECT_EQ(folder.files(), (std::set<std::string>{"analytics.jsonl", "analytics.jsonl.1"}));
    // Both files together hold the newest events, in order.
    const std::vector<json> older = lines("analytics.jsonl.1"), newer = lines();
    // The last number in the older file and the first in the newer one must be neighbours, which
    // shows that no event is lost or doubled at the switch.
    EXPECT_EQ(std::stoi(older.back()["params"]["n"].get<std::string>()) + 1,
              std::stoi(newer.front()["params"]["n"].get<std::string>()));
}

TEST_F(JsonLinesAnalyticsTest, SwitchedOffNothingIsWrittenOrSentAndTheChoiceIsStored) {
    LoopbackServer collector;
    collector.set("/collect", {.status = 204});
    {
        eng::JsonLinesAnalytics analytics(settings(collector.url("/collect")), &http, &prefs);
        EXPECT_TRUE(analytics.enabled());
        analytics.setEnabled(false);
        for (int i = 0; i < 10; ++i) analytics.logEvent("display_cross");
        analytics.flush();
        std::this_thread::sleep_for(250ms);  // past the send interval
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "analytics.jsonl"));
    EXPECT_EQ(collector.totalHits(), 0);
    EXPECT_EQ(prefs.getString(eng::JsonLinesAnalytics::ENABLED_KEY), "False");

    // The first object is gone by now, so the choice can reach this one only through the
    // preference store.
    eng::JsonLinesAnalytics restarted(settings(collector.url("/collect")), &http, &prefs);
    EXPECT_FALSE(restarted.enabled()) << "the choice holds after a restart";
    restarted.setEnabled(true);
    restarted.logEvent("cross_clicked");
    restarted.flush();
    // The ten events logged while switched off are not written later; the file holds just the new
    // one.
    EXPECT_EQ(lines().size(), 1u);
}

TEST_F(JsonLinesAnalyticsTest, EventsGoToTheCollectorInBatches) {
    LoopbackServer collector;
    collector.set("/collect", {.status = 204});
    eng::JsonLinesAnalytics analytics(settings(collector.url("/collect")), &http, &prefs);
    // With batches of 3, seven events need at least three requests. The seventh cannot fill a
    // batch and has to leave on the 100 ms timer. The timer may also send smaller batches earlier,
    // so the test checks the upper size and the overall order, not the number of requests.
    for (int i = 0; i < 7; ++i) analytics.logEvent("display_cross", {{"n", std::to_string(i)}});
    ASSERT_TRUE(eventually([&] { return analytics.sent() == 7; })) << "sent " << analytics.sent();
    std::vector<std::string> n;
    for (const std::string& body : collector.posted("/collect")) {
        const json batch = json::parse(body);
        EXPECT_LE(batch["events"].size(), 3u);
        for (const json& e : batch["events"]) n.push_back(e["params"]["n"]);
    }
    EXPECT_EQ(n, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(analytics.dropped(), 0u);
}

TEST_F(JsonLinesAnalyticsTest, OfflineBatchesAreDroppedWithoutHoldingTheGameUp) {
    FaultServer silent(FaultServer::Fault::NeverAnswer);
    // The first address fails at once, while the second accepts the request and stays silent until
    // the time limit ends it.
    for (const std::string& url : {FaultServer::refusedUrl(), silent.url("/collect")}) {
        auto s = settings(url);
        // Two batches of 3, each given up after 0.3 s, fit easily into the 10 s that eventually
        // allows.
        s.limits.totalSeconds = 0.3;
        eng::JsonLinesAnalytics analytics(s, &http, &prefs);
        const auto began = std::chrono::steady_clock::now();
        for (int i = 0; i < 6; ++i) analytics.logEvent("display_cross");
        // The 50 ms bound lies well below the 0.3 s limit, so a logEvent that waited for the
        // silent server would exceed it.
        EXPECT_LT(std::chrono::steady_clock::now() - began, 50ms) << "logging waited on the network";
        ASSERT_TRUE(eventually([&] { return analytics.dropped() == 6; }))
            << url << ": dropped " << analytics.dropped();
        EXPECT_EQ(analytics.sent(), 0u);
    }
    // Both rounds append to the same file, 6 + 6 = 12 lines. No flush is called, so each object
    // must have written its lines by the time it is destroyed.
    EXPECT_EQ(lines().size(), 12u) << "the file keeps what could not be sent";
}

}  // namespace
