// Named actions over keys and gamepads: held, pressed and released across devices, and the player's
// controls file.
#include "engine/input/ActionMap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/input/Input.h"

namespace {

using eng::Binding;
using eng::InputEvent;
using eng::Key;
using eng::PadControl;

// Events go in through push() and results are read only after frame(), because beginFrame() is
// where the queued events become the held, pressed and released states of the new frame.
class ActionMapTest : public ::testing::Test {
protected:
    // The brake has two keys and two pad controls, so it can be held from several places at once.
    // Tests lean on these lists: Down and Space come first in theirs, and the error text names the
    // actions in this order of definition.
    void SetUp() override {
        eng::ActionMap& map = input.actions();
        brake = map.define("brake", {Binding::key(Key::Down), Binding::key(Key::S),
                                     Binding::pad(PadControl::B), Binding::pad(PadControl::RightTrigger)});
        left = map.define("laneLeft", {Binding::key(Key::Left), Binding::pad(PadControl::DpadLeft)});
        flash = map.define("flash", {Binding::key(Key::Space), Binding::pad(PadControl::A)});
    }
    // Only queues the event, so a test can put several changes into one frame by calling this
    // repeatedly before frame().
    void key(Key k, bool down) {
        InputEvent e{down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp};
        e.key = k;
        input.push(e);
    }
    // The device number keeps pads apart: the same control held on pads 1 and 2 has to be let go
    // on both.
    void pad(int device, PadControl c, bool down) {
        InputEvent e{down ? InputEvent::Type::PadDown : InputEvent::Type::PadUp};
        e.device = device;
        e.pad = c;
        input.push(e);
    }
    void frame() { input.beginFrame(); }
    const eng::ActionMap& actions() const { return input.actions(); }
    // "h" held, "p" pressed, "r" released this frame.
    std::string state(eng::ActionId id) const {
        // The letters keep the order h, p, r, so a new press reads "hp", a tap "pr" and an action
        // at rest an empty string.
        return std::string(actions().held(id) ? "h" : "") + (actions().pressed(id) ? "p" : "") +
               (actions().released(id) ? "r" : "");
    }

    eng::Input input;
    // -1 is also what find() returns for a name that was never defined, so it names no action
    // until SetUp() fills in the real ids.
    eng::ActionId brake = -1, left = -1, flash = -1;
};

TEST_F(ActionMapTest, HeldFromPressToReleaseWhicheverDevicesHoldIt) {
    key(Key::Down, true);
    frame();
    EXPECT_EQ(state(brake), "hp");
    frame();
    EXPECT_EQ(state(brake), "h") << "held, no second press";

    // A second key and two gamepads join in; each letting go leaves the brake to the others.
    key(Key::S, true);
    pad(1, PadControl::B, true);
    pad(2, PadControl::RightTrigger, true);
    frame();
    EXPECT_EQ(state(brake), "h");
    key(Key::Down, false);
    // Two of the four holders let go here; S and pad 2's trigger remain, so there must be neither
    // a release nor a new press.
    pad(1, PadControl::B, false);
    frame();
    EXPECT_EQ(state(brake), "h");
    key(Key::S, false);
    frame();
    EXPECT_EQ(state(brake), "h") << "gamepad 2 still holds its trigger";
    pad(2, PadControl::RightTrigger, false);
    frame();
    // The release is reported for one frame, the one in which the last holder lets go.
    EXPECT_EQ(state(brake), "r");
    frame();
    EXPECT_EQ(state(brake), "");
}

TEST_F(ActionMapTest, ATapWithinOneFrameIsAPressAndARelease) {
    key(Key::Left, true);
    key(Key::Left, false);
    frame();
    // The key is up again by the end of the frame, so held is false, yet both edges are reported;
    // a tap shorter than a frame would otherwise be lost.
    EXPECT_EQ(state(left), "pr");
    // The same button on two pads at once is one press.
    pad(1, PadControl::DpadLeft, true);
    pad(2, PadControl::DpadLeft, true);
    frame();
    EXPECT_EQ(state(left), "hp");
    // Another pad joining an action that is already held is not a new press.
    pad(3, PadControl::DpadLeft, true);
    frame();
    EXPECT_EQ(state(left), "h");
    // Let go and pressed again within one frame: a new press, never a release.
    key(Key::Space, true);
    frame();
    // The order counts: up, then down, ends the frame held and reads "hp", while down, then up,
    // gave "pr" above.
    key(Key::Space, false);
    key(Key::Space, true);
    frame();
    EXPECT_EQ(state(flash), "hp");
}

TEST_F(ActionMapTest, AnUnknownActionIsNeverPressed) {
    key(Key::Down, true);
    frame();
    // The two ids lie below and above the valid range of three actions, and both must answer false
    // instead of reading outside the list.
    EXPECT_FALSE(actions().held(-1));
    EXPECT_FALSE(actions().pressed(99));
    EXPECT_EQ(actions().find("jump"), -1);
    // Defining a known name returns its existing id and ignores the new list, here an empty one,
    // so the four bindings stay.
    EXPECT_EQ(input.actions().define("brake", {}), brake) << "a second definition changes nothing";
    EXPECT_EQ(actions().bindings(brake).size(), 4u);
}

TEST_F(ActionMapTest, TheControlsFileRebindsWhatItNamesAndTakesItsKeysFromTheDefaults) {
    std::string error;
    // Each section replaces bindings of its own kind of device, so naming keys for the brake
    // leaves its pad controls alone. Key names are read in any letter case, and "_note" is
    // accepted although it is no section.
    ASSERT_TRUE(input.actions().applySettings(R"({
        "_note": "my controls",
        "keys": {"brake": ["Space", "q"], "laneLeft": []},
        "gamepad": {"flash": ["B"]}})",
                                              error))
        << error;
    // Joins the names in binding order with a space after each, so an action without bindings
    // gives an empty string.
    const auto names = [&](eng::ActionId id) {
        std::string out;
        for (const Binding& b : actions().bindings(id)) out += std::string(eng::bindingName(b)) + " ";
        return out;
    };
    EXPECT_EQ(names(brake), "Space Q RightTrigger ") << "its pad B went to flash";
    EXPECT_EQ(names(left), "DpadLeft ") << "its keys unbound";
    EXPECT_EQ(names(flash), "B ") << "Space went to brake";

    key(Key::Space, true);
    frame();
    EXPECT_EQ(state(brake), "hp");
    EXPECT_EQ(state(flash), "");
    EXPECT_EQ(eng::bindingLabel(*actions().firstBinding(brake, eng::InputDevice::Keyboard)), "Space");
    // The empty list took away the lane's key, so there is no keyboard binding to show, though its
    // pad control is still there.
    EXPECT_FALSE(actions().firstBinding(left, eng::InputDevice::Keyboard).has_value());
    EXPECT_FALSE(actions().firstBinding(brake, eng::InputDevice::Touch).has_value());

    // Brings back the lists given to define(), including the bindings that had moved to another
    // action.
    input.actions().resetToDefaults();
    EXPECT_EQ(names(brake), "Down S B RightTrigger ");
}

