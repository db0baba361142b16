// The comfort settings from the race's options screen: each changes what it says at once (the signals'
// palette, the size of the race screen's text, the frame-rate cap, the camera shake), they are stored,
// and a restarted game reads them back.
#include <gtest/gtest.h>

#include "core/ComfortOptions.h"
#include "engine/platform/Device.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRoot.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIToggle.h"
#include "frontend/ComfortSettings.h"
#include "race/HUDManager.h"
#include "race/HudComfort.h"
#include "race/RaceScreenWorld.h"

namespace {

using race_test::RaceScreenTest;

// Clicks through the comfort options as a player would and reads the results from the widgets, the
// screen's root, the device and the static ComfortOptions. Colours are written as 0xRRGGBB and
// split into parts from 0 to 1, so 0xe53945 has a red of 229/255, about 0.9; alpha is given apart.
// The first test covers change, storage and return, the second a race that starts with stored
// settings, and the last the colour mapping without a scene.
glm::vec4 hex(unsigned h, float a = 1) {
    return {((h >> 16) & 0xff) / 255.0f, ((h >> 8) & 0xff) / 255.0f, (h & 0xff) / 255.0f, a};
}

// One step of a colour byte is 1/255, about 0.0039, so the tolerance forgives a rounding by one
// step but not by two.
void expectColour(const glm::vec4& actual, const glm::vec4& expected, const char* what) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 0.005f) << what << " component " << i;
}

class HudComfortTest : public RaceScreenTest {
protected:
    // Read through the common widget type, so the same helper serves buttons, zones and icons.
    glm::vec4 colourOf(const std::string& name) { return object(name).getComponent<eng::UIWidget>()->color; }
    float textScale() {
        // The text scale sits on the UIRoot of the object that also carries HudComfort.
        return world().findComponent<HudComfort>()->gameObject().getComponent<eng::UIRoot>()->textScale;
    }
    // Needs a running race. The waits cover the two slides, first the pause menu coming in and
    // then the options taking its place.
    void openOptions() {
        click("Pause_Button");
        run(0.4);
        click("Button_Options");
        run(0.35);
    }
};

TEST_F(HudComfortTest, EachSettingChangesTheRaceScreenAtOnceAndIsKeptAfterARestart) {
    load();
    startRace();
    expectColour(colourOf("Button_BrakeForAutoAccDigital"), hex(0xe53945), "the brake starts red");
    // Alpha 0 makes the zone invisible, but its colour is still checked, because the palette must
    // swap the colour and leave the alpha alone.
    expectColour(colourOf("Zone_Gas"), hex(0x2fb05a, 0), "the gas zone green, drawn clear over the road");
    EXPECT_FLOAT_EQ(textScale(), 1);
    openOptions();

    // One button steps through the values: the first click goes from full to reduced, the second
    // to off.
    click("Button_Camera_Shake");
    EXPECT_EQ(ComfortOptions::cameraShake, CameraShake::REDUCED);
    EXPECT_FLOAT_EQ(ComfortOptions::shakeScale(), ComfortOptions::REDUCED_SHAKE);
    click("Button_Camera_Shake");
    EXPECT_EQ(ComfortOptions::cameraShake, CameraShake::OFF);
    EXPECT_FLOAT_EQ(ComfortOptions::shakeScale(), 0);

    click("Toggle_Colour_Safe");
    expectColour(colourOf("Button_BrakeForAutoAccDigital"), hex(0xd55e00), "brake: vermillion");
    expectColour(colourOf("Button_BrakeForAutoAccDigital_Rim"), hex(0x8a3d00), "its rim darker");
    expectColour(colourOf("Zone_Gas"), hex(0x56b4e9, 0), "gas: sky blue, as clear as before");
    expectColour(colourOf("Panel_Brake_Reminder_Icon"), hex(0xd55e00), "the brake reminder");
    // This button has the same green as the gas zone. It must not change, so the palette goes to
    // chosen signal widgets and not to whatever has a matching colour.
    expectColour(colourOf("Button_Restart"), hex(0x2fb05a), "a button that is no signal keeps its colour");

    click("Toggle_Large_Text");
    EXPECT_FLOAT_EQ(textScale(), ComfortOptions::LARGE_TEXT_SCALE);

    click("Toggle_Battery_Saver");
    EXPECT_EQ(eng::Device::frameRateCap(), ComfortOptions::BATTERY_SAVER_FPS);

    // Stored: a restarted game (a fresh read of the file on disk) has them all.
    fromDisk([] {
        // The values in memory are first set to the opposite of what was chosen, so the ones found
        // after the load can only come from the file.
        ComfortOptions::cameraShake = CameraShake::FULL;
        ComfortOptions::colourSafeHud = ComfortOptions::largeHudText = ComfortOptions::batterySaver = false;
        ComfortSettings::load();
        EXPECT_EQ(ComfortOptions::cameraShake, CameraShake::OFF);
        EXPECT_TRUE(ComfortOptions::colourSafeHud);
        EXPECT_TRUE(ComfortOptions::largeHudText);
        EXPECT_TRUE(ComfortOptions::batterySaver);
        return 0;
    });

    // And they go back as they came.
    click("Toggle_Colour_Safe");
    click("Toggle_Large_Text");
    click("Toggle_Battery_Saver");
    expectColour(colourOf("Button_BrakeForAutoAccDigital"), hex(0xe53945), "red again");
    EXPECT_FLOAT_EQ(textScale(), 1);
    EXPECT_EQ(eng::Device::frameRateCap(), 0);
}

TEST_F(HudComfortTest, TheNextRaceScreenStartsWithTheStoredSettingsAndTheOptionsShowThem) {
    // Set with no race screen to pass on, so the values can reach the screen only when it loads.
    ComfortSettings::setColourSafeHud(nullptr, true);
    ComfortSettings::setCameraShake(nullptr, CameraShake::REDUCED);
    load();
    startRace();
    expectColour(colourOf("Button_BrakeForAutoAccDigital"), hex(0xd55e00), "colour-safe from the start");
    openOptions();
    EXPECT_TRUE(object("Toggle_Colour_Safe").getComponent<eng::UIToggle>()->value);
    // Not touched above, so it must still be off: storing one setting leaves the others as they
    // were.
    EXPECT_FALSE(object("Toggle_Large_Text").getComponent<eng::UIToggle>()->value);
    // The key is compared and not the text, so the check does not depend on the language.
    EXPECT_EQ(label("Label_Shake_Value").key, "label_shake_reduced");
}

// Four signal colours have a partner: green, dark green, red and dark red. The two others must
// come back as they were. The alphas of 0.5 and 0.25 show that matching ignores alpha and that the
// result carries it over.
TEST(HudComfortPalette, OnlyTheSignalColoursChangeAndTheirAlphaStays) {
    struct Case {
        glm::vec4 from, to;
    } cases[] = {
        {hex(0x2fb05a), hex(0x56b4e9)},
        {hex(0x1d7a3c, 0.5f), hex(0x2a78ad, 0.5f)},
        {hex(0xe53945, 0.25f), hex(0xd55e00, 0.25f)},
        {hex(0x9c1f2a), hex(0x8a3d00)},
        {hex(0x2d7ff9), hex(0x2d7ff9)},  // the headlight button's blue
        {hex(0xffc400), hex(0xffc400)},  // the score's yellow
    };
    for (const Case& c : cases) expectColour(HudComfort::colourSafe(c.from), c.to, "palette");
}

}  // namespace
