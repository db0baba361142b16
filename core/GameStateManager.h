#pragma once
// The game state shared by every scene (class-wide fields), and, as a component of the race scene, the
// set-up of the player's car: it creates the car from its stored model, dresses it in the chosen livery
// and switches its lights off before the race starts.
#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/scene/Component.h"

namespace eng {
class Light;
class MeshRenderer;
class World;
}  // namespace eng

// What the state-change operation tells its listeners (at once, on the world's event channel).
struct GameStateChanged {
    GameState from, to;
};
struct CarStateChanged {
    CarState from, to;
};
struct CarHitStateChanged {
    CarHitState from, to;
};

class GameStateManager : public eng::Component {
public:
    // Class-wide state ------------------------------------------------------------------------------------
    static inline GameState gameState = GameState::MAIN_MENU;
    static inline GameMode gameMode = GameMode::SPRINT;
    static inline DifficultyMode difficultyMode = DifficultyMode::TEK_YON;
    static inline Level selectedLevel = Level::SUBURB;
    static inline int selectedCarNo = 0;  // car model number: "cars/car" + this
    static inline ControllerMode controllerMode = ControllerMode::ANALOG;
    static inline AccelerationMode accelerationMode = AccelerationMode::MANUAL;
    static inline CarState carState = CarState::BLINKING;
    static inline CarHitState carHitState = CarHitState::NONE;
    static inline int scoreMultiplier = 10;  // points per overtaken car
    static inline std::string menuToLoad;    // "game", "restart", "menu" or "carselect_new"
    static inline bool hornEnabled = false;
    static inline bool selektorEnabled = false;
    static inline bool crashedOnce = false;
    static inline int timesCrashed = 0;
    static inline int timesBrakePressed = 0;
    static inline int BRAKE_REMINDER_FREQUENCY = 2;
    static inline int lastPlayedMusicNo = 0;
    static inline GfxQuality gfxQuality = GfxQuality::LOW;

    // The one way the race's phase and the player's car state move: the class-wide field is written,
    // then every listener of that change on the world's event channel hears it before this returns
    // (publishNow), also when the value stays what it was. Listen with
    //   world().events().listen<GameStateChanged>(*this, [](const GameStateChanged& c) { ... });
    static void changeState(eng::World& world, GameState to);
    static void changeState(eng::World& world, CarState to);
    static void changeState(eng::World& world, CarHitState to);

    // The race scene of the chosen location: "lvl_son3" for DESERT, "lvl_son2" for anything else.
    static std::string getSelectedLevelName();
    // Light and mirror flares show only in the rainy location at high quality (never, with our menus).
    static bool canShowFlares();

    // Race-scene set-up -----------------------------------------------------------------------------------
    std::vector<eng::TextureRef> chasisTextures;  // one per livery, indexed by Globals.selectedCar
    std::vector<eng::TextureRef> wingTextures;

    eng::Handle<eng::GameObject> ourCar;          // the created car
    eng::Handle<eng::GameObject> carBody;         // its object tagged "body", with the CarMover
    eng::Handle<eng::GameObject> lightGroundObj;  // "light_ground"
    eng::Handle<eng::GameObject> farLightsObj;    // "far_lights"
    eng::Handle<eng::Light> spotLight;            // the light of "Spotlight"

    void initCar();
    void awake() override;
    void start() override;

private:
    void dressLivery(eng::MeshRenderer& renderer);
};
