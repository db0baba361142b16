/*
 * Checks the share button of the race screen from the press to the picture file, the log line and
 * the on-screen notice. The name tests call screenshotFileName directly; the others load the race,
 * crash, wait until game time has almost stopped and then click Button_Share. The path of the
 * written picture is read back from lastFile, which stays empty when a share fails. The clock, the
 * drawing switch and the data folder are replaced along the way to force equal names and failures.
 */
#include "services/AndroidNativeShare.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Device.h"
#include "engine/scene/ObjectSearch.h"
#include "engine/ui/UILabel.h"
#include "race/HUDManager.h"
#include "race/RaceScreenWorld.h"
#include "save/DateConversion.h"

namespace {

// Fields are padded with zeros to a fixed width, four digits for the year, so 7:15:02 becomes
// 071502 and year 1 becomes 0001.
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
    // Half a second later is still second 02, and the name carries nothing finer than that.
    DateTime b = *a;
    b.ticks += DateTime::TICKS_PER_SECOND / 2;
    EXPECT_EQ(AndroidNativeShare::screenshotFileName(*a), AndroidNativeShare::screenshotFileName(b));
}

class AndroidNativeShareTest : public race_test::RaceScreenTest {};

TEST_F(AndroidNativeShareTest, ShareButtonWritesTheScreenToTheDataFolderAndNamesItInTheLog) {
    load();
    startRace();
    crash();
    // The crash brings the time scale down over some frames, so the click waits until it is
    // practically zero.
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

// The notice's line of that name, or "(none)" when no notice is up.
std::string noticeLine(eng::World& world, const char* line) {
    // The search for the line starts at the notice itself, so a label of the same name elsewhere
    // in the world isn't picked up.
    eng::GameObject* notice = world.find("Share_Notice");
    eng::GameObject* o = notice ? eng::findNamedInside(notice->transform(), line) : nullptr;
    return o ? o->getComponent<eng::UILabel>()->text : "(none)";
}

// Counts by extension and without subfolders, so other files in the data folder, such as the plain
// file made further down, don't disturb the number.
size_t picturesIn(const std::filesystem::path& folder) {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder)) n += e.path().extension() == ".png";
    return n;
}

TEST_F(AndroidNativeShareTest, TwoPressesWithinASecondWriteOneFileAndTheNoticeNamesIt) {
    load();
    startRace();
    crash();
    ASSERT_TRUE(runUntil([&] { return timeScale() < 1e-6f; }, 5));
    AndroidNativeShare& share = *hud().androidNativeShare;
    // Both presses in the same second of the clock, half a second apart.
    DateTime now = *DateTime::fromCivil(2026, 12, 24, 10, 15, 2, DateKind::Local);
    // The lambda holds now by reference: moving now later moves the clock that the share reads.
    share.localClock = [&] { return now; };
    click("Button_Share");
    run(0.1);
    // From 10:15:02.0 to 10:15:02.5, so the second press arrives at the same file name.
    now.ticks += DateTime::TICKS_PER_SECOND / 2;
    click("Button_Share");
    run(0.1);
    EXPECT_EQ(share.lastFile.filename(), "2026-12-24-101502.png");
    EXPECT_EQ(picturesIn(dataDir_), 1u) << "the second press replaced the first file";
    EXPECT_EQ(noticeLine(world(), "Share_Notice_Title"), "Screenshot saved");
    EXPECT_EQ(noticeLine(world(), "Share_Notice_Path"), share.lastFile.string());
    run(4.5);  // the notice goes by itself
    EXPECT_EQ(noticeLine(world(), "Share_Notice_Title"), "(none)");
}

TEST_F(AndroidNativeShareTest, AShareThatCannotCaptureSaysSoAndNamesNoFile) {
    // Two causes of failure, each in a freshly loaded race. Without drawing there is no picture to
    // save; with drawing there is one, but its folder can't be created. The data folder is
    // unusable in both passes, and the log and notice must still name the missing picture in the
    // first.
    for (bool drawing : {false, true}) {
        SCOPED_TRACE(drawing ? "the file cannot be written" : "nothing is drawn (headless)");
        load();
        startRace();
        crash();
        ASSERT_TRUE(runUntil([&] { return timeScale() < 1e-6f; }, 5));
        graphics_.setDrawing(drawing);
        // A data folder below a plain file can never be made.
        std::ofstream(dataDir_ / "plain-file") << "x";
        eng::Device::setDataFolder(dataDir_ / "plain-file" / "sub");
        // Empties the log so that the checks below see just what this press wrote.
        log_.clear();
        click("Button_Share");
        run(0.1);
        AndroidNativeShare& share = *hud().androidNativeShare;
        EXPECT_TRUE(share.lastFile.empty());
        EXPECT_FALSE(logged("share sheet"));
        EXPECT_TRUE(logged(drawing ? "could not be written" : "draws nothing"));
        EXPECT_EQ(noticeLine(world(), "Share_Notice_Title"),
                  drawing ? "The screenshot could not be saved."
                          : "Nothing is drawn in this run, so there is no screenshot.");
        EXPECT_EQ(picturesIn(dataDir_), 0u);
        // The next pass loads the race again, so the real data folder and the class-wide state
        // have to be restored first.
        eng::Device::setDataFolder(dataDir_);
        race_test::resetClassWideState();
    }
    graphics_.setDrawing(true);
}

}  // namespace
