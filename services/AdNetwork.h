#pragma once
// What the game needs of a mobile advertising network: its start-up with the application identifier,
// and its rewarded-video object (load a video for an ad unit, "is one loaded", show it, and four
// callbacks). MyAdmobManager is the one user; a phone build plugs its network library in behind this,
// the desktop has DesktopAdNetwork.
#include <functional>
#include <string>
#include <string_view>

// A default ad request: the game asks for no targeting.
struct AdRequest {};

class RewardBasedVideoAd {
public:
    // The network may call these on any thread.
    struct Callbacks {
        std::function<void()> rewarded;  // the player watched to the end and earned the reward
        std::function<void()> loaded;
        std::function<void(const std::string& message)> failedToLoad;
        std::function<void()> closed;  // the video left the screen, with or without the reward
    };

    virtual ~RewardBasedVideoAd() = default;
    virtual void setCallbacks(Callbacks callbacks) = 0;
    // Starts loading a video for the ad unit; the outcome comes through loaded or failedToLoad.
    virtual void loadAd(const AdRequest& request, std::string_view adUnitId) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;  // shows the loaded video; nothing when none is loaded
};

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    virtual void initialize(std::string_view appId) = 0;
    // The library's option (iOS) that pauses the application while a full-screen ad is up.
    virtual void setAppPauseBehindAds(bool pause) = 0;
    virtual RewardBasedVideoAd& rewardBasedVideo() = 0;
};
