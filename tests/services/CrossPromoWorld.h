#pragma once
// The cross-promotion's world for tests: the maker's service stood in for by a real HTTP server on
// loopback ("/config" answers the remote configuration, "/media/<file>" the pictures), the platform's
// services pointed at it with a throw-away data folder and applications folder, a null renderer for the
// pictures' textures, and a headless world whose frames the tests drive.
//
// restart() quits the program and starts it again on the same data folder, as a second start would.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/graphics/GraphicsSystem.h"
#include "engine/net/AppServices.h"
#include "engine/platform/Device.h"
#include "engine/platform/JsonLinesAnalytics.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/XdgInstalledApps.h"
#include "engine/render/Image.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/World.h"
#include "services/CrossPromoManager.h"
#include "services/VelmoHandler.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

namespace services_test {

using nlohmann::json;
using testing_support::LoopbackServer;
using testing_support::TempFolder;

constexpr const char* OWN_PACKAGE = "com.brevant.vorlana";

class CrossPromoWorld : public ::testing::Test {
protected:
    CrossPromoWorld() {
        VelmoHandler::LogDebug = true;
        CrossPromoManager::VelmoInitialized = false;
        CrossPromoManager::appBundleId.clear();
        CrossPromoManager::openUrl = [this](std::string_view url) {
            opened.emplace_back(url);
            return true;
        };
        eng::setLogSink([this](eng::LogLevel, std::string_view line) {
            std::lock_guard lock(logMutex);  // the services' threads log too
            log.emplace_back(line);
        });
        eng::Device::setDataFolder(data.path());
        std::filesystem::create_directories(apps.path());
        open();
    }
    ~CrossPromoWorld() override {
        close();
        CrossPromoManager::openUrl = nullptr;
        CrossPromoManager::VelmoInitialized = false;
        VelmoHandler::LogDebug = true;
        eng::setLogSink({});
        eng::Device::setDataFolder({});
    }

    // An entry of the maker's list; the picture is served at /media/<id>.png.
    json entry(const std::string& id, const std::string& location = "main") const {
        return {{"enabledAndroid", true},
                {"location", location},
                {"sourceMediaAndroid", server.url("/media/" + id + ".png")},
                {"localFile", id + ".png"},
                {"linkAndroid", "market://details?id=com.brevant." + id},
                {"adDelay", 0},
                {"adDisplayCount", 3},
                {"adRepeatEachDay", false},
                {"adId", id},
                {"adType", "image"},
                {"appName", "Game " + id},
                {"appBundleIdAndroid", "com.brevant." + id}};
    }
    // Serves the list and a picture for each entry whose media lives on this server.
    void serve(const std::vector<json>& entries) {
        json list = {{"ads", entries}};
        serveConfig(list.dump());
        for (const json& e : entries) {
            const std::string url = e.value("sourceMediaAndroid", "");
            const std::string prefix = server.url("/media/");
            if (url.rfind(prefix, 0) == 0)
                server.set(url.substr(server.url("").size()), {.body = png(8, 4), .type = "image/png"});
        }
    }
    void serveConfig(const std::string& adsText) {
        server.set("/config", {.body = json{{"ads", adsText}}.dump(), .type = "application/json"});
    }
    static std::string png(int w, int h) {
        TempFolder scratch{"png"};
        eng::writePng(scratch / "p.png", eng::Image(w, h, {30, 90, 200, 255}).view());
        return TempFolder::read(scratch / "p.png");
    }
    void installApp(const std::string& packageId) {
        TempFolder::write(apps / (packageId + ".desktop"), "[Desktop Entry]\n");
    }

