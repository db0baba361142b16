/*
 * Checks the loading of the product's JSON settings from three sides: the shipped asset holds the
 * expected values, environment variables override the service addresses, and broken documents are
 * refused with a message naming the member at fault. The fixture gives each test a temporary
 * folder of its own, where write() puts a single product.json, so a table of cases can feed one
 * document after another to ProductConfig::load. A failed load gives a result that tests as false
 * and leaves its reason in the error string passed in.
 */
#include "core/ProductConfig.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/scene/Assets.h"

namespace {

namespace fs = std::filesystem;

class ProductConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable string, and dir_
        // can be set only after the call has filled in the real name.
        std::string pattern = (fs::temp_directory_path() / "product-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // With an error_code, remove_all reports a file system failure there instead of throwing
        // out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path write(const std::string& text) {
        fs::path file = dir_ / "product.json";
        // The unnamed stream is closed at the end of this statement, so the text is on disk before
        // the caller loads the file. Opening it again truncates, so nothing of a longer earlier
        // case remains.
        std::ofstream(file) << text;
        return file;
    }
    fs::path dir_;
};

TEST_F(ProductConfigTest, TheShippedFileNamesTheGameVorlana) {
    auto file = eng::Assets::find("config/product.json");
    ASSERT_TRUE(file);
    std::string error;
    auto c = ProductConfig::load(*file, error);
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->name, "Vorlana");
    EXPECT_EQ(c->dataFolder, "vorlana");
    EXPECT_NE(c->storeLink.find(c->packageId), std::string::npos) << "the store link names the package";
    EXPECT_FALSE(c->rewardedVideoAdUnitId.empty());
    EXPECT_FALSE(c->leaderboardId.empty());
    for (const std::string& id : c->achievementIds) EXPECT_FALSE(id.empty());
    // Offline unless pointed at a service; the maker's seven games have their store pages.
    EXPECT_EQ(c->remoteConfigUrl, "");
    EXPECT_EQ(c->collectorUrl, "");
    EXPECT_EQ(c->makerGames.size(), 7u);
}

TEST_F(ProductConfigTest, TheServiceAddressesComeFromTheEnvironmentWhenSet) {
    ProductConfig c;
    c.remoteConfigUrl = "https://configured";
    ::unsetenv("VORLANA_REMOTE_CONFIG_URL");
    ::setenv("VORLANA_COLLECTOR_URL", "http://127.0.0.1:9/collect", 1);
    // A variable that is not set leaves the configured address alone, while one that is set
    // replaces it. The environment belongs to the whole process, so the variable is removed again
    // at the end.
    c.applyEnvironment();
    EXPECT_EQ(c.remoteConfigUrl, "https://configured");
    EXPECT_EQ(c.collectorUrl, "http://127.0.0.1:9/collect");
    ::unsetenv("VORLANA_COLLECTOR_URL");
}

TEST_F(ProductConfigTest, BadFilesNameTheMemberThatIsWrong) {
    // These ten members are enough for a load. They stand without braces or a trailing comma, so a
    // case can append a member that starts with a comma. Where the appended member repeats a key,
    // as with a second "name", the case relies on the later value being the one checked.
    const std::string good =
        R"("name":"G","dataFolder":"g","packageId":"a.b","storeLink":"s","supportEmail":"e@x.y",)"
        R"("termsUrl":"t","privacyUrl":"p","facebookUrl":"f","twitterUrl":"w","moreGamesUrl":"m")";
    struct Case {
        std::string text;
        std::string expected;
    };
    // The fourth case drops the name: the first comma of good is at index 10, so substr(11) starts
    // at "dataFolder". The thousand brackets are both unfinished and too deep, and the depth must
    // be what is reported. The last case is valid JSON followed by 2097152 spaces, so only the
    // size limit can refuse it.
    const Case cases[] = {
        {"not json", "is not valid JSON"},
        {"[]", "product: expected an object"},
        {R"({"save":{}})", "product: expected an object"},
        {"{\"product\":{" + good.substr(good.find(",") + 1) + "}}", "product.name: expected text"},
        {R"({"product":{"name":3}})", "product.name: expected text"},
        {"{\"product\":{" + good + R"(,"name":"a/b"}})", "product.name: expected a short printable name"},
        {"{\"product\":{" + good + R"(,"dataFolder":".."}})",
         "product.dataFolder: expected a plain folder name"},
        {"{\"product\":{" + good + R"(,"dataFolder":"a/../b"}})",
         "product.dataFolder: expected a plain folder name"},
        {"{\"product\":{" + good + R"(,"packageId":""}})", "product.packageId: expected a plain identifier"},
        // The support address becomes a mailto: address; the services' identifiers go into requests.
        {"{\"product\":{" + good + R"(,"supportEmail":"a@b.c?bcc=x@y.z"}})", "product.supportEmail"},
        {"{\"product\":{" + good + R"(,"supportEmail":"nobody"}})", "product.supportEmail"},
        {"{\"product\":{" + good + R"(,"supportEmail":"a b@c.d"}})", "product.supportEmail"},
        {"{\"product\":{" + good + R"(,"rewardedVideoAdUnitId":"a b"}})", "product.rewardedVideoAdUnitId"},
        {"{\"product\":{" + good + R"(,"leaderboardId":7}})", "product.leaderboardId"},
        {"{\"product\":{" + good + R"(,"achievementIds":["a","b"]}})",
         "product.achievementIds: expected a list of 5"},
        {"{\"product\":{" + good + R"(,"achievementIds":["a","b","c","d",""]}})",
         "product.achievementIds[4]"},
        {"{\"product\":{" + good + R"(,"videoFill":"sometimes"}})", "product.videoFill"},
        {"{\"product\":{" + good + R"(,"gameServicesOffline":"yes"}})", "product.gameServicesOffline"},
        {"{\"product\":{" + good + R"(,"remoteConfigUrl":3}})", "product.remoteConfigUrl: expected text"},
        {"{\"product\":{" + good + R"(,"collectorUrl":[]}})", "product.collectorUrl: expected text"},
        {"{\"product\":{" + good + R"(,"makerGames":"x"}})", "product.makerGames: expected a list"},
        {"{\"product\":{" + good + R"(,"makerGames":[1]}})", "product.makerGames: expected a list"},
        {R"({"product":{"name":)" + std::string(1000, '['), "nested deeper than 16 levels"},
        {"{\"product\":{" + good + "}}" + std::string(2 << 20, ' '), "larger than 1048576 bytes"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Each case must be refused, give its own reason and name the file, so that a message is
        // useful without knowing what was being loaded.
        EXPECT_FALSE(ProductConfig::load(write(c.text), error)) << c.text;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " gave: " << error;
        EXPECT_NE(error.find("product.json"), std::string::npos) << error;
    }
    std::string error;
    auto minimal = ProductConfig::load(write("{\"product\":{" + good + "}}"), error);
    ASSERT_TRUE(minimal) << error;
    // Without the services' members: no identifiers, videos always fill, the services online.
    EXPECT_TRUE(minimal->rewardedVideoAdUnitId.empty());
    EXPECT_EQ(minimal->videoFill, "always");
    EXPECT_FALSE(minimal->gameServicesOffline);
    EXPECT_FALSE(ProductConfig::load(dir_ / "missing.json", error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
    // A folder exists but is no file, so it gets its own message rather than the one for a missing
    // file.
    EXPECT_FALSE(ProductConfig::load(dir_, error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
}

}  // namespace
