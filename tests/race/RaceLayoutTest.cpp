// The race screen at every window shape a player may have, from a 20:9 phone to a 4:3 tablet and a
// portrait window (shown letterboxed): the lane buttons, the brake, flash and rocket buttons, pause, score
// and speed stay on screen and clear of each other; and in every lane, with every steering scheme's
// controls, at the camera's nearest and farthest distance and at its narrowest and widest field of view,
// the player's car as the race's own camera shows it is covered by nothing the race screen draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "car/CarMover.h"
#include "car/ChaseCameraFeel.h"
#include "core/Globals.h"
#include "engine/base/MathUtil.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/Viewport.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "race/HUDManager.h"
#include "race/RaceScreenWorld.h"

namespace {

// The name goes into the failure messages and becomes the end of the test's name, so it must be
// unique among the shapes and hold only letters, digits and underscores. The window is in pixels,
// before any letterboxing.
struct Shape {
    const char* name;
    glm::ivec2 window;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Shape;
// without it a failing parameter is printed as raw bytes.
void PrintTo(const Shape& s, std::ostream* os) {
    *os << s.name;
}

using Box = glm::vec4;  // min x, min y, max x, max y in UI units

// The comparisons are strict, so boxes that only share an edge do not overlap: for {0, 0, 10, 10}
// and {10, 0, 20, 10} the test 10 < 10 fails.
bool overlap(const Box& a, const Box& b) {
    return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w;
}
std::string text(const Box& b) {
    return "[" + std::to_string(b.x) + ", " + std::to_string(b.y) + " .. " + std::to_string(b.z) + ", " +
           std::to_string(b.w) + "]";
}
Box grow(const Box& a, const Box& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.z, b.z), std::max(a.w, b.w)};
}
// The starting value for grow(): its minimum lies above its maximum, so the first real box
// replaces all four sides. Left as it is, it overlaps no box on the screen.
constexpr Box kEmpty(1e9f, 1e9f, -1e9f, -1e9f);

// The race scene's own camera and lanes: the "Main Camera" entry of the suburb's scene file and its
// spawner without traffic (read from the game's assets: the race screen's tests stand in for the race
// scenes with small ones).
std::string raceCameraAndLanes() {
    std::ifstream in(std::filesystem::path(GAME_SOURCE_ASSETS) / "scenes" / "lvl_son2.json");
    // With exceptions off, a file that cannot be opened or parsed gives a discarded value; both
    // strings then stay empty and the check below reports it.
    const nlohmann::json scene = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    std::string camera, lanes;
    if (!scene.is_discarded())
        for (nlohmann::json o : scene["objects"]) {
            if (o.value("name", "") == "Main Camera") camera = o.dump();
            if (o.value("name", "") == "RandomCarSpawner") {
                // The loop variable is a copy of the scene entry, so the traffic lists can be cut
                // out here. Erasing a key that a component does not have changes nothing.
                for (nlohmann::json& c : o["components"]) c.erase("traffics");
                lanes = o.dump();
            }
        }
    // EXPECT and not ASSERT, because GoogleTest's fatal checks can only be used in functions that
    // return void.
    EXPECT_FALSE(camera.empty() || lanes.empty()) << "lvl_son2 has a Main Camera and a RandomCarSpawner";
    // The leading comma is needed because writeScene() adds this text behind entries of its own in
    // the object list.
    return camera.empty() || lanes.empty() ? "" : ",\n" + camera + ",\n" + lanes;
}

