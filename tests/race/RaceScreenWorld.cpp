/*
 * Builds a small race world in memory and a temporary data folder, and lets tests play it frame by
 * frame. A test calls load(), then startRace(), feeds the race through the HUD, the car or the
 * input queue, and ends it with crash(). Time passes only when a helper runs frames, so results
 * appear after run(), runUntil() or an input helper. Much of the game keeps its state in static
 * fields that outlive a world, so these are reset both before and after each test.
 */
#include "race/RaceScreenWorld.h"

#include "audio/SoundManager.h"
#include "car/CarMover.h"
#include "core/ComfortOptions.h"
#include "core/GameStateManager.h"
#include "core/Globals.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/scene/ObjectSearch.h"
#include "engine/ui/UILabel.h"
#include "frontend/OfflineNotice.h"
#include "race/HUDManager.h"
#include "save/SaveConfig.h"
#include "save/zuStorage.h"
#include "services/MyAdmobManager.h"

namespace race_test {

// Puts static fields back to fixed starting values, as neither a new world nor a scene load does
// it. A new static that a race changes belongs here too, or the outcome of a test can depend on
// the tests run before it.
void resetClassWideState() {
    GameStateManager::gameState = GameState::MAIN_MENU;
    GameStateManager::selectedLevel = Level::SUBURB;
    GameStateManager::controllerMode = ControllerMode::ANALOG;
    GameStateManager::accelerationMode = AccelerationMode::MANUAL;
    GameStateManager::carState = CarState::BLINKING;
    GameStateManager::carHitState = CarHitState::NONE;
    GameStateManager::menuToLoad.clear();
    GameStateManager::hornEnabled = GameStateManager::selektorEnabled = false;
    GameStateManager::crashedOnce = false;
    GameStateManager::timesCrashed = 0;
    GameStateManager::timesBrakePressed = 0;
    GameStateManager::BRAKE_REMINDER_FREQUENCY = 2;
    GameStateManager::lastPlayedMusicNo = 0;  // which track the race music may not repeat
    Globals::selectedCar = 0;
    Globals::reachedMaxSpeed = false;
    Globals::trafficWarmedUp = false;
    Globals::accelerating = false;
    HUDManager::curScore = 0;
    HUDManager::closeDialogCallback.clear();
    SoundManager::soundVolume = SoundManager::musicVolume = 1;
    ComfortOptions::cameraShake = CameraShake::FULL;
    ComfortOptions::colourSafeHud = ComfortOptions::largeHudText = ComfortOptions::batterySaver = false;
    // Called after the options above are set, so that what it announces are the reset values.
    ComfortOptions::changed(nullptr);
    OfflineNotice::said.clear();
    MyAdmobManager::reset();
    // The singleton outlives the fixture, so it must not keep a pointer to a fixture's client.
    GPGSManager::Instance().setClient(nullptr);
    eng::Device::setNeverSleep(false);
}

namespace {

// A piece of JSON, not a whole object: two keys without braces or a leading comma, which
// writeScene places inside the GameStateManager component right after its type.
constexpr const char* kLiveries =
    R"("chasisTextures": ["textures/cars/livery0_chasis.png", "textures/cars/livery1_chasis.png",
    "textures/cars/livery2_chasis.png", "textures/cars/livery3_chasis.png", "textures/cars/livery4_chasis.png"],
  "wingTextures": ["textures/cars/livery0_fwing.png", "textures/cars/livery1_fwing.png",
    "textures/cars/livery2_fwing.png", "textures/cars/livery3_fwing.png", "textures/cars/livery4_fwing.png"])";

}  // namespace

