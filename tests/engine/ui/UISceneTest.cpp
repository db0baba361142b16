// A screen laid out in scene data (as in engine/ui/README.md): the fields load by name, references
// resolve, and the screen works from touches and from the input script.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/scene/LoadContext.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UISprite.h"
#include "support/TempAssets.h"

using namespace eng;
using namespace eng::test;

namespace {

// Depth decides who gets touches here: the pause button at 10 lies under the fader at 50, whose
// UITouchBlocker takes what reaches it, while the Resume button and the slider at 60 lie above it.
// Panel_Buttons sits at the origin, so the local positions of its children are also their UI
// points. Both buttons bump the same HUDManager, so a touch that leaks through the fader shows up
// in its count.
constexpr const char* kPauseScene = R"({ "objects": [
  { "name": "HUDManager", "components": [ { "type": "UiEventProbe" } ] },
  { "name": "OptionsSliderManager", "components": [ { "type": "UiEventProbe" } ] },
  { "name": "UI Root", "components": [ { "type": "UIRoot" } ], "children": [
    { "name": "Pause_Button", "components": [
        { "type": "UISprite", "shape": "Circle", "width": 90, "height": 90, "color": "#ffffffcc", "depth": 10 },
        { "type": "UIButton", "onClick": [ { "target": "HUDManager", "operation": "bump" } ] },
        { "type": "UIAnchor", "side": "TopRight", "offset": [-70, -70] } ] },
    { "name": "Sprite_Black_Fader", "components": [
        { "type": "UISprite", "color": [0, 0, 0, 0.75], "depth": 50 },
        { "type": "UIAnchor", "stretch": "Both" },
        { "type": "UITouchBlocker" } ] },
    { "name": "Panel_Buttons", "position": [0, 0, 0], "components": [ { "type": "UIPanel" } ], "children": [
        { "name": "Title", "position": [0, 200, 0], "components": [
            { "type": "UILabel", "key": "label_paused", "fontSize": 64, "width": 600, "height": 80, "outline": 3,
              "depth": 60 } ] },
        { "name": "Resume", "position": [0, 40, 0], "components": [
            { "type": "UISprite", "shape": "Rounded", "cornerRadius": 24, "width": 360, "height": 96,
              "color": "#2fa84f", "depth": 60 },
            { "type": "UIButton", "onClick": [ { "target": "HUDManager", "operation": "bump" } ] } ] },
        { "name": "Slider_Sound", "position": [0, -100, 0], "components": [
            { "type": "UISprite", "width": 400, "height": 24, "depth": 60 },
            { "type": "UISlider", "value": 0.8,
              "foreground": "UI Root/Panel_Buttons/Slider_Sound/Slider_Sound_Foreground",
              "thumb": "UI Root/Panel_Buttons/Slider_Sound/Thumb",
              "onValueChanged": [ { "target": "OptionsSliderManager", "operation": "bump" } ] } ],
          "children": [
            { "name": "Slider_Sound_Foreground", "components": [
                { "type": "UISprite", "width": 400, "height": 24, "depth": 61 } ] },
            { "name": "Thumb", "components": [ { "type": "UISprite", "shape": "Circle", "width": 48, "height": 48, "depth": 62 } ] } ] }
    ] }
  ] }
] })";

class UIScene : public UiFixture {
protected:
    testing_support::TempAssets assets;
    // Text is written and loaded under the same scene name, so a second call in one test would
    // replace the first scene's data. Load errors come out of loadSceneNow as exceptions.
    void load(const char* text) {
        assets.write("scenes/pause", text);
        world.loadSceneNow("pause");
    }
    // Both lookups are dereferenced unchecked: the object must exist and carry a UiEventProbe.
    int bumps(const char* object) { return world.find(object)->getComponent<UiEventProbe>()->bumps; }
};

}  // namespace

