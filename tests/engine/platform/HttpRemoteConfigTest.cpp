/*
 * Runs the remote config over real HTTP against a loopback server and checks what it returns,
 * keeps on disk and refuses. Values pass through three stages: a fetch takes them from the server
 * or the kept file, activation makes them current, and getString reads the current ones. The
 * fixture's temporary folder, adjustable clock and HTTP client are shared by each config a test
 * builds, so a second config over the same folder behaves like the next start of the program.
 */
#include "engine/platform/HttpRemoteConfig.h"

#include <gtest/gtest.h>

#include <future>
#include <nlohmann/json.hpp>

#include "engine/net/CurlHttpClient.h"
#include "engine/net/MainThreadQueue.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

namespace {

using namespace std::chrono_literals;
using testing_support::LoopbackServer;
using testing_support::TempFolder;

class HttpRemoteConfigTest : public ::testing::Test {
protected:
    // The clock lambda reads the fixture's now at each call, so a test can move time for a config
    // that already exists. The body cap of 4096 bytes is what the oversized answer below runs
    // into.
    std::unique_ptr<eng::HttpRemoteConfig> make(const std::string& url) {
        return std::make_unique<eng::HttpRemoteConfig>(
            http, eng::HttpRemoteConfig::Settings{
                      .url = url,
                      .cacheFile = folder / "remote_config.json",
                      .limits = {.connectSeconds = 1, .totalSeconds = 2, .maxBodyBytes = 4096},
                      .clock = [this] { return now; }});
    }
    // Turns the callback into a blocking call through a promise. The 10 s wait leaves ample room
    // above the 2 s request limit. Nothing here drains mainThread, so the callback has to arrive
    // without it.
    static eng::RemoteFetchResult fetch(eng::RemoteConfig& config, std::chrono::seconds maxAge) {
        std::promise<eng::RemoteFetchResult> done;
        auto answer = done.get_future();
        config.fetch(maxAge, [&done](eng::RemoteFetchResult r) { done.set_value(std::move(r)); });
        EXPECT_EQ(answer.wait_for(10s), std::future_status::ready);
        return answer.get();
    }
    static eng::DependencyStatus check(eng::RemoteConfig& config) {
        std::promise<eng::DependencyStatus> done;
        auto answer = done.get_future();
        config.checkDependencies([&done](eng::DependencyStatus s) { done.set_value(s); });
        return answer.get();
    }

    // Declaration order matters: http is built on mainThread, so it must come after it and is
    // destroyed before it.
    TempFolder folder{"remote-config"};
    int64_t now = 1'700'000'000;
    LoopbackServer server;
    eng::MainThreadQueue mainThread;
    eng::CurlHttpClient http{mainThread, {}};
};

TEST_F(HttpRemoteConfigTest, FetchedValuesTakeEffectOnlyWhenActivatedAndAreKeptOnDisk) {
    // The value of "ads" is itself JSON text inside a JSON string. One level of escaping goes away
    // in parsing, so getString later gives {"ads":[]} as plain text.
    server.set("/config", {.body = R"({"ads": "{\"ads\":[]}", "other": "7"})", .type = "application/json"});
    auto config = make(server.url("/config"));
    EXPECT_EQ(check(*config), eng::DependencyStatus::Available);
    eng::RemoteFetchResult r = fetch(*config, 12h);
    ASSERT_TRUE(r.completed) << r.error;
    EXPECT_FALSE(r.fromCache);
    EXPECT_EQ(config->getString("ads"), "") << "not active before activation";
    EXPECT_TRUE(config->activateFetched());
    EXPECT_EQ(config->getString("ads"), R"({"ads":[]})");
    EXPECT_EQ(config->getString("other"), "7");
    EXPECT_EQ(config->getString("missing"), "");
    EXPECT_FALSE(config->activateFetched()) << "nothing new";

    // Reads the file directly, since the address and fetch time stored beside the values decide
    // whether a later fetch may reuse them.
    const nlohmann::json kept = nlohmann::json::parse(TempFolder::read(folder / "remote_config.json"));
    EXPECT_EQ(kept["url"], server.url("/config"));
    EXPECT_EQ(kept["fetchedAt"], now);
    EXPECT_EQ(kept["values"]["other"], "7");
    EXPECT_EQ(folder.files(), std::set<std::string>{"remote_config.json"}) << "no temporary file left";
}

TEST_F(HttpRemoteConfigTest, KeptValuesAreReusedWhileYoungerThanTheAllowedAgeAndOnlyForTheirAddress) {
    server.set("/config", {.body = R"({"v": "first"})"});
    ASSERT_TRUE(fetch(*make(server.url("/config")), 5h).completed);
    server.set("/config", {.body = R"({"v": "second"})"});
    struct Case {
        int64_t later;  // seconds after the first fetch
        bool fromCache;
        const char* value;
    };
    // The allowed age is 5 h = 18000 s and the bound is exclusive: at 17999 s the kept "first" is
    // still used, at exactly 18000 s the server is asked and gives "second".
    for (const Case& c :
         {Case{0, true, "first"}, Case{5 * 3600 - 1, true, "first"}, Case{5 * 3600, false, "second"}}) {
        now = 1'700'000'000 + c.later;
        // Fresh each time, as after a restart; the fetch above kept its values at the first time.
        TempFolder::write(folder / "remote_config.json",
                          R"({"version":1,"url":")" + server.url("/config") +
                              R"(","fetchedAt":1700000000,"values":{"v":"first"}})");
        auto config = make(server.url("/config"));
        // The hit counter runs on through the whole test, so each case compares against its value
        // just before the fetch.
        const int before = server.hits("/config");
        eng::RemoteFetchResult r = fetch(*config, 5h);
        ASSERT_TRUE(r.completed) << r.error;
        EXPECT_EQ(r.fromCache, c.fromCache) << c.later;
        EXPECT_EQ(server.hits("/config") - before, c.fromCache ? 0 : 1) << c.later;
        // Values from the kept file need activation just like downloaded ones.
        config->activateFetched();
        EXPECT_EQ(config->getString("v"), c.value) << c.later;
    }
    now = 1'700'000'000 - 60;  // the clock went back: kept values "from the future" are not trusted
    // With the clock 60 s before the first fetch the age is negative, which a bare "age below 5 h"
    // comparison would accept, so this case needs its own refusal.
    EXPECT_FALSE(fetch(*make(server.url("/config")), 5h).fromCache);
    server.set("/other", {.body = R"({"v": "other"})"});
    // The fetch just above ran at this same now, so age gives no reason to refuse its values; the
    // differing address has to.
    EXPECT_FALSE(fetch(*make(server.url("/other")), 5h).fromCache) << "values of another address";
}

