/*
 * Checks how a resource path without extension becomes a clip, using real files in two temporary
 * roots. `resolve` only picks the file, while `get` also decodes and caches it and reports
 * failures as text. The files differ in length or channel count, so the loaded clip itself shows
 * which candidate won.
 */
#include "engine/sound/ClipLibrary.h"

#include <gtest/gtest.h>

#include "tests/engine/sound/WavBytes.h"

using namespace audiotest;

namespace {

// Two roots like the checked-in and the generated assets.
class ClipLibraryTest : public testing::Test {
protected:
    ClipLibraryTest() {
        const auto ogg = readFile(testAssets() / "audio/tone_stereo.ogg");
        writeFile(first() / "sounds/both.wav", sineWav(0.1));
        writeFile(first() / "sounds/both.ogg", ogg);  // .ogg wins inside a root
        writeFile(first() / "sounds/shadow.wav", sineWav(0.2));
        writeFile(second() / "sounds/shadow.wav", sineWav(0.3));  // hidden by the first root
        writeFile(second() / "music/menu1.wav", sineWav(0.4));
        // A RIFF header with no chunks after it: the path resolves, but decoding fails.
        writeFile(second() / "sounds/broken.wav", {'R', 'I', 'F', 'F', 1, 0, 0, 0, 'W', 'A', 'V', 'E'});
    }
    std::filesystem::path first() const { return dir_.path / "source"; }
    std::filesystem::path second() const { return dir_.path / "generated"; }

    // Declared before `library_`, whose initializer calls `first()` and `second()` and so needs
    // the folder path.
    TempDir dir_{"library"};
    eng::ClipLibrary library_{{first(), second()}};
};

TEST_F(ClipLibraryTest, ResolvesOggBeforeWavAndEarlierRootsFirst) {
    EXPECT_EQ(library_.resolve("sounds/both"), first() / "sounds/both.ogg");
    EXPECT_EQ(library_.resolve("sounds/shadow"), first() / "sounds/shadow.wav");
    EXPECT_EQ(library_.resolve("music/menu1"), second() / "music/menu1.wav");
    EXPECT_TRUE(library_.resolve("sounds/none").empty());

    std::string error;
    const auto shadow = library_.get("sounds/shadow", &error);
    ASSERT_TRUE(shadow) << error;
    // 0.2 s is the copy in the first root; the hidden one would give 0.3 s.
    EXPECT_NEAR(shadow->length(), 0.2, 1e-3);
    EXPECT_EQ(shadow->name(), "sounds/shadow");
    const auto both = library_.get("sounds/both", &error);
    ASSERT_TRUE(both) << error;
    EXPECT_EQ(both->channels(), 2);  // the Ogg one
}

TEST_F(ClipLibraryTest, CachesLoadedClipsUntilCleared) {
    const auto a = library_.get("music/menu1");
    ASSERT_TRUE(a);
    EXPECT_TRUE(library_.isCached("music/menu1"));
    // Compares pointers: the second call must hand out the same clip object, not an equal one
    // decoded again.
    EXPECT_EQ(library_.get("music/menu1"), a);

    std::filesystem::remove(second() / "music/menu1.wav");
    EXPECT_EQ(library_.get("music/menu1"), a);  // served from the cache
    library_.clear();
    EXPECT_FALSE(library_.isCached("music/menu1"));
    // With the cache empty the library has to go back to the disk, where the file is now gone.
    EXPECT_FALSE(library_.get("music/menu1"));
    EXPECT_NEAR(a->length(), 0.4, 1e-3);  // a clip still held outlives the cache
}

TEST_F(ClipLibraryTest, MissingBrokenAndMalformedPathsSayWhich) {
    std::string error;
    EXPECT_FALSE(library_.get("sounds/horn", &error));
    EXPECT_NE(error.find("'sounds/horn' not found"), std::string::npos) << error;
    EXPECT_NE(error.find(second().string()), std::string::npos) << error;  // names where it looked
    EXPECT_FALSE(library_.isCached("sounds/horn"));

    EXPECT_FALSE(library_.get("sounds/broken", &error));
    EXPECT_NE(error.find("'sounds/broken'"), std::string::npos) << error;
    EXPECT_NE(error.find("no fmt chunk"), std::string::npos) << error;

    EXPECT_FALSE(library_.get("sounds/none"));  // the error text is optional

    // Some of these would reach a real file if merely joined to a root: `../source/sounds/both`
    // climbs from the second root into the first. They must be refused by their form, before any
    // lookup.
    for (const char* bad :
         {"", "/sounds/both", "sounds/", "../source/sounds/both", "sounds/../sounds/both", "sounds//both",
          "sounds/both.ogg", "sounds\\both", "./sounds/both", "sounds/.hidden"}) {
        EXPECT_FALSE(eng::ClipLibrary::isValidResourcePath(bad)) << bad;
        EXPECT_TRUE(library_.resolve(bad).empty()) << bad;
        // Cleared for each path so that a message left from the one before cannot satisfy the
        // check.
        error.clear();
        EXPECT_FALSE(library_.get(bad, &error)) << bad;
        EXPECT_NE(error.find("malformed"), std::string::npos) << bad << ": " << error;
    }
    for (const char* good : {"music/1", "sounds/hit_3", "a-b/c d"})
        EXPECT_TRUE(eng::ClipLibrary::isValidResourcePath(good)) << good;
}

}  // namespace