// The order matters: the data folder comes first, then the preference store inside it, and
// zuStorage is reset once that store is the current one. Scenes are written last and none is
// loaded, so a test can change the saved game before load().
RaceScreenTest::RaceScreenTest() {
    resetClassWideState();
    // mkdtemp writes the unique name over the X's, so it needs a buffer it can change. A folder
    // for each fixture keeps tests that run side by side out of each other's saves.
    std::string pattern = (std::filesystem::temp_directory_path() / "race-screen-test-XXXXXX").string();
    if (::mkdtemp(pattern.data())) dataDir_ = pattern;
    eng::Device::setDataFolder(dataDir_);
    prefs_ = std::make_unique<eng::PreferenceStore>(dataDir_ / "prefs.json");
    eng::PreferenceStore::setCurrent(prefs_.get());
    zuStorage::reset();
    // The sink captures this, which is why the destructor has to replace it.
    eng::setLogSink([this](eng::LogLevel, std::string_view line) { log_.emplace_back(line); });
    world_.addSystem(&graphics_);
    world_.addSystem(&audio_);
    ui_ = std::make_unique<eng::UISystem>(world_);
    writeScene("race_test");
    for (const char* scene : {"menu_loader", "menu", "carselect_new", "lvl_son2", "lvl_son3"})
        assets_.write(std::string("scenes/") + scene, R"({"objects": [{"name": "Loaded"}]})");
}

