// The game program: the same game in a window or headless (see --help and README.md).
#include <cstdio>
#include <memory>

#include "core/ProductConfig.h"
#include "engine/app/Runner.h"
#include "engine/app/WindowPresentation.h"
#include "engine/platform/Device.h"
#include "engine/scene/Assets.h"
#include "engine/scene/World.h"
#include "frontend/ComfortSettings.h"
#include "frontend/SaveFailedNotice.h"
#include "race/RaceReplays.h"
#include "race/controls/DesktopControls.h"
#include "services/DesktopServices.h"

extern const char* const kGameBuildId;  // written by the build (cmake/BuildId.cmake)

int main(int argc, char** argv) {
    // The product's name and data folder come from its configuration, read once, before anything is
    // saved; without a usable one the game cannot know where the player's progress lives.
    // The assets are found beside the program (or where GAME_ASSETS says); without them nothing runs.
    std::string error = eng::Assets::locateError();
    if (error.empty()) error = "config/product.json is missing from the assets";
    std::optional<ProductConfig> product;
    if (auto file = eng::Assets::find("config/product.json")) product = ProductConfig::load(*file, error);
    if (!product) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    product->applyEnvironment();
    ProductConfig::setCurrent(*product);

    eng::GameSetup setup;
    setup.defaultScene = "start";  // boot, then the studio logo, then the menu
    setup.dataFolderName = product->dataFolder;
    setup.services.remoteConfigUrl = product->remoteConfigUrl;
    setup.services.collectorUrl = product->collectorUrl;
    setup.services.userAgent = product->name;
    setup.makePresentation = [title = product->name] {
        return std::make_unique<eng::WindowPresentation>(title);
    };
    // Every race is kept as a replay; replays of any other version or build are refused.
    setup.replay = raceReplayConfig(product->name + " " GAME_VERSION " (build " + kGameBuildId + ")");
    setup.crashLog = true;
    // The player's own keys and gamepad controls, if they wrote any (README: "Controls"), and the comfort
    // settings (with the battery saver's frame-rate cap), from the first frame on.
    setup.beforeFirstScene = [](eng::World& world, const eng::RunOptions&) {
        eng::ActionMap& actions = world.input().actions();
        DesktopControls::defineActions(actions);
        actions.loadSettings(eng::Device::dataFolder() / "controls.json");
        ComfortSettings::load();
    };
    setup.showSaveFailed = [](eng::World& world) { SaveFailedNotice::show(world); };
    // The desktop's rewarded videos and game services, with their command-line options.
    DesktopServices::addTo(setup);
    return eng::runGame(argc, argv, setup);
}
