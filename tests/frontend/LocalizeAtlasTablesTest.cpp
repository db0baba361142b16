// The shipped localization tables: one per language the game offers, each complete.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/ui/Localization.h"

namespace {

// Table names in no particular order: ThereIsOneTablePerLanguage sorts a copy before comparing. A
// language added to the folder needs its name here too, or that test fails.
const char* const kLanguages[] = {"English", "Arabic",  "Dutch",
                                  "French",  "German",  "Hungarian",
                                  "Italian", "Polish",  "Brazilian_Portuguese",
                                  "Russian", "Spanish", "Swedish",
                                  "Turkish"};

class LocalizeAtlasTablesTest : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running, so the tests can dereference
    // english without a check of their own.
    void SetUp() override {
        ASSERT_TRUE(l10n.loadFolder(std::filesystem::path(GAME_SOURCE_ASSETS) / "localization"));
        english = l10n.table("English");
        ASSERT_NE(english, nullptr);
    }
    eng::Localization l10n;
    const eng::Localization::Table* english = nullptr;
};

TEST_F(LocalizeAtlasTablesTest, ThereIsOneTablePerLanguage) {
    std::vector<std::string> expected(std::begin(kLanguages), std::end(kLanguages));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(l10n.languages(), expected);
}

TEST_F(LocalizeAtlasTablesTest, EveryEnglishKeyHasATextInEveryTable) {
    for (const char* language : kLanguages) {
        const eng::Localization::Table* table = l10n.table(language);
        ASSERT_NE(table, nullptr) << language;
        for (const auto& [key, englishText] : *english) {
            auto it = table->find(key);
            // A missing key is reported and skipped, because there is no text to look at; the loop
            // goes on, so one run can list several gaps.
            if (it == table->end()) {
                ADD_FAILURE() << language << " has no " << key;
                continue;
            }
            EXPECT_FALSE(it->second.empty()) << language << " " << key;
            // Only the presence of a mark is compared, not its place or count: %1 twice in English
            // and once in German passes, while %2 in just one of them fails.
            for (const char* mark : {"%1", "%2", "%3", "%4"})
                EXPECT_EQ(englishText.find(mark) == std::string::npos,
                          it->second.find(mark) == std::string::npos)
                    << language << " " << key << " " << mark;
        }
        // Missing keys were reported above, so when there are none, a different size can only mean
        // extra keys.
        EXPECT_EQ(table->size(), english->size()) << language << " has keys English lacks";
    }
}

TEST_F(LocalizeAtlasTablesTest, TheLabelsTheGameAsksForByKeyExist) {
    for (const char* key : {"label_loading", "label_go", "label_reward", "label_vungle_no_reward",
                            "label_waiting", "label_mail_subject"})
        EXPECT_EQ(english->count(key), 1u) << key;
    EXPECT_NE(english->at("label_reward").find("%1"), std::string::npos);
}

}  // namespace