    // The client started as the game starts it (the manager's configuration is passed by its tests).
    VelmoHandler& client(std::optional<VelmoConfig> config = VelmoConfig().IgnoreAppBundleId(OWN_PACKAGE)) {
        VelmoHandler* h = VelmoHandler::Instance(*world);
        h->downloadLimits = {
            .connectSeconds = 1, .totalSeconds = 0.6, .maxBodyBytes = 256 * 1024, .maxRedirects = 2};
        h->Initialize(std::move(config));
        return *h;
    }
    CrossPromoManager& manager(const std::function<void(CrossPromoManager&)>& setUp = {}) {
        eng::GameObject& object = world->createObject("CrossPromoManager");
        CrossPromoManager* m = object.addComponent<CrossPromoManager>();
        m->clock = [this] { return now; };
        if (setUp) setUp(*m);
        return *m;
    }

    void frame(double seconds = 1.0 / 60.0) { world->frame(seconds); }
    // Frames of frameSeconds of game time, a millisecond of real time apart, until the condition holds;
    // false after maxSeconds of real time.
    bool runUntil(const std::function<bool()>& condition, double maxSeconds = 10,
                  double frameSeconds = 1.0 / 60.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSeconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frame(frameSeconds);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool ready() const { return VelmoHandler::Current() && VelmoHandler::Current()->IsReady(); }
    std::vector<std::string> readyIds() const {
        std::vector<std::string> ids;
        if (VelmoHandler* h = VelmoHandler::Current())
            for (const auto& m : h->AdList()) ids.push_back(m->GetAdId());
        return ids;
    }
    std::shared_ptr<AdMedia> readyEntry(const std::string& id) const {
        if (VelmoHandler* h = VelmoHandler::Current())
            for (const auto& m : h->AdList())
                if (m->GetAdId() == id) return m;
        return nullptr;
    }
    std::filesystem::path cache() const { return data / "Velmo_AdCache"; }
    // File names in the cache folder (links too).
    std::set<std::string> cacheFiles() const {
        std::set<std::string> names;
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(cache(), ec);
             it != std::filesystem::directory_iterator(); it.increment(ec))
            names.insert(it->path().filename().string());
        return names;
    }
    bool logged(const std::string& words) const {
        std::lock_guard lock(logMutex);
        for (const auto& line : log)
            if (line.find(words) != std::string::npos) return true;
        return false;
    }
    // The analytics file's events, after the writer caught up.
    std::vector<json> events() {
        if (auto* a = dynamic_cast<eng::JsonLinesAnalytics*>(&services->analytics())) a->flush();
        std::vector<json> out;
        std::istringstream in(TempFolder::read(data / "analytics.jsonl"));
        for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
        return out;
    }

    void restart() {
        close();
        open();
    }

    TempFolder data{"cross-data"};
    TempFolder apps{"cross-apps"};
    LoopbackServer server;
    DateTime now = *DateTime::fromCivil(2025, 3, 14, 9, 30, 0, DateKind::Local);
    std::vector<std::string> log;
    mutable std::mutex logMutex;
    std::vector<std::string> opened;
    eng::NullRenderer renderer;
    std::unique_ptr<eng::PreferenceStore> prefs;
    std::unique_ptr<eng::GraphicsSystem> graphics;
    std::unique_ptr<eng::AppServices> services;
    std::unique_ptr<eng::World> world;

private:
    void open() {
        prefs = std::make_unique<eng::PreferenceStore>(data / "prefs.json");
        eng::PreferenceStore::setCurrent(prefs.get());
        graphics = std::make_unique<eng::GraphicsSystem>(renderer);
        services = std::make_unique<eng::AppServices>(
            eng::AppServicesSettings{.remoteConfigUrl = server.url("/config"), .dataFolder = data.path()},
            &renderer, prefs.get());
        services->setInstalledApps(
            std::make_unique<eng::XdgInstalledApps>(std::vector<std::filesystem::path>{apps.path()}));
        eng::AppServices::setCurrent(services.get());
        world = std::make_unique<eng::World>();
        world->addSystem(graphics.get());
        world->addSystem(services.get());
    }
    void close() {
        services->shutdown();
        world.reset();
        eng::AppServices::setCurrent(nullptr);
        services.reset();
        graphics.reset();
        eng::PreferenceStore::setCurrent(nullptr);
        prefs.reset();
        CrossPromoManager::VelmoInitialized = false;
    }
};

}  // namespace services_test
