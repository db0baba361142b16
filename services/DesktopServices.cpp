/*
 * Hosts the desktop's ad network and game services on one persistent object and plugs them into
 * the game's managers. addTo registers the command-line options and a hook that runs before the
 * first scene; the hook merges the options with the product configuration and installs the host.
 * From then on step delivers the workers' answers, runs the queued game-thread work and offers the
 * back key around. onDestroy undoes the set-up in an order that leaves no manager pointing at a
 * deleted object.
 */
#include "services/DesktopServices.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "core/ProductConfig.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "save/SecureSaveGameManager.h"
#include "services/GPGSManager.h"
#include "services/GameThreadQueue.h"
#include "services/MyAdmobManager.h"
#include "services/MyVideoAdManager.h"

ENG_COMPONENT(DesktopServices) {
    t.computed("videoAvailable", &DesktopServices::videoAvailable);
    t.computed("videoShowing", &DesktopServices::videoShowing);
    t.computed("signedIn", &DesktopServices::signedIn);
}

namespace {

constexpr const char* kFillOption = "--video-fill";
constexpr const char* kOfflineOption = "--services-offline";

// A run that begins in one of these scenes has not passed through the boot, so addTo makes the
// host do that part of the start-up.
bool isRaceScene(const std::string& scene) {
    return scene == "lvl_son2" || scene == "lvl_son3";
}

}  // namespace

void DesktopServices::addTo(eng::GameSetup& setup) {
    setup.options.push_back(
        {kFillOption, "MODE", "rewarded videos load always, never or flaky (every other load fails)"});
    setup.options.push_back({kOfflineOption, "", "the game services are offline: every sign-in fails"});
    // The hook set earlier is copied into the new one and runs first, so set-ups can be chained.
    // The default scene is copied too, so it must be set before addTo is called.
    setup.beforeFirstScene = [before = setup.beforeFirstScene, defaultScene = setup.defaultScene](
                                 eng::World& world, const eng::RunOptions& options) {
        if (before) before(world, options);
        DesktopServices& host = install(world, settingsFrom(options));
        // A replay is a race too: it starts from the race's own scene.
        if (!options.replayFile.empty() || isRaceScene(options.scene.empty() ? defaultScene : options.scene))
            host.startLikeTheBoot();
    };
}

DesktopServices::Settings DesktopServices::settingsFrom(const eng::RunOptions& options) {
    const ProductConfig& product = ProductConfig::current();
    Settings s;
    // The two sources are treated differently: an unknown name in the product configuration falls
    // back to Always, while the same name after the option stops the start with a LoadError.
    s.fill = videoFillFromName(product.videoFill).value_or(VideoFill::Always);
    s.offline = product.gameServicesOffline;
    if (auto it = options.gameOptions.find(kFillOption); it != options.gameOptions.end()) {
        auto fill = videoFillFromName(it->second);
        if (!fill)
            throw eng::LoadError(
                fmt::format("{}: expected always, never or flaky, got \"{}\"", kFillOption, it->second));
        s.fill = *fill;
    }
    // The option can only switch offline on; it cannot undo the product configuration's setting.
    if (options.gameOptions.count(kOfflineOption)) s.offline = true;
    return s;
}

DesktopServices& DesktopServices::install(eng::World& world, const Settings& settings) {
    eng::GameObject& object = world.createObject("DesktopServices");
    object.setPersistent(true);
    DesktopServices* host = object.addComponent<DesktopServices>();
    // Set up only once the component is on its object, since setUp reaches the world through it.
    host->setUp(settings);
    return *host;
}

void DesktopServices::setUp(const Settings& settings) {
    const ProductConfig& product = ProductConfig::current();
    network_ = std::make_unique<DesktopAdNetwork>(world(), settings.fill);
    services_ = std::make_unique<DesktopGameServices>(world(), eng::Device::dataFolder() / "game_services",
                                                      product.leaderboardId, product.achievementIds,
                                                      settings.offline);
    // The managers receive plain pointers while this host keeps ownership, so onDestroy has to
    // take them back before deleting either object.
    MyAdmobManager::setNetwork(network_.get());
    GPGSManager::Instance().setClient(services_.get());
    // The hook needs its host before it joins the world's systems. A non-null host also tells
    // onDestroy that there is a hook to remove.
    hook_.host = this;
    world().addSystem(&hook_);
}

void DesktopServices::startLikeTheBoot() {
    // Needs setUp to have run, as that is what gives the manager its network.
    MyAdmobManager::init(*this);
    MyVideoAdManager::Init();
    GPGSManager& services = GPGSManager::Instance();
    // Sign-in is asked for only if the saved setting wants it and none is done or under way, so a
    // repeated call does not start a second one.
    if (SecureSaveGameManager::getWillAuthGoogle() && !services.Authenticated() && !services.Authenticating())
        services.Authenticate();
}

bool DesktopServices::videoAvailable() const {
    // The manager is shared, so its answer counts only while it still uses this host's network.
    return network_ && MyAdmobManager::network() == network_.get() && MyAdmobManager::isVideoAvailable();
}

void DesktopServices::step() {
    // Both workers' due times are set on the real-time clock, so they have to be ticked with the
    // same one.
    const double now = time().realTime;
    network_->tick(now);
    services_->tick(now);
    // Drained after both ticks, so work queued by an answer runs in the same frame.
    GameThreadQueue::shared().drain();
    eng::Input& input = world().input();
    // The video is asked before the services' screen, and the second is not asked if the first
    // takes the key: one press acts on one of them. A taken press is consumed so that the game
    // does not act on it too.
    if (input.backPressed() && (network_->takeBackKey() || services_->takeBackKey())) input.consumeBack();
}

void DesktopServices::onDestroy() {
    // Removed first, so no step can run on the objects deleted below.
    if (hook_.host) world().removeSystem(&hook_);
    hook_.host = nullptr;
    // Cleared only if it is still this host's; a network or client set by someone else since then
    // stays.
    if (MyAdmobManager::network() == network_.get()) MyAdmobManager::setNetwork(nullptr);
    if (GPGSManager::Instance().client() == services_.get()) GPGSManager::Instance().setClient(nullptr);
    network_.reset();  // joins its worker: nothing more is posted after this
    services_.reset();
    // Comes after both workers have ended, so nothing can be queued behind it; what was waiting is
    // dropped without being run.
    GameThreadQueue::shared().clear();
}

void DesktopServices::summarize(nlohmann::json& summary) const {
    // Without a network the summary still has its keys, with an empty fill and 0 loads.
    summary["videoFill"] = network_ ? std::string(videoFillName(network_->fill())) : "";
    summary["videoLoadsAnswered"] = network_ ? network_->loadsAnswered() : 0;
    summary["signedIn"] = signedIn();
}
