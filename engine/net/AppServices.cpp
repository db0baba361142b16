/*
 * Builds the services from one settings object and tears them down in a fixed order. Remote
 * configuration and analytics are given the one HTTP client made here, and that client and the
 * picture loader share the queue member that carries their answers back. Shutting down and
 * destroying are separate steps, because the workers and textures must go while the renderer
 * exists, though the object itself may live longer.
 */
#include "engine/net/AppServices.h"

#include "engine/net/CurlHttpClient.h"
#include "engine/platform/HttpRemoteConfig.h"
#include "engine/platform/JsonLinesAnalytics.h"
#include "engine/platform/XdgInstalledApps.h"

namespace eng {

namespace {
AppServices* gCurrent = nullptr;
}

AppServices::AppServices(const AppServicesSettings& settings, Renderer* renderer, PreferenceStore* prefs)
    : settings_(settings) {
    auto http = std::make_unique<CurlHttpClient>(mainThread_,
                                                 CurlHttpClient::Settings{.userAgent = settings.userAgent});
    // Set before the other services get the client, so with networking off a request made while
    // they are constructed is already refused.
    http->setAllowed(settings.networkAllowed);
    http_ = std::move(http);
    remoteConfig_ = std::make_unique<HttpRemoteConfig>(
        *http_, HttpRemoteConfig::Settings{.url = settings.remoteConfigUrl,
                                           .cacheFile = settings.dataFolder / "remote_config.json"});
    analytics_ = std::make_unique<JsonLinesAnalytics>(
        JsonLinesAnalytics::Settings{.file = settings.dataFolder / "analytics.jsonl",
                                     .collectorUrl = settings.collectorUrl},
        http_.get(), prefs);
    installedApps_ = std::make_unique<XdgInstalledApps>();
    pictures_ = std::make_unique<PictureLoader>(renderer, mainThread_);
}

AppServices::~AppServices() {
    shutdown();
    // Destroying services that are not the installed ones leaves the installed pointer alone.
    if (gCurrent == this) gCurrent = nullptr;
    // Members go in reverse order: pictures, installed apps, analytics, remote config, HTTP, the queue.
}

void AppServices::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    http_->shutdown();
    pictures_->shutdown();
    pictures_->releaseTextures();  // the renderer may go before this object
}

AppServices* AppServices::current() {
    return gCurrent;
}
void AppServices::setCurrent(AppServices* services) {
    gCurrent = services;
}

}  // namespace eng
