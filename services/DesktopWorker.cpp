/*
 * Runs queued jobs one at a time on a single thread, each in two steps: its work at once, its
 * answer when the clock passed to tick() reaches the due time. post() and tick() change the shared
 * state under mutex_ and signal wake_. run() signals answered_ after removing a job, which is what
 * releases a waiting tick().
 */
#include "services/DesktopWorker.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"

// thread_ is declared last, so the mutex, conditions and queue exist before run() first touches
// them.
DesktopWorker::DesktopWorker(std::string name) : name_(std::move(name)), thread_([this] { run(); }) {}

DesktopWorker::~DesktopWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void DesktopWorker::post(double due, std::function<void()> work, std::function<void()> answer) {
    {
        std::lock_guard lock(mutex_);
        // After a job due at 3.0, one asking for 2.5 is stored as 3.0. tick() depends on this
        // order, because it looks only at the front job.
        due = std::max(due, lastDue_);
        lastDue_ = due;
        jobs_.push_back({due, std::move(work), std::move(answer)});
    }
    wake_.notify_all();
}

void DesktopWorker::tick(double now) {
    std::unique_lock lock(mutex_);
    clock_ = std::max(clock_, now);
    wake_.notify_all();
    const bool settled = answered_.wait_for(lock, std::chrono::seconds(5),
                                            [this] { return jobs_.empty() || jobs_.front().due > clock_; });
    if (!settled)
        eng::logWarning("{}: a job due at {:.2f} s has not answered after 5 s", name_, jobs_.front().due);
}

size_t DesktopWorker::unanswered() const {
    std::lock_guard lock(mutex_);
    return jobs_.size();
}

void DesktopWorker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        // The front job stays queued until it has answered, so tick() sees it as due and waits.
        std::function<void()> work = std::move(jobs_.front().work);
        lock.unlock();
        if (work) work();
        lock.lock();
        wake_.wait(lock, [this] { return stopping_ || clock_ >= jobs_.front().due; });
        if (stopping_) return;
        std::function<void()> answer = std::move(jobs_.front().answer);
        // The lock is released while the answer runs, so an answer may itself call post().
        lock.unlock();
        if (answer) answer();
        lock.lock();
        jobs_.pop_front();
        answered_.notify_all();
    }
}
