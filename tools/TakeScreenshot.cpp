/*
 * On F9, picks an unused numbered PNG name in the device's data folder and passes it to the
 * current renderer as a capture request.
 */
#include "tools/TakeScreenshot.h"

#include "engine/core/Log.h"
#include "engine/graphics/GraphicsSystem.h"
#include "engine/input/Input.h"
#include "engine/platform/Device.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

ENG_COMPONENT(TakeScreenshot) {
    t.state("screenshotCount", &TakeScreenshot::screenshotCount);
}

std::filesystem::path TakeScreenshot::nextFile(const std::filesystem::path& folder) {
    std::filesystem::path file;
    // With an error code, exists() returns false on failure instead of throwing, so the loop ends.
    std::error_code ec;
    do {
        // Counts up before testing: from 0, with screenshot1.png already there, the result is
        // screenshot2.png.
        ++screenshotCount;
        file = folder / ("screenshot" + std::to_string(screenshotCount) + ".png");
    } while (std::filesystem::exists(file, ec));
    return file;
}

void TakeScreenshot::update() {
    if (!world().input().getKeyDown(eng::Key::F9)) return;
    eng::GraphicsSystem* graphics = eng::GraphicsSystem::current();
    // Tested before nextFile(), so a press without graphics uses up no number.
    if (!graphics) {
        eng::logWarning("TakeScreenshot: nothing draws the screen; no screenshot taken");
        return;
    }
    const std::filesystem::path file = nextFile(eng::Device::dataFolder());
    graphics->renderer().requestCapture(file);
    eng::logInfo("TakeScreenshot: saving {}", file.string());
}
