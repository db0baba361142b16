#include "engine/net/MainThreadQueue.h"

namespace eng {

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(work));
}

size_t MainThreadQueue::drain() {
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) return 0;
        running_.swap(pending_);
    }
    // Run outside the lock: the work may post more (it runs at the next drain).
    for (auto& work : running_) work();
    size_t ran = running_.size();
    running_.clear();
    return ran;
}

void MainThreadQueue::clear() {
    std::lock_guard lock(mutex_);
    pending_.clear();
}

size_t MainThreadQueue::pending() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

}  // namespace eng