TEST_F(ActionMapTest, ABadControlsFileChangesNothingAndSaysWhereEachProblemIs) {
    // Each fragment in said must occur in the error text, so one case can check the place, the
    // reason and the list of valid names. The last case has two mistakes and expects both in one
    // message, joined by "; ".
    struct Case {
        const char* text;
        std::vector<const char*> said;
    } cases[] = {
        {"{ not json", {"not valid JSON"}},
        {"[1, 2]", {"expected an object"}},
        {R"({"keyboard": {}})", {"\"keyboard\": not a section"}},
        {R"({"keys": {"jump": ["J"]}})", {"keys.jump: no such action", "brake, laneLeft, flash"}},
        {R"({"keys": {"brake": ["Ctrl", "Down"]}})", {"keys.brake[0]: unknown key \"Ctrl\"", "A..Z, 0..9"}},
        {R"({"keys": {"brake": "Down"}})", {"keys.brake: expected a list of names"}},
        {R"({"keys": {"brake": [3]}})", {"keys.brake[0]: expected a name in quotes"}},
        {R"({"keys": {"flash": ["Escape"]}})", {"\"Escape\" is the back key"}},
        {R"({"keys": {"flash": ["F11"]}})", {"\"F11\" is the full-screen toggle"}},
        {R"({"keys": {"flash": ["f9"]}})", {"\"F9\" is the screenshot key"}},
        {R"({"gamepad": {"brake": ["Trigger"]}})",
         {"gamepad.brake[0]: unknown gamepad control \"Trigger\"", "RightTrigger"}},
        {R"({"keys": {"brake": ["Space"], "flash": ["Space"]}})",
         {"keys.flash[0]: \"Space\" is already given to brake"}},
        {R"({"keys": {"jump": [], "brake": ["Ctrl"]}})", {"keys.brake[0]", "; keys.jump"}},
    };
    // The cases run one after another on the same map, so a file that was partly applied would
    // also show up here. In the case where Space is given twice, the brake's entry is valid by
    // itself and still must not take effect.
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(input.actions().applySettings(c.text, error)) << c.text;
        for (const char* words : c.said)
            EXPECT_NE(error.find(words), std::string::npos) << c.text << "\n" << error;
        EXPECT_EQ(actions().bindings(brake).front(), Binding::key(Key::Down)) << c.text;
        EXPECT_EQ(actions().bindings(flash).front(), Binding::key(Key::Space)) << c.text;
    }
}

TEST_F(ActionMapTest, LoadingAFileWarnsOnceWhenItCannotBeUsed) {
    std::vector<std::string> warnings;
    // The sink refers to the local list, so it has to be taken out again before the test ends.
    eng::setLogSink([&](eng::LogLevel level, std::string_view line) {
        if (level == eng::LogLevel::Warning) warnings.emplace_back(line);
    });
    // The process id keeps test runs going on side by side out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("controls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "controls.json";

    // A missing file also returns false, but it is the normal case of a player without own
    // controls and logs nothing.
    EXPECT_FALSE(input.actions().loadSettings(file)) << "no file: the defaults";
    EXPECT_TRUE(warnings.empty());

    // The unnamed stream is closed at the end of the statement, so the text is in the file before
    // loadSettings() reads it.
    std::ofstream(file) << R"({"keys": {"brake": ["Up"]}})";
    EXPECT_TRUE(input.actions().loadSettings(file));
    EXPECT_EQ(actions().bindings(brake).front(), Binding::key(Key::Up));

    std::ofstream(file) << R"({"keys": {"brake": ["Upp"]}})";
    EXPECT_FALSE(input.actions().loadSettings(file));
    // One warning in total: the missing file and the good file added none.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(
                  "controls.json: not used, the default controls apply: keys.brake[0]: unknown key \"Upp\""),
              std::string::npos)
        << warnings[0];
    EXPECT_EQ(actions().bindings(brake).front(), Binding::key(Key::Down))
        << "the earlier file's controls are gone too";

    eng::setLogSink({});
    std::filesystem::remove_all(dir);
}

}  // namespace
