#include "services/AndroidNativeShare.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "race/HUDManager.h"
#include "race/RaceScreenWorld.h"
#include "save/DateConversion.h"

namespace {

TEST(AndroidNativeShareName, IsTheLocalDateAndTimeToTheSecond) {
    struct Case {
        int y, mo, d, h, mi, s;
        const char* name;
    };
    for (const Case& c : {Case{2024, 3, 9, 7, 15, 2, "2024-03-09-071502.png"},
                          Case{1999, 12, 31, 23, 59, 59, "1999-12-31-235959.png"},
                          Case{2000, 2, 29, 0, 0, 0, "2000-02-29-000000.png"},
                          Case{1, 1, 1, 0, 0, 0, "0001-01-01-000000.png"}}) {
        auto date = DateTime::fromCivil(c.y, c.mo, c.d, c.h, c.mi, c.s, DateKind::Local);
        ASSERT_TRUE(date);
        EXPECT_EQ(AndroidNativeShare::screenshotFileName(*date), c.name);
    }
    // Within one second the name is the same: a second share replaces the first file.
    auto a = DateTime::fromCivil(2024, 3, 9, 7, 15, 2, DateKind::Local);
    DateTime b = *a;
    b.ticks += DateTime::TICKS_PER_SECOND / 2;
    EXPECT_EQ(AndroidNativeShare::screenshotFileName(*a), AndroidNativeShare::screenshotFileName(b));
}

class AndroidNativeShareTest : public race_test::RaceScreenTest {};

TEST_F(AndroidNativeShareTest, ShareButtonWritesTheScreenToTheDataFolderAndNamesItInTheLog) {
    load();
    startRace();
    crash();
    ASSERT_TRUE(runUntil([&] { return timeScale() < 1e-6f; }, 5));
    click("Button_Share");
    run(0.1);
    AndroidNativeShare& share = *hud().androidNativeShare;
    ASSERT_FALSE(share.lastFile.empty());
    EXPECT_EQ(share.lastFile.parent_path(), dataDir_);
    EXPECT_TRUE(std::filesystem::exists(share.lastFile));
    EXPECT_TRUE(logged(share.lastFile.string()));
    EXPECT_TRUE(logged("#Vorlana : https://"));
}

}  // namespace
