/*
 * Forwards calls down to the adapter and raises its own events when the adapter's arrive, so
 * screens register with this class under their own keys.
 */
#include "services/MyVideoAdManager.h"

#include "services/MyAdmobManager.h"

namespace {

// Its address is the key; the value is not used.
const int kSubscriber = 0;  // the facade's key among the adapter's subscribers

}  // namespace

void MyVideoAdManager::Init() {
    if (!MyAdmobManager::isVideoAvailable()) MyAdmobManager::requestVideoAd();
    // Removing first keeps a repeated Init from adding a second handler, which would raise each
    // event twice.
    MyAdmobManager::videoCompleted.remove(&kSubscriber);
    MyAdmobManager::videoFailed.remove(&kSubscriber);
    MyAdmobManager::videoClosed.remove(&kSubscriber);
    MyAdmobManager::videoCompleted.add(&kSubscriber, &OnVideoCompleted);
    MyAdmobManager::videoFailed.add(&kSubscriber, &OnVideoFailed);
    MyAdmobManager::videoClosed.add(&kSubscriber, &OnVideoClosed);
}

bool MyVideoAdManager::IsVideoAvailable() {
    return MyAdmobManager::isVideoAvailable();
}

void MyVideoAdManager::RequestVideo() {
    MyAdmobManager::requestVideoAd();
}

void MyVideoAdManager::DisplayVideo() {
    MyAdmobManager::displayVideo();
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
