/*
 * Checks how a folder of JSON language tables becomes texts, using real files in a fresh temporary
 * directory for each test. The fixture writes the tables and collects log lines above the Info
 * level, so a test can count how often a problem was reported as well as look at the text that
 * came back. A test changes the files first, then calls loadFolder, then picks a language and asks
 * for keys.
 */
#include "engine/ui/Localization.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so it needs this writable string, which
        // afterwards holds the real directory name.
        std::string pattern = (fs::temp_directory_path() / "l10n-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // The sink keeps a pointer to this fixture, so it must be removed again before the fixture
        // is destroyed.
        setLogSink([this](LogLevel level, std::string_view line) {
            if (level != LogLevel::Info) logged_.emplace_back(line);
        });
        write("English", R"({"a": "A in English", "b": "B in English"})");
        write("French", R"({"a": "A en français"})");
        write("Broken", R"({"a": )");
        write("Mixed", R"({"a": 5, "b": "B mixed"})");
        std::ofstream(dir_ / "notes.txt") << "not a table";
    }
    void TearDown() override {
        setLogSink({});
        std::error_code ec;
        // With an error_code, a failed clean-up does not throw out of TearDown.
        fs::remove_all(dir_, ec);
    }
    void write(const std::string& language, const std::string& text) {
        std::ofstream(dir_ / (language + ".json")) << text;
    }
    // Counts lines, not occurrences: a line holding the word twice still adds one, because each
    // comparison gives 0 or 1.
    int linesContaining(std::string_view word) const {
        int n = 0;
        for (const auto& line : logged_) n += line.find(word) != std::string::npos;
        return n;
    }

    fs::path dir_;
    std::vector<std::string> logged_;
    Localization l10n;
};

TEST_F(LocalizationTest, TextsComeFromTheCurrentTableAndFallBackToEnglishOnce) {
    ASSERT_TRUE(l10n.loadFolder(dir_));
    EXPECT_EQ(l10n.language(), "English");
    EXPECT_EQ(l10n.text("a"), "A in English");

    l10n.setLanguage("French");
    EXPECT_EQ(l10n.language(), "French");
    EXPECT_EQ(l10n.text("a"), "A en français");
    EXPECT_EQ(l10n.text("b"), "B in English");
    EXPECT_EQ(l10n.text("b"), "B in English");
    // The quotes are part of the search, so a stray letter b in another message does not count.
    // Two lookups of the missing key leave one line.
    EXPECT_EQ(linesContaining("\"b\""), 1);

    EXPECT_EQ(l10n.text("nowhere"), "nowhere");
    EXPECT_EQ(l10n.text("nowhere"), "nowhere");
    EXPECT_EQ(linesContaining("\"nowhere\""), 1);
}

TEST_F(LocalizationTest, AnUnknownLanguageGivesEnglish) {
    ASSERT_TRUE(l10n.loadFolder(dir_));
    l10n.setLanguage("French");
    // French is set first, so the first pass has to change the language back. "english" differs
    // only in case, and "Broken" has a file but no usable table.
    for (const char* name : {"Klingon", "", "english", "Broken"}) {
        l10n.setLanguage(name);
        EXPECT_EQ(l10n.language(), "English") << name;
        EXPECT_EQ(l10n.text("a"), "A in English");
    }
    EXPECT_TRUE(linesContaining("Klingon"));
}

TEST_F(LocalizationTest, BadTablesAndEntriesAreSkippedAndLogged) {
    write("Deep", R"({"a": {"b": {"c": "too deep for a table"}}})");
    // The value alone is as long as the limit, so the nine characters of JSON around it push the
    // file over.
    write("Huge", R"({"a": ")" + std::string(Localization::kMaxTableBytes, 'x') + "\"}");
    ASSERT_TRUE(l10n.loadFolder(dir_));
    EXPECT_EQ(l10n.languages(), (std::vector<std::string>{"English", "French", "Mixed"}));
    ASSERT_NE(l10n.table("Mixed"), nullptr);
    // The number under "a" costs only that entry; the rest of the table stays usable.
    EXPECT_EQ(*l10n.table("Mixed"), (Localization::Table{{"b", "B mixed"}}));
    EXPECT_TRUE(linesContaining("Broken.json"));
    EXPECT_TRUE(linesContaining("\"a\" is not text"));
    EXPECT_TRUE(
        linesContaining("Deep.json is not a JSON object of texts (a.b: nested deeper than 2 levels)"));
    EXPECT_TRUE(linesContaining("Huge.json: larger than"));
}

TEST_F(LocalizationTest, WithoutAnEnglishTableKeysShowAsThemselves) {
    fs::remove(dir_ / "English.json");
    // A false result does not mean that nothing was loaded: French still works, and only the
    // fallback is gone. The missing folder below does drop the earlier tables.
    EXPECT_FALSE(l10n.loadFolder(dir_));
    l10n.setLanguage("French");
    EXPECT_EQ(l10n.text("a"), "A en français");
    EXPECT_EQ(l10n.text("b"), "b");
    EXPECT_FALSE(l10n.loadFolder(dir_ / "missing"));
    EXPECT_FALSE(l10n.loaded());
    EXPECT_EQ(l10n.text("a"), "a");
}

TEST_F(LocalizationTest, TheStampChangesWithLanguageAndTables) {
    ASSERT_TRUE(l10n.loadFolder(dir_));
    uint64_t before = l10n.stamp();
    l10n.setLanguage("English");
    EXPECT_EQ(l10n.stamp(), before);
    l10n.setLanguage("French");
    EXPECT_NE(l10n.stamp(), before);
    before = l10n.stamp();
    ASSERT_TRUE(l10n.loadFolder(dir_));
    // Loading the same files again still gives a new stamp, so anyone comparing stamps looks its
    // texts up again.
    EXPECT_NE(l10n.stamp(), before);
    EXPECT_EQ(l10n.language(), "French");  // kept when the new tables have it
}

}  // namespace
}  // namespace eng
