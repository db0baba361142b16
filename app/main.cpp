// The game program: the same game in a window or headless (see --help and README.md).
#include <memory>

#include "engine/app/Runner.h"
#include "engine/app/WindowPresentation.h"

int main(int argc, char** argv) {
    eng::GameSetup setup;
    setup.defaultScene = "lvl_son2";  // until the menus exist
    setup.makePresentation = [] { return std::make_unique<eng::WindowPresentation>(); };
    return eng::runGame(argc, argv, setup);
}
