/*
 * Runs a bounded first-in, first-out queue on a fixed set of threads. Posting, the stop flag and
 * taking tasks share one mutex, while the tasks themselves run outside it, so a long task does not
 * hold up posting or the other workers.
 */
#include "engine/net/WorkerThreads.h"

#include <pthread.h>

#include <algorithm>

#include "engine/base/Log.h"

namespace eng {

WorkerThreads::WorkerThreads(std::string name, int threads, size_t maxQueued)
    : name_(std::move(name)), maxQueued_(maxQueued) {
    threads = std::max(threads, 1);
    threads_.reserve(static_cast<size_t>(threads));
    // Each thread enters run() at once, so the mutex, condition variable and queue must already
    // exist; threads_ is therefore declared last.
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

WorkerThreads::~WorkerThreads() {
    stop();
}

bool WorkerThreads::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || tasks_.size() >= maxQueued_) return false;
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
    return true;
}

void WorkerThreads::stop() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so that a worker between testing its condition and falling asleep
        // cannot miss the wake-up.
        stopping_ = true;
    }
    wake_.notify_all();
    // Threads joined by an earlier call are no longer joinable, which makes a second stop()
    // harmless.
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
}

bool WorkerThreads::stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

size_t WorkerThreads::queued() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

bool WorkerThreads::onWorker() const {
    const auto self = std::this_thread::get_id();
    return std::any_of(threads_.begin(), threads_.end(),
                       [&](const std::thread& t) { return t.get_id() == self; });
}

void WorkerThreads::run() {
    ::pthread_setname_np(::pthread_self(), name_.substr(0, 15).c_str());
    for (;;) {
        // Declared inside the loop so that whatever the task captured is released before the
        // worker waits again.
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            if (tasks_.empty()) return;  // stopping, and the queue is done
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        try {
            task();
        } catch (const std::exception& e) {
            // A task that throws must not take the worker (and with it every later task) down.
            logError("{}: a background task failed: {}", name_, e.what());
        }
    }
}

}  // namespace eng