TEST_F(UIScene, AScreenInSceneDataLoadsAndWorks) {
    load(kPauseScene);
    // Anchors and the slider are checked after one frame, once the loaded fields have been applied
    // to sizes and positions.
    frame();
    auto* fader = world.find("Sprite_Black_Fader")->getComponent<UISprite>();
    EXPECT_EQ(fader->depth, 50);
    EXPECT_EQ(fader->color, glm::vec4(0, 0, 0, 0.75f));
    // The data gives the fader no width, so a full-screen width can only come from the anchor's
    // stretch.
    EXPECT_NEAR(fader->width, ui.rootSize().x, 1e-3f) << "stretched to the screen";
    auto* pause = world.find("Pause_Button")->getComponent<UISprite>();
    EXPECT_EQ(pause->shape, UISpriteShape::Circle);
    // UI coordinates start at the screen centre, so the right edge is half the root width and the
    // offset of -70 moves the button inwards from it.
    EXPECT_NEAR(pause->uiPosition().x, ui.rootSize().x / 2 - 70, 1e-3f);
    auto* title = world.find("Title")->getComponent<UILabel>();
    EXPECT_EQ(title->key, "label_paused");
    EXPECT_FLOAT_EQ(title->outline, 3.0f);
    auto* slider = world.find("Slider_Sound")->getComponent<UISlider>();
    // Fatal, because the next line dereferences the reference.
    ASSERT_TRUE(slider->foreground);
    EXPECT_FLOAT_EQ(slider->foreground->fillAmount, 0.8f);
    // The 400 wide slider runs from -200 to 200 around its centre, so 0.8 puts the thumb at -200 +
    // 0.8 * 400 = 120.
    EXPECT_NEAR(world.find("Thumb")->transform().localPosition().x, 120.0f, 1e-3f);

    // The resume button is above the fader, the pause button below it.
    world.input().push({InputEvent::Type::Widget, Key::None, 0, {}, "Resume", "click"});
    // Resume is centred at y 40 and 96 high, so this point is its middle.
    down({0, 40});
    up({0, 40});
    // A second touch id keeps this press apart from the one on Resume. The point is the pause
    // button's own centre, so only depth can keep the touch from it.
    down(pause->uiPosition(), 1);
    up(pause->uiPosition(), 1);
    frame();
    // One bump comes from the script and one from the touch. A third would mean that the pause
    // button was reached through the fader.
    EXPECT_EQ(bumps("HUDManager"), 2)
        << "script click and touch click on Resume; the covered pause button got nothing";

    // The touch is 100 right of the slider's left end at -200, so the value becomes 100 / 400 =
    // 0.25. Pressing is enough, without a move or a release.
    down({-100, -100});
    frame();
    EXPECT_FLOAT_EQ(slider->value, 0.25f);
    // A single bump also shows that setting 0.8 from the scene data did not count as a change.
    EXPECT_EQ(bumps("OptionsSliderManager"), 1);
}

namespace {

// One faulty component and the text its load error has to contain. The name becomes part of the
// test's name, so it may hold only letters, digits and underscores.
struct BadField {
    const char* name;
    const char* component;
    const char* expectedInMessage;
};

class UISceneErrors : public UIScene, public ::testing::WithParamInterface<BadField> {};

}  // namespace

TEST_P(UISceneErrors, BadDataStopsTheLoadNamingWhere) {
    // The component under test is the first one of Broken, itself the first child of UI Root. That
    // fixes the path objects[0].children[0].components[0] in the messages, so adding anything
    // before it changes the expected texts.
    const std::string scene =
        std::string(R"({ "objects": [ { "name": "UI Root", "components": [ { "type": "UIRoot" } ],
        "children": [ { "name": "Broken", "components": [ )") +
        GetParam().component + " ] } ] } ] }";
    // A load that returns normally reaches FAIL. An exception of another type is not caught here
    // and fails the test through the framework.
    try {
        load(scene.c_str());
        FAIL() << "loaded";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().expectedInMessage), std::string::npos) << e.what();
    }
}

// Most cases look for just the offending word, but OperationNoOneAnswers pins the full path and
// wording. Its target exists, so only the operation can be at fault. The last case has no target,
// which means the component's own object, and so the message names Broken.
INSTANTIATE_TEST_SUITE_P(
    UI, UISceneErrors,
    ::testing::Values(
        BadField{"UnknownField", R"({ "type": "UISprite", "widht": 10 })", "widht"},
        BadField{"UnknownShape", R"({ "type": "UISprite", "shape": "Star" })", "Star"},
        BadField{"MissingTexture", R"({ "type": "UISprite", "texture": "textures/ui/none.png" })",
                 "textures/ui/none.png"},
        BadField{"WrongKind", R"({ "type": "UILabel", "fontSize": "big" })", "fontSize"},
        BadField{"MissingTarget",
                 R"({ "type": "UIButton", "onClick": [ { "target": "Nobody", "operation": "x" } ] })",
                 "Nobody"},
        // An operation name that nothing answers is found when the scene loads, not when it is clicked.
        BadField{
            "OperationNoOneAnswers",
            R"({ "type": "UIButton", "onClick": [ { "target": "UI Root", "operation": "pausePresed" } ] })",
            "scenes/pause.json: objects[0](UI Root).children[0](Broken).components[0](UIButton).onClick[0]."
            "operation: no component of \"UI Root\" has an operation \"pausePresed\""},
        BadField{"OperationTheObjectItselfLacks",
                 R"({ "type": "UIToggle", "onValueChanged": [ { "operation": "bump" } ] })",
                 "onValueChanged[0].operation: no component of \"Broken\" has an operation \"bump\""}),
    [](const auto& info) { return std::string(info.param.name); });
