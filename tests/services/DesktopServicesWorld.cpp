/*
 * The desktop services are put into the race scene's world and the video code is started on them,
 * after which tests reach the playing advert through host_. MyAdmobManager gets the host before
 * MyVideoAdManager starts. Until install() has run, video() gives null and videoPart() throws.
 */
#include "services/DesktopServicesWorld.h"

#include <stdexcept>

#include "core/ObjectSearch.h"
#include "services/MyAdmobManager.h"
#include "services/MyVideoAdManager.h"
#include "services/RewardedVideoPlayer.h"

namespace services_test {

DesktopServices& DesktopServicesTest::install(DesktopServices::Settings settings) {
    host_ = &DesktopServices::install(world(), settings);
    MyAdmobManager::init(*host_);
    MyVideoAdManager::Init();
    return *host_;
}

RewardedVideoPlayer* DesktopServicesTest::video() {
    return host_ ? host_->adNetwork().player() : nullptr;
}

eng::GameObject& DesktopServicesTest::videoPart(const std::string& name) {
    RewardedVideoPlayer* v = video();
    eng::GameObject* o = v ? findNamedInside(v->transform(), name) : nullptr;
    if (!o) throw std::runtime_error("no video part " + name);
    return *o;
}

bool DesktopServicesTest::waitForVideo(double seconds) {
    return runUntil([] { return MyVideoAdManager::IsVideoAvailable(); }, seconds);
}

}  // namespace services_test
