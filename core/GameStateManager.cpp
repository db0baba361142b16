/*
 * Keeps the class-wide race state, announces the changes made through changeState, and builds the
 * player's car when a race scene begins. The car is created and its body and lights are looked up
 * in awake(), so the handles are filled before start() announces the opening states and switches
 * the lights off. Model and livery are separate choices: selectedCarNo picks the model,
 * Globals::selectedCar the textures.
 */
#include "core/GameStateManager.h"

#include <fmt/format.h>

#include "core/Globals.h"
#include "engine/base/Log.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/ObjectSearch.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

ENG_COMPONENT(GameStateManager) {
    t.field("chasisTextures", &GameStateManager::chasisTextures);
    t.field("wingTextures", &GameStateManager::wingTextures);
    t.state("ourCar", &GameStateManager::ourCar);
    t.state("carBody", &GameStateManager::carBody);
    t.global("gameState", &GameStateManager::gameState);
    t.global("gameMode", &GameStateManager::gameMode);
    t.global("difficultyMode", &GameStateManager::difficultyMode);
    t.global("selectedLevel", &GameStateManager::selectedLevel);
    t.global("selectedCarNo", &GameStateManager::selectedCarNo);
    t.global("controllerMode", &GameStateManager::controllerMode);
    t.global("accelerationMode", &GameStateManager::accelerationMode);
    t.global("carState", &GameStateManager::carState);
    t.global("carHitState", &GameStateManager::carHitState);
    t.global("scoreMultiplier", &GameStateManager::scoreMultiplier);
    t.global("menuToLoad", &GameStateManager::menuToLoad);
    t.global("hornEnabled", &GameStateManager::hornEnabled);
    t.global("selektorEnabled", &GameStateManager::selektorEnabled);
    t.global("crashedOnce", &GameStateManager::crashedOnce);
    t.global("timesCrashed", &GameStateManager::timesCrashed);
    t.global("timesBrakePressed", &GameStateManager::timesBrakePressed);
    t.global("BRAKE_REMINDER_FREQUENCY", &GameStateManager::BRAKE_REMINDER_FREQUENCY);
    t.global("lastPlayedMusicNo", &GameStateManager::lastPlayedMusicNo);
    t.global("gfxQuality", &GameStateManager::gfxQuality);
}

// A listener that reads gameState already sees the new value; the old one is found only in the
// event's `from`. Because listeners run inside this call, one that changes the state again does so
// before the outer call returns.
void GameStateManager::changeState(eng::World& world, GameState to) {
    const GameState from = gameState;
    gameState = to;
    world.events().publishNow(GameStateChanged{from, to});
}

void GameStateManager::changeState(eng::World& world, CarState to) {
    const CarState from = carState;
    carState = to;
    world.events().publishNow(CarStateChanged{from, to});
}

void GameStateManager::changeState(eng::World& world, CarHitState to) {
    const CarHitState from = carHitState;
    carHitState = to;
    world.events().publishNow(CarHitStateChanged{from, to});
}

std::string GameStateManager::getSelectedLevelName() {
    return selectedLevel == Level::DESERT ? "lvl_son3" : "lvl_son2";
}

bool GameStateManager::canShowFlares() {
    return selectedLevel == Level::RAINY && gfxQuality != GfxQuality::LOW;
}

void GameStateManager::awake() {
    initCar();
}

void GameStateManager::initCar() {
    // The number is appended as it is: selectedCarNo 3 loads "cars/car3".
    const std::string model = "cars/car" + std::to_string(selectedCarNo);
    eng::GameObject& car = world().instantiate(model);
    ourCar = &car;
    // The body is looked for inside our car, so nothing else tagged "body" can be taken for it.
    eng::GameObject* body = eng::findTaggedInside(car.transform(), "body");
    // A model without a body stops the set-up here, since the livery and the carBody handle both
    // depend on it. A body without a mesh renderer is accepted and merely stays undressed.
    if (!body) throw eng::LoadError(fmt::format("{}: the car model has no object tagged \"body\"", model));
    carBody = body;
    if (auto* renderer = body->getComponent<eng::MeshRenderer>()) dressLivery(*renderer);

    // The scene may lack these objects, which is why start() tests each handle before using it.
    lightGroundObj = world().find("light_ground");
    farLightsObj = world().find("far_lights");
    // "Spotlight" is the car's own headlight; a scene light of that name is the fallback.
    eng::GameObject* spot = eng::findNamedInside(car.transform(), "Spotlight");
    if (!spot) spot = world().find("Spotlight");
    if (spot) spotLight = spot->getComponent<eng::Light>();
}

// A material named "...chasis..." takes the chassis texture of the livery, otherwise one named
// "...fwing..." the front-wing texture. The renderer holds its own copies, so other cars keep theirs.
void GameStateManager::dressLivery(eng::MeshRenderer& renderer) {
    const int livery = Globals::selectedCar;
    for (size_t i = 0; i < renderer.materialCount(); ++i) {
        const std::string& name = renderer.materialName(i);
        const std::vector<eng::TextureRef>* textures = nullptr;
        // The search is case-sensitive and matches anywhere in the name; a name holding both words
        // counts as chassis.
        if (name.find("chasis") != std::string::npos)
            textures = &chasisTextures;
        else if (name.find("fwing") != std::string::npos)
            textures = &wingTextures;
        // Materials with neither word in their name keep the texture the model gave them.
        if (!textures) continue;
        // Valid liveries run from 0 to size - 1: with 4 textures livery 3 is used and livery 4 is
        // refused. An empty list refuses every livery. The two lists are checked separately, so a
        // livery may change the chassis and still leave the wing as it was.
        if (livery < 0 || static_cast<size_t>(livery) >= textures->size()) {
            eng::logWarning("livery {} has no texture for material \"{}\" ({} given); it keeps its own",
                            livery, name, textures->size());
            continue;
        }
        renderer.setMainTexture(i, (*textures)[static_cast<size_t>(livery)]);
    }
}

// The car's driving (CarMover) and its contacts (CarCollisionDetector) switch themselves on when they
// hear the race move to STARTING, the last of these changes.
void GameStateManager::start() {
    // The fields are class-wide and outlive a scene, so they may still hold the last race's
    // values. The car and contact states are therefore reset first, and listeners that react to
    // STARTING find them at GOING and NONE.
    changeState(world(), CarState::GOING);
    changeState(world(), CarHitState::NONE);
    changeState(world(), GameState::STARTING);

    // The three are switched off in different ways: the headlight loses only its light component,
    // the ground light's whole object is deactivated, and the far lights lose only their renderer
    // while their object stays active.
    if (eng::Light* light = spotLight.get()) light->setEnabled(false);
    if (eng::GameObject* ground = lightGroundObj.get()) ground->setActive(false);
    if (eng::GameObject* far = farLightsObj.get())
        if (auto* renderer = far->getComponent<eng::MeshRenderer>()) renderer->setEnabled(false);
}
