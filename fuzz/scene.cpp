// Scene and model files: the input is the text of a file, loaded into a headless world the way the
// program loads one (objects built, fields set, references resolved, awake and enable run), once as a
// scene and once as a model. Models it names come from the game's own assets. A bad file must be one
// load error, nothing else.
#include <fstream>
#include <memory>

#include "engine/graphics/GraphicsSystem.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Assets.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/World.h"
#include "engine/sound/AudioSystem.h"
#include "engine/ui/UISystem.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path root = [] {
        fuzz::quietLog();
        auto r = fuzz::scratchFolder() / "assets";
        std::filesystem::create_directories(r / "scenes");
        auto roots = eng::Assets::roots();
        roots.insert(roots.begin(), r);
        eng::Assets::setRoots(roots);
        return r;
    }();
    for (const char* file : {"scenes/fuzz.json", "fuzz_model.json"}) {
        std::ofstream out(root / file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    eng::SceneLoader::clearCache();

    // The graphics system builds its meshes when made, which would be most of the work here: it is kept
    // for a while, as it is across the scenes of a run, and made again now and then so that its cache of
    // (mostly missing) textures does not grow without end.
    static eng::NullRenderer renderer;
    static std::unique_ptr<eng::GraphicsSystem> graphics;
    static int uses = 0;
    if (!graphics || ++uses % 1000 == 0) {
        graphics.reset();
        graphics = std::make_unique<eng::GraphicsSystem>(renderer);
        graphics->setDrawing(false);
    }
    auto world = std::make_unique<eng::World>();
    world->addSystem(graphics.get());
    auto ui = std::make_unique<eng::UISystem>(*world);
    eng::installAudio(*world, /*headless=*/true);
    // A load error is the one way a bad file may end.
    try {
        world->loadSceneNow("fuzz");
    } catch (const eng::LoadError&) {
    }
    try {
        world->instantiate("fuzz_model");
    } catch (const eng::LoadError&) {
    }
    ui.reset();
    world.reset();
    eng::shutdownAudio();
    return 0;
}
