// Sliders and toggles: values set by touches, their visuals, and who hears of a change.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/UISlider.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIToggle.h"

using namespace eng;
using namespace eng::test;
using Log = std::vector<std::string>;

namespace {

// A slider with a foreground and a thumb as children. Changes are heard in two places: by the
// probe on the track, which logs events, and by the listener named in the slider's own target
// list, which counts them.
class UISliders : public UiFixture {
protected:
    UISlider* slider = nullptr;
    UISprite* fill = nullptr;
    GameObject* thumb = nullptr;
    GameObject* listener = nullptr;
    UiEventProbe* listenerProbe = nullptr;

    UISliders() {
        // A 400-wide track centred at (100, 0): value 0 at x = -100, 1 at x = 300.
        UIWidget& track = widget("Slider_Sound", {100, 0}, {400, 40});
        slider = track.gameObject().addComponent<UISlider>();
        probe(track.gameObject());
        UISprite& fg = widget<UISprite>("Slider_Sound_Foreground", {0, 0}, {400, 40}, 1, &track.gameObject());
        fill = &fg;
        thumb = &widget("Thumb", {0, 0}, {40, 60}, 2, &track.gameObject()).gameObject();
        slider->foreground = fill;
        slider->thumb = thumb;
        slider->value = 0.5f;
        listener = &world.createObject("Options");
        listenerProbe = &probe(*listener);
        slider->onValueChangedTargets = {{listener, "bump"}};
    }
};

}  // namespace

TEST_F(UISliders, TouchAndDragSetTheValueAlongTheTrack) {
    frame();
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.5f) << "the foreground shows the value from the start";
    EXPECT_FLOAT_EQ(thumb->transform().localPosition().x, 0.0f);

    // (0 + 100) / 400 = 0.25. The thumb is placed from the track's centre, so it goes to (0.25 -
    // 0.5) * 400 = -100. The height of the touch does not matter.
    down({0, 10});  // a quarter of the way
    frame();
    EXPECT_FLOAT_EQ(slider->value, 0.25f);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.25f);
    EXPECT_FLOAT_EQ(thumb->transform().localPosition().x, -100.0f);
    // (400 + 100) / 400 = 1.25, clamped to 1.
    move({400, 200});  // far past the end, off the track: the drag still follows, clamped
    frame();
    EXPECT_FLOAT_EQ(slider->value, 1.0f);
    move({400, 200});  // no change: no event
    // (-500 + 100) / 400 = -1, clamped to 0.
    move({-500, 0});
    up({-500, 0});
    frame();
    EXPECT_FLOAT_EQ(slider->value, 0.0f);
    // Three moves give three drags but only two values, since the second move changes nothing; the
    // press gives the third value. Each value is logged before the drag that caused it.
    EXPECT_EQ(take(), (Log{"Slider_Sound press 1", "Slider_Sound value", "Slider_Sound drag null",
                           "Slider_Sound value", "Slider_Sound drag null", "Slider_Sound drag null",
                           "Slider_Sound value", "Slider_Sound press 0"}));
    EXPECT_EQ(listenerProbe->bumps, 3) << "the data list hears each change";
}

TEST_F(UISliders, SettingTheValueInCodeTellsListenersOnlyWhenItChanges) {
    slider->setValue(0.5f);
    EXPECT_TRUE(take().empty());
    // Clamped before it is stored: 7 becomes 1, which differs from 0.5 and so is one change.
    slider->setValue(7.0f);
    EXPECT_FLOAT_EQ(slider->value, 1.0f);
    EXPECT_EQ(take(), (Log{"Slider_Sound value"}));
    EXPECT_EQ(listenerProbe->bumps, 1);
}

TEST_F(UISliders, StepsSnapTheValue) {
    slider->steps = 5;  // 0, 0.25, 0.5, 0.75, 1
    // Five steps leave four gaps of 0.25. 0.325 * 4 = 1.3, which rounds to step 1, or 0.25.
    down({30, 0});      // 0.325
    frame();
    EXPECT_FLOAT_EQ(slider->value, 0.25f);
}

TEST_F(UiFixture, AVerticalSliderRunsBottomToTop) {
    UIWidget& track = widget("Volume", {0, 0}, {40, 200});
    auto* s = track.gameObject().addComponent<UISlider>();
    s->vertical = true;
    // The track runs from y = -100 to 100, so (50 + 100) / 200 = 0.75.
    down({0, 50});
    frame();
    EXPECT_FLOAT_EQ(s->value, 0.75f);
}

TEST_F(UiFixture, AClickFlipsAToggleAndItsCheckmark) {
    UIWidget& box = widget("Sfx_Toggle", {0, 0}, {60, 60});
    auto* toggle = box.gameObject().addComponent<UIToggle>();
    probe(box.gameObject());
    UIWidget& mark = widget("Check", {0, 0}, {40, 40}, 1, &box.gameObject());
    toggle->checkmark = &mark;
    frame();
    // The toggle starts off, and the first frame hides the mark to match, without a click.
    EXPECT_FLOAT_EQ(mark.alpha, 0.0f);

    down({0, 0});
    up({0, 0});
    frame();
    EXPECT_TRUE(toggle->value);
    EXPECT_FLOAT_EQ(mark.alpha, 1.0f);
    // The toggle comes before the probe on the object, so the change is heard inside the click.
    EXPECT_EQ(take(),
              (Log{"Sfx_Toggle press 1", "Sfx_Toggle press 0", "Sfx_Toggle value", "Sfx_Toggle click"}));

    // A click addressed to the widget by name, with no touch behind it, so the log below has no
    // press lines.
    world.input().push({InputEvent::Type::Widget, Key::None, 0, {}, "Sfx_Toggle", "click"});
    frame();
    EXPECT_FALSE(toggle->value);
    EXPECT_FLOAT_EQ(mark.alpha, 0.0f);
    // The click has already turned it off, so this call adds no second "value" line.
    toggle->setValue(false);
    EXPECT_EQ(take(), (Log{"Sfx_Toggle value", "Sfx_Toggle click"}));
}
