#pragma once
// The race test scene with the desktop's own services installed (the rewarded-video network that plays
// its advert, the game services with their screens), as the game program has them.
#include <string>

#include "race/RaceScreenWorld.h"
#include "services/DesktopServices.h"

class RewardedVideoPlayer;

namespace services_test {

class DesktopServicesTest : public race_test::RaceScreenTest {
protected:
    // Installs the services and starts the video adapter on their host, as the start-up would.
    DesktopServices& install(DesktopServices::Settings settings = {});
    DesktopServices& host() { return *host_; }

    // The video on screen, or null; an object of it by name (throws when missing).
    RewardedVideoPlayer* video();
    eng::GameObject& videoPart(const std::string& name);
    // Runs until a video has loaded; false after `seconds`.
    bool waitForVideo(double seconds = 3);

    DesktopServices* host_ = nullptr;
};

}  // namespace services_test
