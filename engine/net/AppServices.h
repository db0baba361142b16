#pragma once
// The platform's online and app services, made together and shut down together: HTTP, remote
// configuration, analytics, the installed-app check and picture loading, with the main-thread queue
// that brings their answers to the game thread. As a world system it drains that queue in the input
// phase of every frame, so answers reach the game between the input and the frame step.
//
// The program makes one after the window and the renderer exist; tests make their own with loopback
// addresses and a temporary data folder. Shut down before the world is destroyed (the transfers give
// up, the workers finish), destroyed after it.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/net/HttpClient.h"
#include "engine/net/MainThreadQueue.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/InstalledApps.h"
#include "engine/platform/RemoteConfig.h"
#include "engine/render/PictureLoader.h"
#include "engine/scene/World.h"

namespace eng {

class PreferenceStore;
class Renderer;

struct AppServicesSettings {
    std::string remoteConfigUrl;       // empty: remote configuration unavailable
    std::string collectorUrl;          // empty: analytics stay on the device
    std::string userAgent;             // sent with every request
    std::filesystem::path dataFolder;  // remote values and the analytics file are kept here
    bool networkAllowed = true;
};

class AppServices final : public WorldSystem {
public:
    // `renderer` makes the pictures' textures (null: pictures load without one); `prefs` stores the
    // analytics switch (null: not stored).
    AppServices(const AppServicesSettings& settings, Renderer* renderer, PreferenceStore* prefs);
    ~AppServices() override;  // shutdown()

    HttpClient& http() { return *http_; }
    RemoteConfig& remoteConfig() { return *remoteConfig_; }
    Analytics& analytics() { return *analytics_; }
    InstalledApps& installedApps() { return *installedApps_; }
    PictureLoader& pictures() { return *pictures_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    const AppServicesSettings& settings() const { return settings_; }

    // Replaces the installed-app check (tests point it at their own folders).
    void setInstalledApps(std::unique_ptr<InstalledApps> apps) { installedApps_ = std::move(apps); }

    void afterInput(World&) override { mainThread_.drain(); }
    // Transfers first (their answers still find every service alive), then the other workers.
    void shutdown();

    // The services the running game uses (installed by the program or a test); null when none.
    static AppServices* current();
    static void setCurrent(AppServices* services);

private:
    AppServicesSettings settings_;
    MainThreadQueue mainThread_;  // first: every worker posts to it
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<RemoteConfig> remoteConfig_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<InstalledApps> installedApps_;
    std::unique_ptr<PictureLoader> pictures_;
    bool shutDown_ = false;
};

}  // namespace eng
