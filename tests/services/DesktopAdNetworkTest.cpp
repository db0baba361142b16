// The desktop's rewarded videos in the race test scene: loads by fill, the video itself (countdown,
// close button, ducked sounds, the back key), and what its close pays out.
#include "services/DesktopAdNetwork.h"

#include <gtest/gtest.h>

#include "audio/SoundManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "race/HUDManager.h"
#include "save/SaveGameManager.h"
#include "services/DesktopServicesWorld.h"
#include "services/MyAdmobManager.h"
#include "services/MyVideoAdManager.h"
#include "services/RewardedVideoPlayer.h"

namespace {

using services_test::DesktopServicesTest;

// The fixture writes down "completed" and "closed" in the order they arrive, so a test can check
// the sequence as well as the number of events. The handlers are registered on class-wide events
// under the key `this` and capture the fixture, so the destructor has to remove them before the
// fixture is gone.
class DesktopAdNetworkTest : public DesktopServicesTest {
protected:
    DesktopAdNetworkTest() {
        MyVideoAdManager::videoCompleted.add(this, [this] { events.push_back("completed"); });
        MyVideoAdManager::videoClosed.add(this, [this] { events.push_back("closed"); });
    }
    ~DesktopAdNetworkTest() override {
        MyVideoAdManager::videoCompleted.remove(this);
        MyVideoAdManager::videoClosed.remove(this);
    }
    std::vector<std::string> events;
};

TEST_F(DesktopAdNetworkTest, LoadsFillAlwaysNeverOrEveryOtherTimeAndFailedOnesAreAskedAgainAfterNineTenths) {
    struct Case {
        VideoFill fill;
        double availableAt;  // real seconds from start-up; < 0: never in the run
        int requests;        // loads asked for in the first 5 s
    };
    // A load answers 1.2 s after it was asked for; a failure is asked again 0.9 s after its answer.
    for (const Case& c : {Case{VideoFill::Always, 1.2, 1}, Case{VideoFill::Never, -1, 3},
                          Case{VideoFill::Flaky, 1.2 + 0.9 + 1.2, 2}}) {
        SCOPED_TRACE(std::string(videoFillName(c.fill)));
        load();
        install({c.fill, false});
        // Time counts from right after install(), so the expected moments include the first load's
        // 1.2 s. For Flaky the first answer at 1.2 s is a failure, the second request goes out at
        // 2.1 s, and its video is there at 3.3 s.
        const double start = realTime();
        double availableAt = -1;
        while (realTime() - start < 5) {
            frame();
            // Just the first moment of availability is kept; -1 means that none has been seen yet.
            if (availableAt < 0 && MyVideoAdManager::IsVideoAvailable()) availableAt = realTime() - start;
        }
        // Availability is looked at once a frame, so the measured moment may lie up to about a
        // frame off the exact sum.
        if (c.availableAt < 0)
            EXPECT_LT(availableAt, 0);
        else
            EXPECT_NEAR(availableAt, c.availableAt, 1.5 * race_test::kDt);
        // Never asks at 0, 2.1 and 4.2 s, and its third answer would come at 5.4 s, after the run.
        // Flaky asks at 0 and 2.1 s and then holds a video, so it asks no more.
        EXPECT_EQ(MyAdmobManager::loadsRequested(), c.requests);
        // The next case compares the absolute number of loads, so the old host is destroyed, a
        // frame is run, and the class-wide state is reset before anything is installed again.
        world().destroy(host().gameObject());
        frame();
        race_test::resetClassWideState();
    }
}

TEST_F(DesktopAdNetworkTest, TheVideoCountsDownDucksTheGameAndOnlyAWholeViewingPays) {
    load();
    install();
    startRace();  // the race screen reads the back key now
    ASSERT_TRUE(waitForVideo());
    eng::AudioBackend& audio = eng::AudioSystem::activeBackend();
    // The early close comes first, so the second pass also shows that an unpaid viewing does not
    // stop a later one from paying.
    for (bool watchToTheEnd : {false, true}) {
        SCOPED_TRACE(watchToTheEnd ? "watched to the end" : "closed early");
        events.clear();
        const int loads = MyAdmobManager::loadsRequested();
        MyVideoAdManager::DisplayVideo();
        frame();
        ASSERT_NE(video(), nullptr);
        EXPECT_FALSE(MyVideoAdManager::IsVideoAvailable()) << "a video is shown once";
        EXPECT_FLOAT_EQ(audio.duck(), 0.2f);
        EXPECT_TRUE(graphics_.worldCovered()) << "the world under the video is not drawn";
        auto* soundtrack = videoPart("Video_Sound").getComponent<eng::AudioSource>();
        EXPECT_TRUE(soundtrack->isPlaying());
        // The volume is read while the duck factor is 0.2; a soundtrack that was ducked as well
        // would come out near 0.18 instead of 0.9.
        EXPECT_FLOAT_EQ(audio.outputVolume(soundtrack->sourceId()), 0.9f) << "the video itself is not ducked";
        // The countdown is rounded up: a frame after the start slightly less than 6 s remain and
        // the label still says 6, and two seconds later slightly less than 4 s remain and it says
        // 4.
        EXPECT_EQ(videoPart("Video_Timer_Label").getComponent<eng::UILabel>()->text, "6");

        // Before 3 s there is no close button and the back key is the video's, doing nothing.
        run(2);
        EXPECT_EQ(videoPart("Video_Timer_Label").getComponent<eng::UILabel>()->text, "4");
        EXPECT_FALSE(videoPart("Button_Video_Close").activeInHierarchy());
        // This value serves as a tell-tale: if the race screen handled the back key, it would use
        // the callback up, and the comparison after back() would fail.
        HUDManager::closeDialogCallback = "vungleRewardBackPressed";  // a dialog under the video
        back();
        EXPECT_NE(video(), nullptr);
        EXPECT_EQ(HUDManager::closeDialogCallback, "vungleRewardBackPressed")
            << "the race screen saw the key";
        HUDManager::closeDialogCallback.clear();
        // Together with the 2 s above this makes 3.1 s, just past the point where the close button
        // appears.
        run(1.1);
        EXPECT_TRUE(videoPart("Button_Video_Close").activeInHierarchy());

        if (watchToTheEnd) {
            // The viewing now stands at about 6.1 s, past the end of the 6 s video, so closing it
            // counts as a whole viewing.
            run(3);
            EXPECT_TRUE(videoPart("Video_Reward_Done").activeInHierarchy());
            EXPECT_FALSE(videoPart("Video_Timer").activeInHierarchy());
            back();  // closes it now
        } else {
            click("Button_Video_Close");
        }
        EXPECT_EQ(video(), nullptr);
        const std::vector<std::string> expected = watchToTheEnd
                                                      ? std::vector<std::string>{"completed", "closed"}
                                                      : std::vector<std::string>{"closed"};
        EXPECT_EQ(events, expected);
        EXPECT_FLOAT_EQ(audio.duck(), 1.0f);
        EXPECT_FALSE(graphics_.worldCovered());
        EXPECT_EQ(MyAdmobManager::loadsRequested(), loads + 1) << "the next video is asked for at the close";
        // The following pass needs a loaded video, and after the last pass this still proves that
        // the load asked for at the close is answered.
        ASSERT_TRUE(waitForVideo());
    }
}

TEST_F(DesktopAdNetworkTest, ResultsVideoPaysFiveHundredAndAVideoThatOutlivesItsScreenPaysNothing) {
    load();
    install();
    startRace();
    for (int i = 0; i < 3; ++i) hud().playWow(0, 120);
    ASSERT_TRUE(waitForVideo());
    crash();
    // With a video loaded, the crash first offers to continue and stops game time. Declining leads
    // on to the results, where time stands still again.
    ASSERT_TRUE(runUntil([&] { return shown("Panel_Daily_Continue") && timeScale() < 1e-6f; }, 3));
    click("Button_No_Thanks");
    ASSERT_TRUE(runUntil([&] { return timeScale() < 1e-6f; }, 3));
    EXPECT_EQ(SaveGameManager::getTotalMoney(), 30);

    click("500_Button_AfterGame");
    ASSERT_NE(video(), nullptr);
    // 6.2 s outlast the 6 s video, so this close pays: the 30 already earned plus 500 gives the
    // 530 read back from disk.
    run(6.2);
    click("Button_Video_Close");
    EXPECT_EQ(fromDisk([] { return SaveGameManager::getTotalMoney(); }), 530);
    EXPECT_TRUE(shown("Panel_Vungle_Reward"));

    // A second video, started from the menu's side, whose race screen goes while it plays.
    ASSERT_TRUE(waitForVideo());
    MyVideoAdManager::DisplayVideo();
    run(1);
    world().loadSceneNow("menu");  // the video stays over whatever comes next
    ASSERT_NE(video(), nullptr);
    // With the second before the scene change this makes 6.5 s, so the viewing is complete and
    // both events still fire. The total stays at 530 because the race screen that would have paid
    // is gone.
    run(5.5);
    click("Button_Video_Close");
    EXPECT_EQ(video(), nullptr);
    EXPECT_EQ(SaveGameManager::getTotalMoney(), 530);
    EXPECT_EQ(events, (std::vector<std::string>{"completed", "closed", "completed", "closed"}));
}

TEST_F(DesktopAdNetworkTest, AResultsButtonPressedWithNoVideoLoadedStaysUsableAndTheMusicPlaysOn) {
    load();
    install({VideoFill::Never, false});
    startRace();
    crash();
    ASSERT_TRUE(runUntil([&] { return timeScale() < 1e-6f; }, 3));  // no video: straight to the results
    eng::AudioSource* music = hud().soundManager->audioSourceInGameMusic.get();
    ASSERT_NE(music, nullptr);
    // The volume is taken before the buttons are pressed and compared again a second after them,
    // which leaves a fade time to show itself.
    const float volume = music->getVolume();
    for (const char* button : {"Vungle_Button_AfterGame", "500_Button_AfterGame"}) {
        click(button);
        EXPECT_TRUE(object(button).getComponent<eng::UIButton>()->isEnabled) << button;
    }
    EXPECT_NE(label("Label_Vungle_Button").text, "Please wait...");
    run(1);
    EXPECT_EQ(music->getVolume(), volume) << "the music was not faded out";
    EXPECT_EQ(video(), nullptr);
}

}  // namespace
