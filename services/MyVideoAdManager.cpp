#include "services/MyVideoAdManager.h"

#include "engine/core/Log.h"

void MyVideoAdManager::setNetwork(Network* network) {
    network_ = network;
}

void MyVideoAdManager::Init() {
    if (!network_) {
        eng::logInfo("MyVideoAdManager: no advertising network on this platform; rewarded videos are off");
        return;
    }
    if (!network_->isVideoAvailable()) network_->requestVideoAd();
}

bool MyVideoAdManager::IsVideoAvailable() {
    return network_ && network_->isVideoAvailable();
}

void MyVideoAdManager::RequestVideo() {
    if (network_) network_->requestVideoAd();
}

void MyVideoAdManager::DisplayVideo() {
    if (network_ && network_->isVideoAvailable()) network_->displayVideo();
}

void MyVideoAdManager::OnVideoCompleted() {
    videoCompleted.raise();
}
void MyVideoAdManager::OnVideoClosed() {
    videoClosed.raise();
}
void MyVideoAdManager::OnVideoFailed() {
    videoFailed.raise();
}
