// The desktop's game services: sign-in as the local profile, the leaderboard and achievements kept in
// the data folder, their screens over the results, and stored files that cannot be read.
#include "services/DesktopGameServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "core/ObjectSearch.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "race/HUDManager.h"
#include "save/DateConversion.h"
#include "save/SaveGameManager.h"
#include "services/DesktopServicesWorld.h"
#include "services/GPGSManager.h"
#include "services/GameServicesScreen.h"

namespace {

namespace fs = std::filesystem;
using services_test::DesktopServicesTest;

// The order matters: the tests reach achievements by position, so index 1 is "a500" in the stores
// built from this list.
const std::array<std::string, 5> kIds = {"a250", "a500", "a1000", "a2000", "a5000"};

// A file that cannot be opened gives an empty string rather than an error, so a missing file fails
// a comparison with non-empty text.
std::string fileText(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class DesktopGameServicesTest : public DesktopServicesTest {
protected:
    fs::path folder() const { return dataDir_ / "game_services"; }
    DesktopGameServices& services() { return host().gameServices(); }
    // Signs in through GPGSManager and runs until the answer is in.
    void signIn() {
        GPGSManager::Instance().Authenticate();
        // The wait ends on success and on failure alike. A failed assertion here leaves just this
        // helper, and the calling test runs on.
        ASSERT_TRUE(runUntil([] { return !GPGSManager::Instance().Authenticating(); }, 2));
    }
    GameServicesScreen* screen() { return services().screen(); }
};

TEST_F(DesktopGameServicesTest, SignInAnswersAMomentLaterOnTheGameThreadAsTheLocalProfileOrFailsOffline) {
    for (bool offline : {false, true}) {
        SCOPED_TRACE(offline ? "offline" : "online");
        load();
        install({VideoFill::Always, offline});
        std::vector<std::string> heard;
        const std::thread::id game = std::this_thread::get_id();
        // Both handlers compare thread ids, so an answer delivered straight from a worker thread
        // would fail even if it came at the right time.
        GPGSManager::authenticateSuccess.add(this, [&] {
            heard.push_back("success");
            EXPECT_EQ(std::this_thread::get_id(), game);
        });
        GPGSManager::authenticateFailed.add(this, [&] {
            heard.push_back("failed");
            EXPECT_EQ(std::this_thread::get_id(), game);
        });
        const double asked = realTime();
        GPGSManager::Instance().Authenticate();
        // At 0.75 s the answer must still be outstanding. The wait that follows then finds the
        // moment it arrives, to within one and a half frames of SIGN_IN_SECONDS.
        run(0.75);
        EXPECT_TRUE(GPGSManager::Instance().Authenticating());
        EXPECT_TRUE(heard.empty());
        ASSERT_TRUE(runUntil([] { return !GPGSManager::Instance().Authenticating(); }, 1));
        EXPECT_NEAR(realTime() - asked, DesktopGameServices::SIGN_IN_SECONDS, 1.5 * race_test::kDt);
        EXPECT_EQ(heard, std::vector<std::string>{offline ? "failed" : "success"});
        EXPECT_EQ(GPGSManager::Instance().Authenticated(), !offline);
        EXPECT_EQ(services().playerName().empty(), offline);
        // The handlers refer to `heard` and `game`, which end with this pass, so they must be
        // removed before the next pass signs in.
        GPGSManager::authenticateSuccess.remove(this);
        GPGSManager::authenticateFailed.remove(this);
        world().destroy(host().gameObject());
        frame();
        race_test::resetClassWideState();
    }
}

TEST_F(DesktopGameServicesTest, TheBestScoresAndTheAchievementsAreKeptWithTheirDatesAcrossARestart) {
    const DateTime day = *DateTime::fromCivil(2026, 12, 24, 10, 15, 2, DateKind::Local);
    {
        LocalGameServicesStore store(folder(), kIds);
        // Equal scores are kept side by side: the board is now 900, 900, 300, 120. The 50 posted
        // next lands in fifth place, and postScore() returns that place counted from one.
        for (int64_t s : {120, 900, 300, 900}) store.postScore(s, day);
        EXPECT_EQ(store.postScore(50, day), 5u);
        // unlock() returns true just when it changes something, so a second unlock and an unknown
        // id both give false.
        EXPECT_TRUE(store.unlock("a500", day));
        EXPECT_FALSE(store.unlock("a500", *DateTime::fromCivil(2027, 1, 1, 0, 0, 0, DateKind::Local)))
            << "an unlocked achievement keeps its first date";
        EXPECT_FALSE(store.unlock("unknown", day));
        // Five scores plus these eight make thirteen, of which ten stay: 1007 down to 1000, then
        // the two 900s. The 10 posted afterwards finds no place and gives 0.
        for (int i = 0; i < 8; ++i) store.postScore(1000 + i, day);
        EXPECT_EQ(store.postScore(10, day), 0u) << "below the best ten";
    }
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(folder())) files.push_back(e.path().filename().string());
    // A directory iterator promises no order, so the names are sorted before they are compared.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"achievements.json", "leaderboard.json"}))
        << "no temporary left";
    LocalGameServicesStore again(folder(), kIds);  // a restart reads what was written
    ASSERT_EQ(again.scores().size(), LocalGameServicesStore::MAX_SCORES);
    EXPECT_EQ(again.scores().front().score, 1007);
    EXPECT_EQ(again.scores()[8].score, 900);
    EXPECT_EQ(again.scores()[9].score, 900);
    // The date comes back as local time without a zone, exactly as it was posted.
    EXPECT_EQ(again.scores()[9].date, "2026-12-24T10:15:02");
    EXPECT_FALSE(again.achievements()[0].unlocked);
    EXPECT_TRUE(again.achievements()[1].unlocked);
    EXPECT_EQ(again.achievements()[1].date, "2026-12-24T10:15:02");
}

TEST_F(DesktopGameServicesTest, AStoredFileThatCannotBeReadIsSetAsideOnceAndTheRestIsKept) {
    struct Case {
        const char* file;
        std::string text;
    };
    // Each text breaks at a different stage: no JSON at all, a score of the wrong type, a negative
    // score, a file over the size limit, a root of the wrong type, and a date with a line break in
    // it. In the last one the \n is a JSON escape, so the file parses and the date itself has to
    // be refused.
    const Case cases[] = {
        {"leaderboard.json", "not json at all"},
        {"leaderboard.json", R"({"scores": [{"score": "lots", "date": "2026-12-24T10:15:02"}]})"},
        {"leaderboard.json", R"({"scores": [{"score": -5, "date": "2026-12-24T10:15:02"}]})"},
        {"leaderboard.json", std::string(LocalGameServicesStore::MAX_FILE_BYTES + 10, ' ')},
        {"achievements.json", "[]"},
        {"achievements.json", R"({"achievements": [{"id": "a250", "date": "2026-12-24\nT10"}]})"},
    };
    SaveGameManager::saveTotalMoney(777, true);
    for (const Case& c : cases) {
        // The trace is cut to 60 characters because one of the texts is longer than
        // MAX_FILE_BYTES.
        SCOPED_TRACE(c.text.substr(0, 60));
        // An emptied folder keeps a ".bad" file from the previous case from satisfying the check
        // below.
        fs::remove_all(folder());
        fs::create_directories(folder());
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the store's constructor reads it.
        std::ofstream(folder() / c.file) << c.text;
        log_.clear();
        LocalGameServicesStore store(folder(), kIds);
        EXPECT_TRUE(store.scores().empty());
        for (const auto& a : store.achievements()) EXPECT_FALSE(a.unlocked);
        EXPECT_FALSE(fs::exists(folder() / c.file));
        EXPECT_EQ(fileText(folder() / (std::string(c.file) + ".bad")), c.text) << "kept aside as it was";
        // Lines that name the file are counted, since a mere search would not notice the same
        // problem being reported twice.
        size_t told = 0;
        for (const std::string& line : log_) told += line.find(c.file) != std::string::npos ? 1 : 0;
        EXPECT_EQ(told, 1u);
        // The fresh store works and writes a good file again.
        store.postScore(40, DateTime::nowLocal());
        store.unlock("a250", DateTime::nowLocal());
        // Yet another store reads the folder from scratch; if the new file were unreadable too, it
        // would start with no scores instead of one.
        EXPECT_EQ(LocalGameServicesStore(folder(), kIds).scores().size(), 1u);
    }
    EXPECT_EQ(fromDisk([] { return SaveGameManager::getTotalMoney(); }), 777)
        << "the saved game is untouched";
}

TEST_F(DesktopGameServicesTest, ResultsPostToTheBoardAndItsScreensShowThemUntilTheBackKey) {
    load();
    install();
    signIn();
    startRace();
    for (int i = 0; i < 60; ++i) hud().playWow(0, 120);  // 600 points
    crash();
    ASSERT_TRUE(runUntil([&] { return shown("Panel_Daily_Continue") && timeScale() < 1e-6f; }, 3));
    click("Button_No_Thanks");
    ASSERT_TRUE(runUntil([&] { return timeScale() < 1e-6f; }, 3));
    ASSERT_EQ(services().store().scores().size(), 1u);
    EXPECT_EQ(services().store().scores()[0].score, 600);
    // 600 points pass 500 but not 1000, so the second achievement is unlocked and the third is
    // not.
    EXPECT_TRUE(services().store().achievements()[1].unlocked);
    EXPECT_FALSE(services().store().achievements()[2].unlocked);

    click("Button_Leaderboard");
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->kind, GameServicesScreenKind::Leaderboard);
    EXPECT_EQ(screen()->rowsShown(), 1);
    eng::GameObject& board = screen()->gameObject();
    // A missing object gives "(none)", so the comparison fails with readable text instead of
    // following a null pointer.
    auto cell = [&](const char* name) -> std::string {
        eng::GameObject* o = findNamedInside(board.transform(), name);
        return o ? o->getComponent<eng::UILabel>()->text : "(none)";
    };
    EXPECT_EQ(cell("Services_Row_1_Score"), "600");
    EXPECT_EQ(cell("Services_Row_1_Date").size(), 16u);  // "2026-12-24 10:15"
    // Rows without a score exist but are switched off, so the lookup finds the object and its
    // active flag is what counts.
    EXPECT_FALSE(findNamedInside(board.transform(), "Services_Row_2")->activeSelf());
    EXPECT_NE(cell("Services_Player").find(services().playerName()), std::string::npos);

    back();  // closes the screen, not the results
    EXPECT_EQ(screen(), nullptr);
    // Had the back key reached the results as well, these 0.3 s would let the scene change show.
    run(0.3);
    EXPECT_EQ(world().sceneName(), "race_test");

    click("Button_Achievements");
    ASSERT_NE(screen(), nullptr);
    eng::GameObject& trophies = screen()->gameObject();
    auto shownIn = [&](const char* name) {
        return findNamedInside(trophies.transform(), name)->activeSelf();
    };
    // Row names count from one: row 2 is achievements()[1], the one that 600 points unlocked, and
    // row 3 is still locked.
    EXPECT_TRUE(shownIn("Services_Row_2_Trophy"));
    EXPECT_FALSE(shownIn("Services_Row_3_Trophy"));
    EXPECT_TRUE(shownIn("Services_Row_3_Lock"));
    click("Button_Services_Back");
    run(0.3);
    back();  // the results' own back key again
    EXPECT_EQ(world().sceneName(), "menu_loader");
}

}  // namespace
