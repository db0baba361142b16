#pragma once
// The desktop's advertising network: a stand-in for a phone's rewarded-video library that really
// shows a video. A load is answered from the network's worker thread 1.2 s (real time) after it was
// asked for, filled or not as `fill` says; showing puts the full-screen video "ui/rewarded_video" over
// the game (a 6 s advert for another of the maker's games, see RewardedVideoPlayer), and closing it
// reports the reward when it was watched to the end, then the close.
//
// The platform's host (DesktopServices) calls tick() once a frame and offers it the back key first.
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/Handle.h"
#include "services/AdNetwork.h"
#include "services/DesktopWorker.h"

namespace eng {
class World;
}
class RewardedVideoPlayer;

// How often loads are filled: every time, never, or every other time (the first load fails).
enum class VideoFill { Always, Never, Flaky };
std::optional<VideoFill> videoFillFromName(std::string_view name);  // "always", "never", "flaky"
std::string_view videoFillName(VideoFill fill);

class DesktopAdNetwork final : public AdNetwork, public RewardBasedVideoAd {
public:
    static constexpr double LOAD_SECONDS = 1.2;  // from a load request to its answer, real seconds
    static constexpr const char* VIDEO_MODEL = "ui/rewarded_video";

    DesktopAdNetwork(eng::World& world, VideoFill fill);
    ~DesktopAdNetwork() override;

    void initialize(std::string_view appId) override;
    void setAppPauseBehindAds(bool pause) override;
    RewardBasedVideoAd& rewardBasedVideo() override { return *this; }

    void setCallbacks(Callbacks callbacks) override;
    // A request while one is loading, loaded or showing is ignored, as the phone's libraries do.
    void loadAd(const AdRequest& request, std::string_view adUnitId) override;
    bool isLoaded() const override { return state_ == State::Loaded; }
    void show() override;

    // Game thread, once a frame: the loads answered by now.
    void tick(double realNow);
    // The back key while the video is up belongs to the video: true when taken (it closes the video
    // once the close button is there, and does nothing before).
    bool takeBackKey();
    bool showing() const { return state_ == State::Showing; }
    RewardedVideoPlayer* player() const;

    VideoFill fill() const { return fill_; }
    void setFill(VideoFill fill) { fill_ = fill; }
    int loadsAnswered() const { return loadsAnswered_; }

    // From the player: the player closed the video (watched to the end or not).
    void videoClosed(bool watchedToTheEnd);
    // From the player: its object is gone without a close (the program ends).
    void playerGone();

private:
    enum class State { Empty, Loading, Loaded, Showing };

    eng::World& world_;
    VideoFill fill_;
    Callbacks callbacks_;
    std::atomic<State> state_{State::Empty};
    std::atomic<int> loadsAnswered_{0};
    int loadsAsked_ = 0;  // for the flaky fill
    bool initialized_ = false;
    eng::Handle<RewardedVideoPlayer> player_;
    DesktopWorker worker_{"ad network"};  // last: joined before the rest goes
};
