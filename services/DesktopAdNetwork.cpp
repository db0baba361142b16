/*
 * Takes one rewarded video at a time through the states empty, loading, loaded and showing. loadAd
 * settles on the game thread whether a load is filled, the worker then checks the video's file,
 * and the answer moves the state on to loaded or back to empty. show creates the player and hands
 * it this network; the player reports back through videoClosed or playerGone, which make room for
 * the next load. A load can be filled only if initialize came first with an identifier, and tick
 * must keep running for the answers to arrive.
 */
#include "services/DesktopAdNetwork.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Assets.h"
#include "engine/scene/World.h"
#include "services/RewardedVideoPlayer.h"

// The match is exact, so "Always" gives nullopt; the caller chooses between a fallback and an
// error.
std::optional<VideoFill> videoFillFromName(std::string_view name) {
    if (name == "always") return VideoFill::Always;
    if (name == "never") return VideoFill::Never;
    if (name == "flaky") return VideoFill::Flaky;
    return std::nullopt;
}

std::string_view videoFillName(VideoFill fill) {
    switch (fill) {
        case VideoFill::Always:
            return "always";
        case VideoFill::Never:
            return "never";
        case VideoFill::Flaky:
            return "flaky";
    }
    // Reached only by a value outside the three enumerators.
    return "always";
}

DesktopAdNetwork::DesktopAdNetwork(eng::World& world, VideoFill fill) : world_(world), fill_(fill) {}

DesktopAdNetwork::~DesktopAdNetwork() {
    // The player holds a reference to this network from attach, so a video still up has to let go
    // of it first.
    if (RewardedVideoPlayer* p = player_.get()) p->detach();
}

void DesktopAdNetwork::initialize(std::string_view appId) {
    initialized_ = !appId.empty();
    if (initialized_)
        eng::logInfo("Ad network (desktop): started for {}, fill {}", appId, videoFillName(fill_));
    else
        eng::logWarning("Ad network (desktop): no application identifier; every load will fail");
}

void DesktopAdNetwork::setAppPauseBehindAds(bool /*pause*/) {
    // The desktop video is drawn inside the game's own window: the game goes on behind it, covered and
    // with its sounds turned down, whether or not the option is on.
}

void DesktopAdNetwork::setCallbacks(Callbacks callbacks) {
    callbacks_ = std::move(callbacks);
}

void DesktopAdNetwork::loadAd(const AdRequest& /*request*/, std::string_view adUnitId) {
    if (state_ != State::Empty) return;
    state_ = State::Loading;
    // Decided here, on the game thread, so a run's fills do not depend on the worker's timing.
    std::string failure;
    // The first reason that applies is the one reported. With the flaky fill, requests 0, 2, 4
    // fail and 1, 3, 5 go on to the file check; a request refused above for its state is not
    // counted.
    if (!initialized_)
        failure = "the network was not started with an application identifier";
    else if (adUnitId.empty())
        failure = "no ad unit";
    else if (fill_ == VideoFill::Never || (fill_ == VideoFill::Flaky && loadsAsked_ % 2 == 0))
        failure = "no fill";
    ++loadsAsked_;
    auto result = std::make_shared<std::string>(std::move(failure));
    // The worker fetches the creative (reads and checks the video's file) as a network downloads it.
    auto work = [result] {
        // A load already refused skips the file but still goes through the worker, so failures
        // take as long to answer as fills.
        if (!result->empty()) return;
        auto file = eng::Assets::find(std::string(VIDEO_MODEL) + ".json");
        std::ifstream in;
        if (file) in.open(*file, std::ios::binary);
        // With exceptions switched off, malformed JSON comes back as a discarded value instead of
        // throwing on the worker.
        if (!file || !in || nlohmann::json::parse(in, nullptr, false).is_discarded())
            *result = "the video could not be fetched";
    };
    // This load answers to the callbacks set when it was asked for; show and videoClosed use those
    // set at their own time.
    Callbacks callbacks = callbacks_;
    auto answer = [this, result, callbacks] {
        ++loadsAnswered_;
        if (result->empty()) {
            // The state changes before the callback, so isLoaded is already true inside it; after
            // a failure, Empty likewise lets the callback ask for another load.
            state_ = State::Loaded;
            if (callbacks.loaded) callbacks.loaded();
        } else {
            state_ = State::Empty;
            if (callbacks.failedToLoad) callbacks.failedToLoad(*result);
        }
    };
    worker_.post(world_.time().realTime + LOAD_SECONDS, std::move(work), std::move(answer));
}

void DesktopAdNetwork::show() {
    if (state_ != State::Loaded) return;
    eng::GameObject& video = world_.instantiate(VIDEO_MODEL);
    video.setPersistent(true);  // a scene change under the video does not end it
    RewardedVideoPlayer* p = video.getComponent<RewardedVideoPlayer>();
    if (!p) {
        world_.destroy(video);
        eng::logError("Ad network (desktop): {} has no RewardedVideoPlayer; the video is dropped",
                      VIDEO_MODEL);
        state_ = State::Empty;
        // The close is reported without a reward, so a caller waiting for the video to end is not
        // left waiting.
        if (callbacks_.closed) callbacks_.closed();
        return;
    }
    state_ = State::Showing;
    player_ = p;
    p->attach(*this);
}

void DesktopAdNetwork::tick(double realNow) {
    worker_.tick(realNow);
}

bool DesktopAdNetwork::takeBackKey() {
    RewardedVideoPlayer* p = player();
    if (!p) return false;
    // A press before the video can be closed is still taken, which keeps it from reaching anything
    // behind the video.
    if (p->closable()) p->closePressed();
    return true;
}

RewardedVideoPlayer* DesktopAdNetwork::player() const {
    return state_ == State::Showing ? player_.get() : nullptr;
}

void DesktopAdNetwork::videoClosed(bool watchedToTheEnd) {
    // A second report of the same close stops here, so the reward cannot be given twice.
    if (state_ != State::Showing) return;
    state_ = State::Empty;
    if (RewardedVideoPlayer* p = player_.get()) world_.destroy(p->gameObject());
    player_ = nullptr;
    eng::logInfo("Ad network (desktop): video closed {}",
                 watchedToTheEnd ? "after the end: reward" : "early: no reward");
    // By now the state is Empty and the handle is cleared, so either callback may ask for the next
    // load. The reward comes before the close.
    if (watchedToTheEnd && callbacks_.rewarded) callbacks_.rewarded();
    if (callbacks_.closed) callbacks_.closed();
}

void DesktopAdNetwork::playerGone() {
    // No callback runs here. Another state is left as it is, so a load in progress is not
    // disturbed.
    if (state_ == State::Showing) state_ = State::Empty;
    player_ = nullptr;
}
