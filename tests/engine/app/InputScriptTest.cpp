// Input scripts: every kind of event a line can hold, comments and blank lines, the order by time, and a
// bad line refused with its number.
#include "engine/app/InputScript.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {

using Type = InputEvent::Type;

// One script holds the event kinds together, already in time order, so the position of an event in
// the result can be worked out from its line.
TEST(InputScript, EveryEventKindIsReadAndCommentsAreStripped) {
    const std::string text =
        "# a whole line of comment\n"
        "\n"
        "0.5  key down Space      # a comment after an event\n"
        "0.6  key up Space\n"
        "0.7  key tap A\n"
        "1.0  touch down 2 200 600\n"
        "1.1  touch move 2 210 590\n"
        "1.2  touch up 2 210 590\n"
        "1.3  tap 640 360\n"
        "2.0  press BrakeButton\n"
        "2.1  release BrakeButton\n"
        "2.2  click Pause_Button#comment right after a word\n"
        "2.5  pad down B\n"
        "2.55 pad up B 1\n"
        "2.6  pad tap DpadLeft\n"
        "2.7  pad axis LeftX -0.8\n"
        "2.75 pad axis RightTrigger 1 2\n"
        "2.8  pad unplug\n"
        "2.9  pad plug 1\n"
        "3.0  back\n"
        "4.0  pause\n"
        "4.5  resume\n"
        "   # indented comment\n"
        "9.0  quit\n";
    struct Want {
        double time;
        Type type;
    };
    // A tap of a key, a touch or a gamepad control becomes a press and a release at the same time.
    // The 21 event lines hold three taps, which gives 24 events: the 23 listed here and the quit.
    const Want want[] = {
        {0.5, Type::KeyDown},    {0.6, Type::KeyUp},        {0.7, Type::KeyDown},
        {0.7, Type::KeyUp},      {1.0, Type::TouchDown},    {1.1, Type::TouchMove},
        {1.2, Type::TouchUp},    {1.3, Type::TouchDown},    {1.3, Type::TouchUp},
        {2.0, Type::Widget},     {2.1, Type::Widget},       {2.2, Type::Widget},
        {2.5, Type::PadDown},    {2.55, Type::PadUp},       {2.6, Type::PadDown},
        {2.6, Type::PadUp},      {2.7, Type::PadAxisMoved}, {2.75, Type::PadAxisMoved},
        {2.8, Type::PadRemoved}, {2.9, Type::PadAdded},     {3.0, Type::Back},
        {4.0, Type::AppPause},   {4.5, Type::AppResume},
    };
    std::string error;
    auto script = InputScript::parse(text, error);
    ASSERT_TRUE(script) << error;
    const auto& ev = script->events();
    // The quit is marked by a flag rather than by an event type, so it is left out of the table
    // and checked on its own below.
    ASSERT_EQ(ev.size(), std::size(want) + 1);  // and the quit
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_DOUBLE_EQ(ev[i].time, want[i].time) << i;
        EXPECT_EQ(ev[i].event.type, want[i].type) << i << " at " << want[i].time;
        EXPECT_FALSE(ev[i].quit) << i;
    }
    EXPECT_TRUE(ev.back().quit);
    EXPECT_DOUBLE_EQ(ev.back().time, 9.0);

    EXPECT_EQ(ev[0].event.key, Key::Space);
    // Indices count events, not lines: "key tap A" fills 2 and 3, so the first touch is 4.
    EXPECT_EQ(ev[4].event.touchId, 2);
    EXPECT_EQ(ev[5].event.position, glm::vec2(210, 590));
    EXPECT_EQ(ev[7].event.position, glm::vec2(640, 360));
    EXPECT_EQ(ev[9].event.widget, "BrakeButton");
    EXPECT_EQ(ev[9].event.action, "press");
    EXPECT_EQ(ev[10].event.action, "release");
    // The comment mark ends a word even without a space before it, so the widget's name must come
    // out without the "#".
    EXPECT_EQ(ev[11].event.widget, "Pause_Button");
    EXPECT_EQ(ev[11].event.action, "click");
    EXPECT_EQ(ev[12].event.pad, PadControl::B);
    // The gamepad number is an optional last word. "pad up B 1" means gamepad 1, "pad axis
    // RightTrigger 1 2" means value 1 on gamepad 2, and "pad unplug" without a number means
    // gamepad 0.
    EXPECT_EQ(ev[13].event.device, 1);
    EXPECT_EQ(ev[16].event.axis, PadAxis::LeftX);
    EXPECT_FLOAT_EQ(ev[16].event.value, -0.8f);
    EXPECT_EQ(ev[17].event.axis, PadAxis::RightTrigger);
    EXPECT_EQ(ev[17].event.device, 2);
    EXPECT_EQ(ev[18].event.device, 0);
    EXPECT_EQ(ev[19].event.device, 1);
}

TEST(InputScript, EventsComeOutInTimeOrderAndEachOnceWhenDue) {
    std::string error;
    // The line for second 2 is written first, so parsing has to sort. The two events at second 1
    // need a stable sort to keep their order.
    auto script = InputScript::parse("2 key down B\n1 key down A\n1 back\n3 quit\n", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->events().size(), 4u);
    EXPECT_EQ(script->events()[0].event.key, Key::A);  // same time: kept in the order written
    EXPECT_EQ(script->events()[1].event.type, Type::Back);
    Input input;
    // deliver hands over what is due by the given time and returns true once the quit is reached.
    // At 2.0 the quit is still waiting, so the script is not finished although its other events
    // are out.
    EXPECT_FALSE(script->deliver(0.5, input));
    EXPECT_FALSE(script->deliver(1.0, input));
    EXPECT_FALSE(script->deliver(2.0, input));
    EXPECT_FALSE(script->finished());
    EXPECT_TRUE(script->deliver(3.0, input));
    EXPECT_TRUE(script->finished());
}

TEST(InputScript, ABadLineIsRefusedWithItsNumberAndWhatIsWrong) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"back", "line 1: expected a time in seconds first, got \"back\""},
        {"# fine\n-1 back", "line 2: expected a time"},
        {"1", "line 1: expected an event after the time"},
        {"1 jump", "line 1: unknown event \"jump\""},
        {"1 back now", "unexpected words after \"back\""},
        {"1 key down", "expected: key down|up|tap KEY"},
        {"1 key press A", "expected key down, up or tap"},
        {"1 key down Hyper", "unknown key \"Hyper\""},
        {"1 touch down 0 5", "expected: touch down|move|up ID X Y"},
        {"1 touch hover 0 5 5", "expected touch down, move or up"},
        {"1 tap 5", "expected: tap X Y"},
        {"1 click", "expected: click WIDGET"},
        {"1 pad axis LeftZ 0.5", "unknown gamepad axis \"LeftZ\""},
        {"1 pad axis LeftX 2", "expected an axis value from -1 to 1"},
        {"1 pad down Turbo", "unknown gamepad control \"Turbo\""},
        {"1 pad wiggle A", "expected pad down, up, tap, axis, plug or unplug"},
        {"1 pad plug -1", "bad gamepad number \"-1\""},
        {"1 pad", "expected: pad down|up|tap CONTROL"},
        {"1 back # a comment\n2 back #\n3 bakc", "line 3: unknown event \"bakc\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
}

}  // namespace
