#pragma once
// The rewarded-video facade, the one layer the screens call: is a video ready, show it, and the events
// raised when one was watched to the end or closed. Class-wide, never instantiated. It stands on the
// network adapter MyAdmobManager, whose events it passes on as its own; the screens subscribe while
// they are enabled and withdraw when disabled.
#include <functional>

#include "services/ServiceEvent.h"

using VideoCompleteHandler = std::function<void()>;
using VideoClosedHandler = std::function<void()>;
using VideoFailedHandler = std::function<void()>;

class MyVideoAdManager {
public:
    static inline ServiceEvent videoCompleted;  // watched to the end: the reward is due
    static inline ServiceEvent videoClosed;     // closed, with or without the reward
    static inline ServiceEvent videoFailed;     // never raised by the adapter

    // Start-up: asks for a video unless one is loaded, and passes the adapter's events on from now.
    // Calling it again does no harm (the subscriptions are made once).
    static void Init();
    static bool IsVideoAvailable();
    static void RequestVideo();
    // Shows the loaded video; with none loaded nothing happens and no event is raised.
    static void DisplayVideo();

    // The adapter's events, passed on as this facade's.
    static void OnVideoCompleted();
    static void OnVideoClosed();
    static void OnVideoFailed();
};
