// Where widgets end up: positions, pivots, inherited alpha, anchors at different screen shapes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UiTestSupport.h"
#include "engine/ui/Localization.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIMirror.h"
#include "engine/ui/UIPanel.h"
#include "support/TempAssets.h"

using namespace eng;
using namespace eng::test;

namespace {

void expectNear(glm::vec2 actual, glm::vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

}  // namespace

// Position: (100 + 2 * 10, 50 + 2 * 20) = (120, 90). The scaled box is 200 by 80 and hangs right
// and down from its top-left pivot, so it covers x 120 to 320 and y 10 to 90. Bounds are given in
// the order left, bottom, right, top.
TEST_F(UiFixture, PositionIsTheLocalPositionInUiUnitsAndThePivotSitsThere) {
    GameObject& group = world.createObject("Group", &root->transform());
    group.transform().setLocalPosition({100, 50, 0});
    group.transform().setLocalScale({2, 2, 1});
    UIWidget& w = widget("Box", {10, 20}, {100, 40}, 0, &group);
    w.pivot = {0, 1};  // top left
    frame();
    expectNear(w.uiPosition(), {120, 90}, "pivot point");
    const glm::vec4 b = w.uiBounds();
    EXPECT_NEAR(b.x, 120, 1e-3f);
    EXPECT_NEAR(b.y, 10, 1e-3f);
    EXPECT_NEAR(b.z, 320, 1e-3f);
    EXPECT_NEAR(b.w, 90, 1e-3f);
    EXPECT_TRUE(w.containsUiPoint({300, 20}));
    // The height is right, but x = 100 is left of the box, which starts at 120. A box centred on
    // its position would have contained it.
    EXPECT_FALSE(w.containsUiPoint({100, 20}));
}

TEST_F(UiFixture, ChildrenInheritTheAlphaOfEveryWidgetAndPanelAboveThem) {
    GameObject& dialog = world.createObject("Dialog", &root->transform());
    auto* panel = dialog.addComponent<UIPanel>();
    panel->alpha = 0.5f;
    UIWidget& frameWidget = widget("Frame", {0, 0}, {400, 300}, 0, &dialog);
    frameWidget.alpha = 0.8f;
    frameWidget.color.a = 0.1f;  // the colour's own alpha is the widget's alone
    GameObject& plain = world.createObject("Plain", &frameWidget.gameObject().transform());
    UIWidget& icon = widget("Icon", {0, 0}, {50, 50}, 0, &plain);
    UIWidget& glyph = widget("Glyph", {0, 0}, {10, 10}, 0, &icon.gameObject());
    glyph.alpha = 0.5f;
    frame();
    // 0.5 from the panel times 0.8 from the frame gives 0.4. The colour's 0.1 is left out, or
    // everything inside the frame would fade with its tint.
    EXPECT_FLOAT_EQ(frameWidget.effectiveAlpha(), 0.4f);
    EXPECT_FLOAT_EQ(icon.effectiveAlpha(), 0.4f) << "an object without a widget passes the alpha on";
    // The glyph adds its own 0.5 to the chain: 0.4 * 1 * 0.5 = 0.2.
    EXPECT_FLOAT_EQ(glyph.effectiveAlpha(), 0.2f);

    panel->alpha = 0.0f;  // a fade-out of the whole dialog
    frame();
    EXPECT_FLOAT_EQ(glyph.effectiveAlpha(), 0.0f);
    // The panel's alpha is still 0 but now counts as 1, which leaves 0.8 * 0.5 = 0.4.
    panel->setEnabled(false);  // a disabled panel no longer fades its children
    frame();
    EXPECT_FLOAT_EQ(glyph.effectiveAlpha(), 0.4f);
}

namespace {

// One anchor setting with the positions expected on two screens. The root is 768 units high on
// both and as wide as the screen's shape asks for, with its origin in the middle, so only x
// differs between the two results.
struct AnchorCase {
    const char* name;
    UIAnchorSide side;
    glm::vec2 offset;
    glm::vec2 at16by9;      // 1280 x 720: root 1365.33 x 768
    glm::vec2 atTallPhone;  // 2960 x 1440: root 1578.67 x 768
};

class UIAnchors : public UiFixture, public ::testing::WithParamInterface<AnchorCase> {};

}  // namespace

// Runs once per case. The same widget sees both screens in turn, so the anchor has to place it
// again after the change and not just when it first appears.
TEST_P(UIAnchors, KeepTheirCornerAcrossScreenShapes) {
    const AnchorCase& c = GetParam();
    // Under a moved and scaled parent, so the anchor has to work in the parent's space.
    GameObject& hud = world.createObject("HUD", &root->transform());
    // Neither this shift nor the scale below may show in the results: the anchor must undo both,
    // and the offset counts in the root's units, not in the halved ones of this parent.
    hud.transform().setLocalPosition({30, -10, 0});
    hud.transform().setLocalScale({0.5f, 0.5f, 1});
    UIWidget& w = widget("Pause", {0, 0}, {80, 80}, 0, &hud);
    auto* anchor = w.gameObject().addComponent<UIAnchor>();
    anchor->side = c.side;
    anchor->offset = c.offset;

    world.input().setScreen(1280, 720, 0);
    frame();
    expectNear(w.uiPosition(), c.at16by9, "16:9");
    world.input().setScreen(2960, 1440, 0);
    frame();
    expectNear(w.uiPosition(), c.atTallPhone, "tall phone");
}

// TopLeft as an example: half of 1365.33 is 682.667, so the corner is (-682.667, 384), and adding
// (50, -40) gives (-632.667, 344). On the tall phone the half width is 789.333, which gives x =
// -739.333 and the same y.
INSTANTIATE_TEST_SUITE_P(
    UI, UIAnchors,
    ::testing::Values(
        AnchorCase{"TopLeft", UIAnchorSide::TopLeft, {50, -40}, {-632.667f, 344}, {-739.333f, 344}},
        AnchorCase{"BottomRight", UIAnchorSide::BottomRight, {-60, 60}, {622.667f, -324}, {729.333f, -324}},
        AnchorCase{"Right", UIAnchorSide::Right, {0, 0}, {682.667f, 0}, {789.333f, 0}},
        AnchorCase{"Top", UIAnchorSide::Top, {0, -30}, {0, 354}, {0, 354}},
        AnchorCase{"Center", UIAnchorSide::Center, {10, 10}, {10, 10}, {10, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, AnAnchoredPanelCanSlideUntilTheScreenChangesShape) {
    UIWidget& w = widget("Menu", {0, 0}, {300, 300});
    auto* anchor = w.gameObject().addComponent<UIAnchor>();
    anchor->side = UIAnchorSide::Left;
    anchor->offset = {200, 0};
    frame();
    // Half the root's width is 682.667, so the left edge plus the offset is -682.667 + 200 =
    // -482.667.
    expectNear(w.uiPosition(), {-482.667f, 0}, "anchored");
    // An ordinary anchor leaves the position alone while the screen stays the same, so code may
    // move the widget: -482.667 + 1152 = 669.333.
    w.transform().translate({1152, 0, 0});  // a slide, as the pause menu does
    frame();
    expectNear(w.uiPosition(), {669.333f, 0}, "the slide is kept");
    world.input().setScreen(2960, 1440, 0);
    frame();
    // The new place comes from the side and offset alone, -789.333 + 200, so the slide is lost.
    // Code that slides a panel has to expect this when the screen changes.
    expectNear(w.uiPosition(), {-589.333f, 0}, "re-anchored for the new shape");

    // The anchor now overwrites the position in each frame, so the same slide is gone by the next
    // one.
    anchor->everyFrame = true;
    w.transform().translate({1152, 0, 0});
    frame();
    expectNear(w.uiPosition(), {-589.333f, 0}, "every frame: pinned");
}

TEST_F(UiFixture, AStretchingAnchorSizesItsWidgetToTheScreen) {
    GameObject& scaled = world.createObject("Scaled", &root->transform());
    // The parent doubles everything below it, so the widget must be given half the root's size:
    // 1578.667 / 2 wide and 768 / 2 = 384 high. The bounds, which include the scale, then match
    // the root again.
    scaled.transform().setLocalScale({2, 2, 1});
    UIWidget& cover = widget("Cover", {0, 0}, {10, 10}, 0, &scaled);
    auto* anchor = cover.gameObject().addComponent<UIAnchor>();
    anchor->stretch = UIStretch::Both;
    world.input().setScreen(2960, 1440, 0);
    frame();
    EXPECT_NEAR(cover.width, 1578.667f / 2, 1e-2f) << "in the widget's own units";
    EXPECT_NEAR(cover.height, 384.0f, 1e-3f);
    const glm::vec4 b = cover.uiBounds();
    EXPECT_NEAR(b.z - b.x, ui.rootSize().x, 1e-2f);
}

TEST_F(UiFixture, AMirrorLaysItsChildrenOutFromTheRightInARightToLeftLanguage) {
    testing_support::TempAssets assets;
    const auto folder = assets.root() / "texts";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "English.json") << R"({"label_go": "GO"})";
    // The "@direction" entry makes this language right-to-left. The English table has none and is
    // laid out from the left.
    std::ofstream(folder / "Arabic.json") << R"({"@direction": "rtl", "label_go": "انطلق"})";
    Localization texts;
    ASSERT_TRUE(texts.loadFolder(folder));
    ui.setLocalization(texts);

    // A button at (200, 0) with its icon on the left and a left-aligned caption beside it.
    UIWidget& buttonFace = widget("Button", {200, 0}, {300, 80});
    GameObject& button = buttonFace.gameObject();
    button.addComponent<UIMirror>();
    UIWidget& icon = widget("Icon", {-110, 0}, {40, 40}, 0, &button);
    // Lets the icon receive touches, which the touchTargetAt check further down depends on.
    icon.collider = true;
    UILabel& caption = widget<UILabel>("Caption", {-80, 0}, {200, 80}, 0, &button);
    caption.pivot = {0, 0.5f};  // its box runs right from its place
    caption.alignment = UITextAlign::Left;
    GameObject& turned = world.createObject("Turned", &button.transform());
    turned.transform().setLocalPosition({50, 10, 0});
    turned.transform().setLocalEulerAngles({0, 0, 30});
    UIWidget& mark = widget("Mark", {20, 0}, {10, 10}, 0, &turned);
    UIWidget& corner = widget("Corner", {0, 0}, {50, 50}, 0, &button);
    // An anchored child among mirrored ones: its place comes from the screen's corner, not from
    // the button, so the mirror must leave it alone.
    corner.gameObject().addComponent<UIAnchor>()->side = UIAnchorSide::TopLeft;

    frame();
    // Taken while the language is still English, as the reference for the mirrored positions.
    const glm::vec2 markLtr = mark.uiCenter();
    const glm::vec2 cornerLtr = corner.uiPosition();
    expectNear(icon.uiCenter(), {90, 0}, "icon on the left");
    EXPECT_EQ(caption.drawnAlignment(), UITextAlign::Left);

    texts.setLanguage("Arabic");
    frame();
    expectNear(buttonFace.uiCenter(), {200, 0}, "the mirror's own object stays");
    // Mirrored about the button's own x of 200, a point at x goes to 400 - x, so 90 becomes 310.
    expectNear(icon.uiCenter(), {310, 0}, "icon on the right");
    const glm::vec4 b = caption.uiBounds();
    // In English the box runs from 200 - 80 = 120 to 320. Mirrored, its edges swap sides: 400 -
    // 320 = 80 and 400 - 120 = 280.
    EXPECT_NEAR(b.x, 80, 1e-3f) << "the caption's box runs left from its mirrored place";
    EXPECT_NEAR(b.z, 280, 1e-3f);
    // Only the alignment used for drawing flips, so the caption still starts beside the icon.
    EXPECT_EQ(caption.drawnAlignment(), UITextAlign::Right);
    expectNear(mark.uiCenter(), {400 - markLtr.x, markLtr.y}, "turns are mirrored too");
    expectNear(corner.uiPosition(), cornerLtr, "an anchored child keeps its place on the screen");
    EXPECT_EQ(ui.touchTargetAt({310, 0}), &icon.gameObject()) << "touches follow the drawing";

    // The language is still Arabic here, so it is the disabled component alone that brings the
    // icon back to the left.
    button.getComponent<UIMirror>()->setEnabled(false);
    frame();
    expectNear(icon.uiCenter(), {90, 0}, "a disabled mirror mirrors nothing");
    ui.setLocalization(Localization::shared());  // before `texts` goes
}

// Bottom-corner controls laid out for 16:9 keep their share of a narrower screen: smaller about their
// corner, touches included, and back to full size on a wide screen.
TEST_F(UiFixture, AShrinkingAnchorDrawsItsGroupSmallerOnNarrowScreens) {
    GameObject& panel = world.createObject("Buttons", &root->transform());
    auto* anchor = panel.addComponent<UIAnchor>();
    anchor->side = UIAnchorSide::BottomLeft;
    // Below this width-to-height ratio the group is scaled by the screen's ratio divided by this
    // one; at or above it the scale stays 1.
    anchor->shrinkBelowAspect = 16.0f / 9.0f;
    UIWidget& button = widget("Lane", {200, 100}, {100, 100}, 0, &panel);
    button.gameObject().addComponent<UIButton>();
    // 960 x 720 has a ratio of 1.333, and 1.333 / 1.778 = 0.75. The last two screens are wider
    // than 16:9 and stay at 1, since the group shrinks but never grows.
    struct Case {
        glm::ivec2 screen;
        float scale;
    } cases[] = {{{1280, 720}, 1.0f}, {{960, 720}, 0.75f}, {{2560, 1080}, 1.0f}, {{1280, 576}, 1.0f}};
    for (const Case& c : cases) {
        world.input().setScreen(c.screen.x, c.screen.y, 0);
        frame();
        // Worked out again for each screen, because the root's width, and with it the corner,
        // changes with the shape.
        const glm::vec2 corner = UIAnchor::sidePoint(UIAnchorSide::BottomLeft, ui.rootSize());
        // The distance from the corner shrinks along with the size: at 0.75 the button sits (150,
        // 75) from the corner and is 75 wide.
        expectNear(button.uiPosition(), corner + glm::vec2(200, 100) * c.scale, "position");
        const glm::vec4 b = button.uiBounds();
        EXPECT_NEAR(b.z - b.x, 100 * c.scale, 1e-3f) << c.screen.x << "x" << c.screen.y;
        const glm::vec2 centre = corner + glm::vec2(200, 100) * c.scale;
        EXPECT_EQ(ui.touchTargetAt(centre + glm::vec2(30 * c.scale, 0)), &button.gameObject());
        // The button reaches 50 units from its centre at full size but only 37.5 at 0.75. A touch
        // 45 away therefore hits the first and misses the second.
        EXPECT_EQ(ui.touchTargetAt(centre + glm::vec2(45, 0)) != nullptr, c.scale == 1.0f)
            << "the touch area shrinks with it";
    }
    EXPECT_FLOAT_EQ(panel.transform().localScale().x, 1.0f) << "the transform is left alone";
}