class RaceLayoutTest : public race_test::RaceScreenTest, public ::testing::WithParamInterface<Shape> {
protected:
    // Everything an object and its children drew in the last UI pass.
    Box drawn(const std::string& name) {
        // Reads the result of a UI pass that has already run, so a frame must have passed since
        // the last change to the display. If nothing was drawn, the caller gets kEmpty.
        Box b = kEmpty;
        // A std::function and not a plain lambda, so that it can call itself for the children.
        std::function<void(eng::GameObject&)> visit = [&](eng::GameObject& o) {
            if (!o.activeInHierarchy()) return;
            // A widget whose layout carries an older pass number was left out of the last pass and
            // its bounds are stale, so it is not counted.
            if (auto* w = o.getComponent<eng::UIWidget>(); w && w->layout().pass == ui_->passCount())
                b = grow(b, w->uiBounds());
            for (eng::Transform* child : o.transform().children()) visit(child->gameObject());
        };
        visit(object(name));
        return b;
    }
    // Every picture and text of the in-race display drawn now (not fully transparent), by object name.
    std::map<std::string, Box> drawnOnTheRaceScreen() {
        std::map<std::string, Box> shown;
        std::function<void(eng::GameObject&)> visit = [&](eng::GameObject& o) {
            if (!o.activeInHierarchy()) return;
            for (const auto& c : o.components()) {
                const auto* w = dynamic_cast<const eng::UIWidget*>(c.get());
                if (!w || !w->isActiveAndEnabled() || w->layout().pass != ui_->passCount()) continue;
                // A sprite counts by its kind alone and a label only while it has text to show;
                // widgets of other kinds are passed over.
                const bool drawsSomething = dynamic_cast<const eng::UISprite*>(w) ||
                                            (dynamic_cast<const eng::UILabel*>(w) &&
                                             !static_cast<const eng::UILabel*>(w)->displayedText().empty());
                if (drawsSomething && w->effectiveAlpha() * w->color.a > 0.01f)
                    shown[o.name()] = w->uiBounds();
            }
            for (eng::Transform* child : o.transform().children()) visit(child->gameObject());
        };
        visit(object("PanelHUD"));
        visit(object("Pause_Button"));
        return shown;
    }
    // The car's body and wheels as the camera shows them: the corners of every part of their meshes.
    Box carOnScreen() {
        const eng::Camera* camera = world().findWithTag("MainCamera")->getComponent<eng::Camera>();
        // The camera's parameters are read afresh at each call, so a position or field of view set
        // just before counts at once, without a frame in between.
        const eng::CameraParams params = camera->params();
        Box b = kEmpty;
        std::function<void(eng::GameObject&)> visit = [&](eng::GameObject& o) {
            // rfind() from position 0 is a prefix test: "wheel_" must open the name, while "body"
            // must match whole. Other objects are not measured, but their children are still
            // visited.
            const bool bodywork = o.name() == "body" || o.name().rfind("wheel_", 0) == 0;
            if (const auto* r = o.getComponent<eng::MeshRenderer>(); r && bodywork && o.activeInHierarchy()) {
                const glm::mat4 world = o.transform().localToWorld();
                for (const eng::MeshPart& part : r->parts) {
                    const eng::Bounds bounds = meshBounds(part.mesh);
                    // Read from right to left: a mesh point is scaled, turned and moved to its
                    // part's place, and then taken into the world by the object's own matrix.
                    const glm::mat4 local = glm::translate(glm::mat4(1.0f), part.position) *
                                            glm::mat4_cast(eng::eulerToQuat(part.rotation)) *
                                            glm::scale(glm::mat4(1.0f), part.scale);
                    // Each bit of i picks the minimum or maximum on one axis: i = 5 (binary 101)
                    // is max x, min y, max z. The mesh lies inside these corners, so in front of
                    // the camera the box on screen can be larger than the car's outline but not
                    // smaller.
                    for (int i = 0; i < 8; ++i) {
                        const glm::vec3 corner(i & 1 ? bounds.max.x : bounds.min.x,
                                               i & 2 ? bounds.max.y : bounds.min.y,
                                               i & 4 ? bounds.max.z : bounds.min.z);
                        const glm::vec3 p = glm::vec3(world * local * glm::vec4(corner, 1.0f));
                        const glm::vec3 ui = eng::worldToUi(params, ui_->rootSize(), p);
                        b = grow(b, {ui.x, ui.y, ui.x, ui.y});
                    }
                }
            }
            for (eng::Transform* child : o.transform().children()) visit(child->gameObject());
        };
        visit(*world().find("full_body"));
        return b;
    }
    static eng::Bounds meshBounds(const std::string& name) {
        // Kept for the whole test program, so each primitive is built once and not for every part
        // in every camera position. A name not listed below is measured as a box.
        static std::map<std::string, eng::Bounds> known;
        if (auto it = known.find(name); it != known.end()) return it->second;
        eng::MeshData data = name == "cylinder" ? eng::primitives::cylinder()
                             : name == "sphere" ? eng::primitives::sphere()
                             : name == "cone"   ? eng::primitives::cone()
                             : name == "wedge"  ? eng::primitives::wedge()
                             : name == "quad"   ? eng::primitives::quad()
                             : name == "plane"  ? eng::primitives::plane()
                                                : eng::primitives::box();
        return known[name] = data.bounds();
    }
};

