// The race screen at every window shape a player may have: the lane buttons, the brake, flash and
// rocket buttons, pause, score and speed stay on screen, clear of each other and of the car in the two
// middle lanes, from a 20:9 phone to a 4:3 tablet and a portrait window (shown letterboxed).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "car/CarMover.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/BoxTrigger.h"
#include "engine/render/Viewport.h"
#include "engine/ui/UIWidget.h"
#include "race/RaceScreenWorld.h"

namespace {

struct Shape {
    const char* name;
    glm::ivec2 window;
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

using Box = glm::vec4;  // min x, min y, max x, max y in UI units

bool overlap(const Box& a, const Box& b) { return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w; }
std::string text(const Box& b) {
    return "[" + std::to_string(b.x) + ", " + std::to_string(b.y) + " .. " + std::to_string(b.z) + ", " +
           std::to_string(b.w) + "]";
}

class RaceLayoutTest : public race_test::RaceScreenTest, public ::testing::WithParamInterface<Shape> {
protected:
    // Everything an object and its children drew in the last UI pass.
    Box drawn(const std::string& name) {
        Box b(1e9f, 1e9f, -1e9f, -1e9f);
        std::function<void(eng::GameObject&)> visit = [&](eng::GameObject& o) {
            if (!o.activeInHierarchy()) return;
            if (auto* w = o.getComponent<eng::UIWidget>(); w && w->layout().pass == ui_->passCount()) {
                const Box r = w->uiBounds();
                b = {std::min(b.x, r.x), std::min(b.y, r.y), std::max(b.z, r.z), std::max(b.w, r.w)};
            }
            for (eng::Transform* child : o.transform().children()) visit(child->gameObject());
        };
        visit(object(name));
        return b;
    }
    // The car's body as the camera shows it: its contact volume's corners on screen.
    Box carOnScreen() {
        CarMover& c = car();
        const auto* volume = c.getComponent<eng::BoxTrigger>();
        const eng::Camera* camera = world().findWithTag("MainCamera")->getComponent<eng::Camera>();
        const eng::CameraParams params = camera->params();
        Box b(1e9f, 1e9f, -1e9f, -1e9f);
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner = volume->center + volume->size * 0.5f *
                                                          glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
            const glm::vec3 p = eng::worldToUi(params, ui_->rootSize(), c.transform().position() + corner);
            b = {std::min(b.x, p.x), std::min(b.y, p.y), std::max(b.z, p.x), std::max(b.w, p.y)};
        }
        return b;
    }
};

TEST_P(RaceLayoutTest, TheControlsAndDisplaysStayOnScreenClearOfEachOtherAndOfTheCar) {
    const Shape& shape = GetParam();
    const glm::ivec2 screen = eng::gameViewport(shape.window).size;
    world().input().setScreen(screen.x, screen.y, 0);
    writeScene("race_layout", R"(,
        {"name": "Main Camera", "position": [0, 42, -205], "tag": "MainCamera", "rotation": [6, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 15, "nearPlane": 2, "farPlane": 1400},
                        {"type": "CameraShakerMover"}]})");
    load("race_layout");
    startRace();
    run(1);

    const glm::vec2 half = ui_->rootSize() * 0.5f;
    const char* const items[] = {"Button_Lane_Left", "Button_Lane_Right", "Button_BrakeForAutoAccDigital",
                                 "Button_Selektor", "Button_Siren", "Pause_Button", "Panel_Score", "Panel_Speed"};
    std::vector<Box> boxes;
    for (const char* item : items) {
        ASSERT_TRUE(shown(item)) << item;
        const Box b = drawn(item);
        boxes.push_back(b);
        EXPECT_TRUE(b.x >= -half.x && b.z <= half.x && b.y >= -half.y && b.w <= half.y)
            << shape.name << ": " << item << " " << text(b) << " leaves the screen " << half.x << " x " << half.y;
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(overlap(boxes[i], boxes[j])) << shape.name << ": " << items[i] << " covers " << items[j];

    for (float laneX : {-10.0f, 10.0f}) {
        glm::vec3 p = car().transform().position();
        p.x = laneX;
        car().transform().setPosition(p);
        frame();
        const Box carBox = carOnScreen();
        EXPECT_TRUE(carBox.x > -half.x && carBox.z < half.x && carBox.y > -half.y)
            << shape.name << ": the car " << text(carBox) << " is cut off";
        for (size_t i = 0; i < boxes.size(); ++i)
            EXPECT_FALSE(overlap(boxes[i], carBox))
                << shape.name << ": " << items[i] << " " << text(boxes[i]) << " covers the car in the lane at x "
                << laneX << " " << text(carBox);
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RaceLayoutTest,
                         ::testing::Values(Shape{"phone_16_9", {1280, 720}}, Shape{"phone_20_9", {1280, 576}},
                                           Shape{"tablet_4_3", {960, 720}}, Shape{"phone_2400x1080", {2400, 1080}},
                                           Shape{"ultrawide_21_9", {2560, 1080}},
                                           Shape{"portrait_letterboxed", {720, 1280}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
