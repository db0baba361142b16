#pragma once
// The rewarded-video facade, the one layer the screens call: is a video ready, show it, and the events
// raised when one was watched to the end, closed or failed. Class-wide, never instantiated.
//
// The advertising network's adapter plugs in through setNetwork and reports back through
// OnVideoCompleted / OnVideoClosed / OnVideoFailed on the game thread. This build has no network on the
// desktop, so no video is ever available: every crash goes straight to the results.
#include <functional>

#include "services/ServiceEvent.h"

using VideoCompleteHandler = std::function<void()>;
using VideoClosedHandler = std::function<void()>;
using VideoFailedHandler = std::function<void()>;

class MyVideoAdManager {
public:
    // What the network adapter offers (load, is-loaded, show).
    class Network {
    public:
        virtual ~Network() = default;
        virtual bool isVideoAvailable() = 0;
        virtual void requestVideoAd() = 0;
        virtual void displayVideo() = 0;
    };

    static inline ServiceEvent videoCompleted;  // watched to the end: the reward is due
    static inline ServiceEvent videoClosed;     // closed, with or without the reward
    static inline ServiceEvent videoFailed;     // never raised by the network adapter

    // Installs the adapter (null: none, no video is ever available). Not owned.
    static void setNetwork(Network* network);
    static Network* network() { return network_; }

    // Start-up: asks for a video when none is loaded.
    static void Init();
    static bool IsVideoAvailable();
    static void RequestVideo();
    // Shows the loaded video; with none loaded nothing happens and no event is raised.
    static void DisplayVideo();

    // The adapter's reports, passed on as this facade's events.
    static void OnVideoCompleted();
    static void OnVideoClosed();
    static void OnVideoFailed();

private:
    static inline Network* network_ = nullptr;
};