TEST_P(RaceLayoutTest, TheControlsAndDisplaysStayOnScreenClearOfEachOtherAndOfTheCar) {
    const Shape& shape = GetParam();
    // The size of the picture inside the window, not of the window itself, so the portrait window
    // is tested as it is letterboxed.
    const glm::ivec2 screen = eng::gameViewport(shape.window).size;
    world().input().setScreen(screen.x, screen.y, 0);
    writeScene("race_layout", raceCameraAndLanes());
    load("race_layout");
    // The countdown's figures stand clear of the lane hint shown with them and of the displays.
    Globals::trafficWarmedUp = true;
    ASSERT_TRUE(runUntil([&] { return shown("Countdown") && shown("Arrows_Hint"); }, 5));
    // One more frame, so that drawn() reads a UI pass made with both the countdown and the hint on
    // screen.
    frame();
    const Box countdown = drawn("Countdown");
    EXPECT_FALSE(overlap(countdown, drawn("Arrows_Hint")))
        << shape.name << ": the countdown " << text(countdown) << " runs over the lane hint "
        << text(drawn("Arrows_Hint"));
    for (const char* display : {"Pause_Button", "Panel_Score", "Panel_Speed"})
        EXPECT_FALSE(overlap(countdown, drawn(display)))
            << shape.name << ": the countdown covers " << display;
    startRace();
    // The lane hint of the race's first seconds covers neither the car nor a control.
    ASSERT_TRUE(shown("Arrows_Hint"));
    const Box hint = drawn("left_right_arrows");
    for (const auto& [name, box] : drawnOnTheRaceScreen()) {
        // Names that begin with "Arrow", Arrows_Hint among them, belong to the hint and would only
        // be compared with it.
        if (name.rfind("Arrow", 0) == 0) continue;
        EXPECT_FALSE(overlap(box, hint))
            << shape.name << ": the lane hint " << text(hint) << " runs under " << name;
    }
    EXPECT_FALSE(overlap(hint, carOnScreen())) << shape.name << ": the lane hint covers the car";
    run(5);  // the lane hint has faded

    // UI coordinates have their origin in the middle of the screen, so a root 1280 units wide
    // reaches from -640 to 640.
    const glm::vec2 half = ui_->rootSize() * 0.5f;
    const char* const items[] = {"Button_Lane_Left", "Button_Lane_Right", "Button_BrakeForAutoAccDigital",
                                 "Button_Selektor",  "Button_Siren",      "Pause_Button",
                                 "Panel_Score",      "Panel_Speed"};
    std::vector<Box> boxes;
    for (const char* item : items) {
        // Must stop the test here: an item that drew nothing would give kEmpty, which passes the
        // bounds check and overlaps nothing.
        ASSERT_TRUE(shown(item)) << item;
        const Box b = drawn(item);
        boxes.push_back(b);
        EXPECT_TRUE(b.x >= -half.x && b.z <= half.x && b.y >= -half.y && b.w <= half.y)
            << shape.name << ": " << item << " " << text(b) << " leaves the screen " << half.x << " x "
            << half.y;
    }
    // Starting j at i + 1 compares each pair once, 28 pairs for the eight items. The boxes stand
    // in the order of items, so one index serves both.
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(overlap(boxes[i], boxes[j]))
                << shape.name << ": " << items[i] << " covers " << items[j];

    eng::GameObject* cameraObject = world().findWithTag("MainCamera");
    eng::Camera& camera = *cameraObject->getComponent<eng::Camera>();
    auto* feel = cameraObject->getComponent<ChaseCameraFeel>();
    ASSERT_NE(feel, nullptr) << "the race's camera widens its view near top speed";
    // Left on, it could overwrite the field of view between the steps below. Its two functions as
    // a source of values, the base view and the view at top speed, still work while it is off.
    feel->setEnabled(false);  // the field of view is set here
    const float fieldsOfView[] = {feel->baseFieldOfView, feel->fieldOfViewFor(feel->topSpeed)};
    const glm::vec3 cameraStart = cameraObject->transform().position();

    struct Scheme {
        ControllerMode steering;
        AccelerationMode acceleration;
    };
    for (const Scheme scheme : {Scheme{ControllerMode::DIGITAL, AccelerationMode::AUTO},
                                Scheme{ControllerMode::DIGITAL, AccelerationMode::MANUAL},
                                Scheme{ControllerMode::ANALOG, AccelerationMode::AUTO},
                                Scheme{ControllerMode::ANALOG, AccelerationMode::MANUAL},
                                Scheme{ControllerMode::WHEEL, AccelerationMode::AUTO},
                                Scheme{ControllerMode::WHEEL, AccelerationMode::MANUAL}}) {
        hud().steering.SwitchSteeringPanelTo(scheme.steering, scheme.acceleration);
        // The new panel has to go through a UI pass before its controls can be read.
        frame();
        const std::string schemeName = std::string(eng::enumName(scheme.steering)) + "/" +
                                       std::string(eng::enumName(scheme.acceleration));
        const std::map<std::string, Box> controls = drawnOnTheRaceScreen();
        // Guards the loop over the controls further down, which would pass without checking
        // anything if the map were empty.
        ASSERT_GT(controls.size(), 5u) << schemeName;
        for (int lane = 0; lane < 4; ++lane) {
            // Driven there, the wheels following the body, and settled.
            feel->setEnabled(false);
            // Lane numbers rise to the right. Each try steers one lane over and gives the car 0.6
            // s before the lane is read again; going back from lane 3 to lane 0 for the next
            // scheme takes three steps, so eight leave room to spare.
            for (int tries = 0; tries < 8 && car().getCurLaneNo() != lane; ++tries) {
                if (car().getCurLaneNo() > lane)
                    car().goLeftLane();
                else
                    car().goRightLane();
                run(0.6);
            }
            run(0.6);
            // Without this, a car that never got there would have another lane checked under this
            // lane's number.
            ASSERT_EQ(car().getCurLaneNo(), lane);
            const float laneX = car().transform().position().x;
            for (const float distance : {205.0f, 220.0f})
                for (const float fov : fieldsOfView) {
                    const glm::vec3 p = car().transform().position();
                    // Only z follows the car; x and y stay as the scene file placed them, so in
                    // the outer lanes the car stands off to the side of the picture. No frame runs
                    // between this and the measurement, so nothing moves the camera away again.
                    cameraObject->transform().setPosition({cameraStart.x, cameraStart.y, p.z - distance});
                    camera.fieldOfView = fov;
                    const Box carBox = carOnScreen();
                    const std::string where = std::string(shape.name) + " " + schemeName + ", lane at x " +
                                              std::to_string(laneX) + ", " + std::to_string(distance) +
                                              " behind, field of view " + std::to_string(fov);
                    EXPECT_TRUE(carBox.x > -half.x && carBox.z < half.x && carBox.y > -half.y &&
                                carBox.w < half.y)
                        << where << ": the car " << text(carBox) << " is cut off";
                    // The controls were read once for the scheme and are held against all 16 views
                    // of it: four lanes, two distances and two fields of view.
                    for (const auto& [name, box] : controls)
                        EXPECT_FALSE(overlap(box, carBox)) << where << ": " << name << " " << text(box)
                                                           << " covers the car " << text(carBox);
                }
        }
    }
}

// The last argument names each run after its shape, so a failure reads as Shapes/RaceLayoutTest
// with the test's name and an ending such as /tablet_4_3 instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Shapes, RaceLayoutTest,
                         ::testing::Values(Shape{"phone_16_9", {1280, 720}}, Shape{"phone_20_9", {1280, 576}},
                                           Shape{"tablet_4_3", {960, 720}},
                                           Shape{"phone_2400x1080", {2400, 1080}},
                                           Shape{"ultrawide_21_9", {2560, 1080}},
                                           Shape{"portrait_letterboxed", {720, 1280}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
