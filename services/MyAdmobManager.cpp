/*
 * Runs the cycle of loading, showing and reloading rewarded videos on static state. setNetwork has
 * to come before init, because it clears initialized_, and init before the first request, because
 * requests pass on the REWARDED_ID it fills in. After that a failed load leads through
 * WaitAndRequestVideo to the next request, while a close asks directly.
 */
#include "services/MyAdmobManager.h"

#include "core/ProductConfig.h"
#include "engine/core/Log.h"
#include "services/GameThreadQueue.h"

void MyAdmobManager::setNetwork(AdNetwork* network) {
    network_ = network;
    rewardBasedVideo = nullptr;
    initialized_ = false;
    if (!network_) return;
    // The network's rewarded-video object, with every callback going to the game thread first: only
    // there does anything else happen.
    rewardBasedVideo = &network_->rewardBasedVideo();
    auto onGameThread = [](void (*handler)()) {
        return [handler] { GameThreadQueue::shared().runOnGameThread(handler); };
    };
    rewardBasedVideo->setCallbacks({
        onGameThread(&HandleRewardBasedVideoRewarded),
        onGameThread(&HandleRewardBasedVideoLoaded),
        [](const std::string& message) {
            // The message is captured by value, as the handler may run after the network's own
            // string is gone.
            GameThreadQueue::shared().runOnGameThread(
                [message] { HandleRewardBasedVideoFailedToLoad(message); });
        },
        onGameThread(&HandleRewardBasedVideoClosed),
    });
}

void MyAdmobManager::init(eng::Component& mn) {
    // Taken before the initialized_ test, so a repeated call still replaces the retry host.
    mono = &mn;
    if (initialized_) return;
    const ProductConfig& product = ProductConfig::current();
    APP_ID = product.adMobAppId;
    REWARDED_ID = product.rewardedVideoAdUnitId;
    // initialized_ stays false on this path, so init can be called again once a network has been
    // set.
    if (!network_) {
        eng::logInfo("MyAdmobManager: no advertising network on this platform; rewarded videos are off");
        return;
    }
    network_->setAppPauseBehindAds(true);
    network_->initialize(APP_ID);
    initialized_ = true;
}

void MyAdmobManager::requestVideoAd() {
    if (!rewardBasedVideo) return;
    ++loadsRequested_;
    rewardBasedVideo->loadAd(AdRequest{}, REWARDED_ID);
}

bool MyAdmobManager::isVideoAvailable() {
    return rewardBasedVideo && rewardBasedVideo->isLoaded();
}

void MyAdmobManager::displayVideo() {
    if (isVideoAvailable()) rewardBasedVideo->show();
}

void MyAdmobManager::HandleRewardBasedVideoRewarded() {
    videoCompleted.raise();
}

void MyAdmobManager::HandleRewardBasedVideoLoaded() {
    if (failing_) eng::logInfo("MyAdmobManager: a rewarded video has loaded again");
    failing_ = false;
}

void MyAdmobManager::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
    // Said once per run of failures: a network without fill is asked every 0.9 s for as long as it lasts.
    if (!failing_)
        eng::logInfo("MyAdmobManager: no rewarded video ({}); asking again every {} s", message, RETRY_DELAY);
    failing_ = true;
    // The retry runs as a sequence on the host, so without a live host the chain of requests ends
    // here.
    if (eng::Component* host = mono.get())
        host->startSequence(WaitAndRequestVideo());
    else
        eng::logWarning("MyAdmobManager: no host for the retry (init was not called); no more videos");
}

void MyAdmobManager::HandleRewardBasedVideoClosed() {
    if (!isVideoAvailable()) requestVideoAd();  // the next video is fetched as soon as one is used
    videoClosed.raise();
}

eng::Sequence MyAdmobManager::WaitAndRequestVideo() {
    co_await eng::waitRealSeconds(RETRY_DELAY);
    // Checked again after the wait, because another request may have brought in a video meanwhile.
    if (!isVideoAvailable()) requestVideoAd();
}

void MyAdmobManager::reset() {
    // This also clears rewardBasedVideo and initialized_, so only the remaining members are reset
    // below.
    setNetwork(nullptr);
    mono = nullptr;
    APP_ID.clear();
    REWARDED_ID.clear();
    loadsRequested_ = 0;
    failing_ = false;
    videoCompleted.clear();
    videoClosed.clear();
    videoFailed.clear();
}
