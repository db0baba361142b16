#pragma once
// Work handed from the platform's threads to the game thread. Any thread posts; the game thread drains
// the queue once a frame (the services' system does it in the input phase), running everything in the
// order it was posted. Work posted while draining waits for the next drain.
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

class MainThreadQueue {
public:
    void post(std::function<void()> work);  // any thread
    size_t drain();                         // game thread; returns how many ran
    size_t pending() const;
    void clear();  // drops what waits unrun (the services that posted it are going)

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> running_;  // kept between drains so its storage is reused
};

}  // namespace eng