TEST_F(HttpRemoteConfigTest, AnswersThatAreNoObjectOfTextsFailOrLoseTheirOddMembers) {
    struct Case {
        LoopbackServer::Answer answer;
        bool completed;
    };
    // The oversized body is 5000 spaces plus "{}", 5002 bytes against a cap of 4096. It would
    // parse as an empty object, so its size is the reason to fail. In the last case the number,
    // object and array members are left out while the text member survives, and the fetch still
    // completes.
    const Case cases[] = {
        {{.status = 404, .body = "{}"}, false},
        {{.status = 500, .body = "{}"}, false},
        {{.body = "not json"}, false},
        {{.body = R"(["a"])"}, false},
        {{.body = "\"text\""}, false},
        {{.body = std::string(5000, ' ') + "{}"}, false},  // over the cap
        {{.body = "{\"v\": \"\xff\xfe\"}"}, false},        // not UTF-8
        {{.body = R"({"v": "ok", "n": 3, "o": {"deep": [[[[1]]]]}, "a": [1]})"}, true},
    };
    for (const Case& c : cases) {
        server.set("/config", c.answer);
        auto config = make(server.url("/config"));
        // A maximum age of 0 s rules out the kept file, because even an age of 0 is not below it.
        eng::RemoteFetchResult r = fetch(*config, 0s);
        EXPECT_EQ(r.completed, c.completed) << c.answer.body;
        if (!r.completed) {
            EXPECT_FALSE(r.error.empty());
        }
        config->activateFetched();
        if (c.completed) {
            EXPECT_EQ(config->getString("v"), "ok");
            EXPECT_EQ(config->getString("n"), "");
            EXPECT_EQ(config->getString("o"), "");
        }
    }
}

TEST_F(HttpRemoteConfigTest, WithoutAnAddressOrNetworkTheServiceIsUnavailable) {
    EXPECT_EQ(check(*make("")), eng::DependencyStatus::Unavailable);
    EXPECT_EQ(check(*make("file:///etc/passwd")), eng::DependencyStatus::Unavailable);
    // The loopback server is still running, so the client's switch alone makes the service
    // unavailable. The fetch must still call back with a failure, or the helper would wait in
    // vain.
    http.setAllowed(false);
    auto config = make(server.url("/config"));
    EXPECT_EQ(check(*config), eng::DependencyStatus::Unavailable);
    EXPECT_FALSE(fetch(*config, 1h).completed);
}

TEST_F(HttpRemoteConfigTest, AKeptFileThatIsBrokenOrALinkIsNotUsed) {
    server.set("/config", {.body = R"({"v": "fresh"})"});
    TempFolder elsewhere{"remote-config-target"};
    // This text has the right address and a fetch time equal to now, so its content would pass as
    // fresh. Only its being reached through a link speaks against it.
    const std::string keptText = R"({"version":1,"url":")" + server.url("/config") +
                                 R"(","fetchedAt":1700000000,"values":{"v":"planted"}})";
    TempFolder::write(elsewhere / "target.json", keptText);
    for (const char* kind : {"garbage", "wrong kinds", "link"}) {
        // The previous round's fetch left a usable file here, which would hide the next case and
        // make create_symlink fail. Removing a link leaves its target alone.
        std::filesystem::remove(folder / "remote_config.json");
        if (std::string(kind) == "link")
            std::filesystem::create_symlink(elsewhere / "target.json", folder / "remote_config.json");
        else
            TempFolder::write(
                folder / "remote_config.json",
                std::string(kind) == "garbage" ? "{{{" : R"({"url": 1, "fetchedAt": "x", "values": []})");
        auto config = make(server.url("/config"));
        eng::RemoteFetchResult r = fetch(*config, 12h);
        ASSERT_TRUE(r.completed) << kind;
        EXPECT_FALSE(r.fromCache) << kind;
        config->activateFetched();
        EXPECT_EQ(config->getString("v"), "fresh") << kind;
    }
    // The link is the last kind tried, so these checks see its outcome: saving replaced the link
    // with a regular file and left the target's text as it was.
    EXPECT_EQ(TempFolder::read(elsewhere / "target.json"), keptText) << "written through the link";
    EXPECT_FALSE(std::filesystem::is_symlink(folder / "remote_config.json"));
}

}  // namespace
