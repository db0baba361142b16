// The player's controls file (controls.json in the data folder): the input is the file's text, applied to
// the game's actions as the program does at start.
#include <string>

#include "engine/input/ActionMap.h"
#include "fuzz/FuzzSupport.h"
#include "race/controls/DesktopControls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::quietLog(), true);
    (void)quiet;
    eng::ActionMap actions;
    DesktopControls::defineActions(actions);
    std::string error;
    actions.applySettings(fuzz::text(data, size), error);
    return 0;
}
