// The game program: the same game in a window or headless (see --help and README.md).
#include "engine/app/Runner.h"

int main(int argc, char** argv) {
    eng::GameSetup setup;
    setup.defaultScene = "engine_demo";
    return eng::runGame(argc, argv, setup);
}