// Takes things down in the reverse of their dependence: the UI system, which was built on the
// world, then the scene, then the storage.
RaceScreenTest::~RaceScreenTest() {
    ui_.reset();
    world_.loadSceneNow("menu");  // the race's objects go (and withdraw from the class-wide events) first
    zuStorage::reset();
    // Withdrawn before the store is destroyed, so that the current store never points at a freed
    // one.
    eng::PreferenceStore::setCurrent(nullptr);
    prefs_.reset();
    eng::setLogSink({});
    eng::Device::setDataFolder({});
    resetClassWideState();
    // With an error code remove_all reports a failure instead of throwing, which would end the
    // program from inside a destructor.
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

// Puts the scene together as text. extraObjects is appended straight after the last object, so
// unless empty it has to begin with a comma. An empty hudModel leaves the HUD object out, and
// hud() then throws unless the extra objects bring one.
void RaceScreenTest::writeScene(const std::string& name, const std::string& extraObjects,
                                const std::string& hudModel) {
    std::string text = std::string(R"({"objects": [
  {"name": "GameStateManager", "components": [{"type": "GameStateManager", )") +
                       kLiveries + R"(}]},
  {"name": "SoundManager", "prefab": "audio/race_sound_manager"})";
    if (!hudModel.empty())
        text += R"(,
  {"name": "HUD", "prefab": ")" +
                hudModel + "\"}";
    text += extraObjects + "]}";
    assets_.write("scenes/" + name, text);
}

void RaceScreenTest::load(const std::string& scene) {
    // The scale belongs to the world and not to the scene, so after a finished race the next one
    // would otherwise start frozen.
    world_.setTimeScale(1);  // as leaving a race does
    world_.loadSceneNow(scene);
    // Runs the scene's first frame, so the time after load() is one frame past the scene's start.
    frame();
}

void RaceScreenTest::frame(double seconds) {
    world_.frame(seconds);
}

void RaceScreenTest::run(double seconds) {
    // Rounds to whole frames: 0.3 s at 60 frames a second is 18 even if the division gives 17.999.
    // The seconds are real ones, so in a frozen world game time hardly moves.
    for (long i = 0, n = std::lround(seconds / kDt); i < n; ++i) world_.frame(kDt);
}

// Tests the condition before the first frame, so one that already holds costs no time. The limit
// is in real time, because game time would never reach it once the world is frozen.
bool RaceScreenTest::runUntil(const std::function<bool()>& condition, double maxSeconds) {
    const double until = realTime() + maxSeconds;
    while (!condition()) {
        if (realTime() > until) return false;
        world_.frame(kDt);
    }
    return true;
}

void RaceScreenTest::startRace() {
    // Set by hand so that the start need not wait for traffic to warm up. It has to be done for
    // each race after a class-wide reset, which clears it.
    Globals::trafficWarmedUp = true;
    ASSERT_TRUE(runUntil([] { return GameStateManager::gameState == GameState::RUNNING; }, 5));
}

// Reports a crash without a collision and raises the count by hand. It runs no frame, so callers
// follow it with run() or runUntil().
void RaceScreenTest::crash() {
    GameStateManager::changeState(world_, CarState::CRASHED);
    ++GameStateManager::timesCrashed;
}

void RaceScreenTest::useVideoNetwork() {
    // The network is set before Init, so that Init finds it. It can be called before the race or
    // after the crash, to choose when videos become available.
    MyAdmobManager::setNetwork(&video_);
    MyVideoAdManager::Init();
}

// Looks the screen up on every call, because a scene load replaces it. A missing one throws, which
// fails the test with a message instead of crashing on a null pointer.
HUDManager& RaceScreenTest::hud() {
    eng::GameObject* o = world_.find("HUDManager");
    if (!o || !o->getComponent<HUDManager>()) throw std::runtime_error("no race screen");
    return *o->getComponent<HUDManager>();
}

CarMover& RaceScreenTest::car() {
    eng::GameObject* body = world_.findWithTag("body");
    if (!body || !body->getComponent<CarMover>()) throw std::runtime_error("no car");
    return *body->getComponent<CarMover>();
}

eng::GameObject& RaceScreenTest::object(const std::string& name) {
    // Searches inside the HUD's own root, so an object of the same name elsewhere in the world is
    // not picked up. Hidden objects are found too, which shown() relies on.
    eng::GameObject* root = hud().uiRoot.get();
    eng::GameObject* o = root ? eng::findNamedInside(root->transform(), name) : nullptr;
    if (!o) throw std::runtime_error("no object " + name);
    return *o;
}

bool RaceScreenTest::shown(const std::string& name) {
    // Also false when the object itself is on but one of its parents is hidden.
    return object(name).activeInHierarchy();
}

eng::UILabel& RaceScreenTest::label(const std::string& name) {
    eng::UILabel* l = object(name).getComponent<eng::UILabel>();
    if (!l) throw std::runtime_error("no label " + name);
    return *l;
}

namespace {
// Addresses a widget by its name and not by a point on the screen, so tests do not depend on the
// layout.
eng::InputEvent widgetEvent(const std::string& name, const char* action) {
    eng::InputEvent e{eng::InputEvent::Type::Widget};
    e.widget = name;
    e.action = action;
    return e;
}
}  // namespace

// Leaves the button held until release(), for tests of what happens in between.
void RaceScreenTest::press(const std::string& name) {
    world_.input().push(widgetEvent(name, "press"));
    frame();
}

void RaceScreenTest::release(const std::string& name) {
    world_.input().push(widgetEvent(name, "release"));
    frame();
}

// Queues all three steps of a tap in their natural order and handles them in one frame.
void RaceScreenTest::click(const std::string& name) {
    world_.input().push(widgetEvent(name, "press"));
    world_.input().push(widgetEvent(name, "release"));
    world_.input().push(widgetEvent(name, "click"));
    frame();
}

void RaceScreenTest::back() {
    world_.input().push({eng::InputEvent::Type::Back});
    frame();
}

void RaceScreenTest::systemPause(bool paused) {
    world_.input().push({paused ? eng::InputEvent::Type::AppPause : eng::InputEvent::Type::AppResume});
    frame();
}

// Unlike the other input helpers it runs no frame, so several fingers can be queued for the same
// one; the caller runs it.
void RaceScreenTest::touch(eng::InputEvent::Type type, int id, float x, float y) {
    eng::InputEvent e{type};
    e.touchId = id;
    e.position = {x, y};
    world_.input().push(e);
}

void RaceScreenTest::resetStorage() {
    zuStorage::reset();
}

// Matches part of a line, in any line logged since the fixture was built.
bool RaceScreenTest::logged(const std::string& words) const {
    for (const auto& line : log_)
        if (line.find(words) != std::string::npos) return true;
    return false;
}

}  // namespace race_test
