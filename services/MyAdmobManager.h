#pragma once
// The advertising network's adapter: owns the network's rewarded-video object, loads videos and turns
// the network's four callbacks into three events. Class-wide, never instantiated; the screens use it
// through MyVideoAdManager.
//
// A load starts at start-up, 0.9 s after every failed load (without limit) and after every close. The
// network may call back on any thread: each callback is handed to the game thread (GameThreadQueue)
// before anything else happens, so the events always reach their subscribers there.
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "services/AdNetwork.h"
#include "services/ServiceEvent.h"

using AdmobVideoCompleteHandler = std::function<void()>;
using AdmobVideoClosedHandler = std::function<void()>;
using AdmobVideoFailHandler = std::function<void()>;

class MyAdmobManager {
public:
    static constexpr double RETRY_DELAY = 0.9;  // real seconds from a failed load to the next request

    static inline std::string APP_ID;       // set by init, from the product configuration
    static inline std::string REWARDED_ID;  // the rewarded-video ad unit
    // The network's rewarded-video object, with the callbacks registered; null without a network.
    static inline RewardBasedVideoAd* rewardBasedVideo = nullptr;
    static inline eng::Handle<eng::Component> mono;  // hosts WaitAndRequestVideo; lives through scenes

    static inline ServiceEvent videoCompleted;  // the reward was earned
    static inline ServiceEvent videoClosed;
    static inline ServiceEvent videoFailed;  // never raised: failed loads are retried quietly

    // The platform's network (null: none, so no video is ever available). Not owned. Its rewarded-video
    // object is fetched and given the four callbacks at once; nothing is loaded until requestVideoAd.
    static void setNetwork(AdNetwork* network);
    static AdNetwork* network() { return network_; }

    // Start-up: keeps the identifiers and the host, asks the library to pause the application behind
    // full-screen ads and starts it with APP_ID. A second call only takes the new host.
    static void init(eng::Component& mn);
    static void requestVideoAd();
    static bool isVideoAvailable();
    static void displayVideo();  // nothing when no video is loaded

    // The network's callbacks, from any thread.
    static void HandleRewardBasedVideoRewarded();
    static void HandleRewardBasedVideoLoaded();
    static void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    static void HandleRewardBasedVideoClosed();
    // On mono: waits RETRY_DELAY real seconds (a failed load must be retried also while the race is
    // frozen behind a dialog), then asks again unless a video has loaded meanwhile.
    static eng::Sequence WaitAndRequestVideo();

    static int loadsRequested() { return loadsRequested_; }  // since the last reset, for the trace
    // Back to a fresh program's: no network, no host, no identifiers, no subscribers.
    static void reset();

private:
    static inline AdNetwork* network_ = nullptr;
    static inline bool initialized_ = false;
    static inline int loadsRequested_ = 0;
    static inline bool failing_ = false;  // the last load failed (its log line was written)
};
