// The endless road: recycling of the road pieces and sets, the weather emitters, the parked cars at
// night and the thunder.
#include "road/YolManager2.h"
#include "road/YolSet.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "audio/SoundManager.h"
#include "car/RaceFixture.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/World.h"
#include "engine/sound/AudioSystem.h"
#include "support/TempAssets.h"

namespace {

// Builds small road scenes as JSON text, loads them in a headless world and moves a camera along z
// to see what YolManager2 does with its pieces, weather emitters, parked cars and thunder.
// RoadOptions feeds roadScene(), whose text Road loads; step() then moves the camera and runs one
// frame, and the tests compare the manager's public fields and the objects' positions before and
// after. Loading already lays out the road, so some checks need no frame. The piece length here
// must agree with the 200 written into the scene text.
constexpr float kPiece = 200, kPass = 130;

// The strings are pasted into the scene as they are, so a missing or doubled comma breaks the JSON
// and the load. The repeats need one count per entry of pieces.
struct RoadOptions {
    std::vector<int> pieces{4, 3};  // pieces per set
    std::string repeats = "[2, 1]";
    std::string flags;         // more YolManager2 fields, each followed by a comma
    std::string extraObjects;  // more scene objects, each followed by a comma
};

// Writes the camera, the extra objects, then for each set its pieces and the set object, and last
// the manager, the one object without a trailing comma. Pieces are named by set and index, so p1_2
// is the third piece of set1.
std::string roadScene(const RoadOptions& o) {
    std::string s = R"({"objects": [{"name": "cam", "tag": "MainCamera", "position": [0, 40, -205]},)";
    s += o.extraObjects;
    std::string sets;
    for (size_t set = 0; set < o.pieces.size(); ++set) {
        std::string names;
        for (int i = 0; i < o.pieces[set]; ++i) {
            // The tests look pieces up and list the expected order by these names.
            const std::string name = "p" + std::to_string(set) + "_" + std::to_string(i);
            // Set 0 starts at z = 0; the other sets wait far behind, off to the side.
            const std::string pos = set == 0 ? "[0, 0, 0]" : "[300, 0, -9000]";
            s += R"({"name": ")" + name + R"(", "position": )" + pos + "},";
            names += (names.empty() ? "\"" : ", \"") + name + "\"";
        }
        s += R"({"name": "set)" + std::to_string(set) +
             R"(", "components": [{"type": "YolSet", "yolParcalari": [)" + names + "]}]},";
        sets += (sets.empty() ? "\"set" : ", \"set") + std::to_string(set) + "\"";
    }
    // The flags go ahead of a field that is always written, which is why each must end in a comma
    // and why an empty string works too.
    s += R"({"name": "YolManager2", "components": [{"type": "YolManager2", )" + o.flags +
         R"("yolRepeats": )" + o.repeats + R"(, "yolSetleri": [)" + sets +
         R"(], "yolFarkToPass": 130, "yollarArasiFark": 200}]}]})";
    return s;
}

// The world is declared after the assets and so is destroyed before them. The two pointers refer
// to objects of the world and are valid only while it lives.
struct Road {
    testing_support::TempAssets assets;
    eng::World world;
    YolManager2* manager = nullptr;
    eng::GameObject* cam = nullptr;

    explicit Road(const RoadOptions& o = {}) {
        // Comes before the load, so that state left by an earlier test does not reach the new
        // scene.
        race_test::resetGameState();
        assets.write("scenes/road", roadScene(o));
        world.loadSceneNow("road");
        manager = world.findComponent<YolManager2>();
        cam = world.find("cam");
    }
    // One fixed step per frame, the camera moved `dz` before it.
    void step(float dz) {
        glm::vec3 p = cam->transform().position();
        p.z += dz;
        cam->transform().setPosition(p);
        world.frame(0.02);
    }
    float z(const std::string& piece) const { return world.find(piece)->transform().position().z; }
    // Names in set order and, within a set, in piece order, whether the set is in use or waiting.
    std::vector<std::string> pieces() const {
        std::vector<std::string> out;
        for (const auto& set : manager->yolSetleri)
            for (const auto& p : set->getYolParcalari()) out.push_back(p->name());
        return out;
    }
    // Whether the pieces together cover the road the camera sees: from where its view meets the
    // ground, about 100 units ahead (it starts 205 behind the first piece's centre), to `ahead`.
    bool covered(float ahead) const {
        // Collects each piece on the road as a stretch of z, half a length either side of its
        // centre. Waiting sets stand at x = 300 and are left out.
        std::vector<std::pair<float, float>> spans;
        for (const auto& name : pieces()) {
            const glm::vec3 p = world.find(name)->transform().position();
            if (p.x == 0) spans.emplace_back(p.z - kPiece / 2, p.z + kPiece / 2);
        }
        std::sort(spans.begin(), spans.end());
        float reach = cam->transform().position().z + 100;
        const float goal = cam->transform().position().z + ahead;
        // Sorted by start, each stretch that begins at or before the reach pushes it on; a gap
        // stops it for good. With the camera at -195 the reach starts at -95, p0_0 takes it to 100
        // and p0_1 to 300, past the goal of 155 for 350 ahead. The small tolerance lets rounded
        // joints count as closed.
        for (const auto& [from, to] : spans)
            if (from <= reach + 1e-3f && to > reach) reach = to;
        return reach >= goal;
    }
};

}  // namespace

// Travels 2800 units in steps of 10. Set 0 has a repeat count of 2 and set 1 of 1, so eight pieces
// of set 0 pass, then three of set 1, then p0_0 again.
TEST(YolManager2, SetsCycleTheirRepeatsAndTheChainNeverHasAGap) {
    Road road;
    EXPECT_FLOAT_EQ(road.z("p0_3"), 3 * kPiece) << "set 0 is chained from its first piece";
    std::vector<std::string> passed;
    for (int i = 0; i < 20 * 14; ++i) {
        // Set and index are kept from before the step, because the piece just passed is the one
        // that was active then.
        const auto* set = road.manager->activeYolSet;
        const int before = road.manager->activeYol;
        road.step(10);
        if (road.manager->activeYol != before || road.manager->activeYolSet != set)
            passed.push_back((*set)[static_cast<size_t>(before)]->name());
        ASSERT_TRUE(road.covered(350)) << "gap at step " << i;
    }
    const std::vector<std::string> expected{"p0_0", "p0_1", "p0_2", "p0_3", "p0_0", "p0_1",
                                            "p0_2", "p0_3", "p1_0", "p1_1", "p1_2", "p0_0"};
    ASSERT_GE(passed.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(passed.begin(), passed.begin() + 12), expected);
    EXPECT_EQ(road.manager->activeYolSetNo, 0) << "after the last set the first comes back";
}

// With one cycle per set no piece is recycled on its own: a set is only ever laid as a whole.
TEST(YolManager2, OneCyclePerSetLaysWholeSetsAndWraps) {
    // Both sets have three pieces, so a whole set laid shows as three moves and a piece recycled
    // alone as one.
    Road road({.pieces = {3, 3}, .repeats = "[1, 1]"});
    std::map<std::string, float> last;
    for (const auto& p : road.pieces()) last[p] = road.z(p);
    std::set<int> setNos, nextSetNos;
    for (int i = 0; i < 20 * 14; ++i) {
        road.step(10);
        int moved = 0;
        for (const auto& p : road.pieces()) {
            // Exact comparison is fine here: a piece nobody moves keeps the very same value.
            if (road.z(p) != last[p]) ++moved;
            last[p] = road.z(p);
        }
        EXPECT_TRUE(moved == 0 || moved == 3) << "step " << i << " moved " << moved;
        ASSERT_TRUE(road.covered(350)) << "gap at step " << i;
        setNos.insert(road.manager->activeYolSetNo);
        nextSetNos.insert(road.manager->nextActiveYolSetNo);
    }
    // Shows that both sets had their turn and that the numbers wrapped instead of running on to 2.
    EXPECT_EQ(setNos, (std::set<int>{0, 1}));
    EXPECT_EQ(nextSetNos, (std::set<int>{0, 1}));
}

// Each case breaks one rule and keeps the others: the single set has a single count, and the set
// with one piece keeps the default two counts.
TEST(YolManager2, TooFewSetsOrPiecesAreLoadErrors) {
    struct Case {
        RoadOptions road;
        const char* error;
    } cases[] = {
        {{.pieces = {4}, .repeats = "[1]"}, "at least two road sets"},
        {{.pieces = {4, 1}}, "needs at least two"},
        {{.pieces = {4, 3}, .repeats = "[2]"}, "one count per road set"},
        {{.pieces = {4, 3}, .repeats = "[2, 0]"}, "at least once"},
    };
    for (const Case& c : cases) {
        testing_support::TempAssets assets;
        assets.write("scenes/road", roadScene(c.road));
        eng::World world;
        try {
            world.loadSceneNow("road");
            ADD_FAILURE() << "expected: " << c.error;
        } catch (const eng::LoadError& e) {
            // The message must give the reason and also name the component, so that whoever edits
            // the scene can find the culprit.
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("YolManager2"), std::string::npos) << e.what();
        }
    }
}

// With both kinds of weather on, the rain pair is the one in use. The two emitters start one piece
// apart, at 0 and 200, and take turns jumping ahead of each other.
TEST(YolManager2, WeatherEmittersLeapfrogOverTheRoad) {
    Road road({.flags = R"("snowOn": true, "rainOn": true, )"});
    ASSERT_EQ(road.manager->fxParticles.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        eng::Transform& fx = road.manager->fxParticles[static_cast<size_t>(i)]->transform();
        EXPECT_EQ(fx.gameObject().name(), "my_rain") << "the rain pair replaces the snow pair";
        EXPECT_FLOAT_EQ(fx.position().y, 47);
        EXPECT_FLOAT_EQ(fx.position().z, i * kPiece);
        EXPECT_GT(std::abs(fx.rotation().z), 0.01f) << "rain keeps the slant of its model";
    }
    EXPECT_NE(road.world.find("snow_low_2"), nullptr) << "the snow pair was made first";
    std::vector<float> zs;
    int flips = 0;
    for (int i = 0; i < 20 * 9; ++i) {  // the camera goes from -205 to 1595
        const int before = road.manager->activefxNo;
        road.step(10);
        if (road.manager->activefxNo != before) {
            ++flips;
            // The emitter that was active before the flip is the one that has jumped. Each goes
            // two pieces on: the first from 0 to 400, the second from 200 to 600, hence (i + 2) *
            // 200 below.
            zs.push_back(road.manager->fxParticles[static_cast<size_t>(before)]->transform().position().z);
        }
    }
    EXPECT_EQ(flips, 8);
    for (size_t i = 0; i < zs.size(); ++i) EXPECT_FLOAT_EQ(zs[i], (i + 2) * kPiece) << i;
}

TEST(YolManager2, NightPutsOneParkedCarOnEachSide) {
    // The starting places differ from both the parking places and the hiding place, so a car the
    // manager never touched is told apart.
    const std::string cars = R"({"name": "parked", "children": [
        {"name": "l0", "position": [1, 2, 3]}, {"name": "l1", "position": [1, 2, 3]},
        {"name": "r0", "position": [4, 5, 6]}, {"name": "r1", "position": [4, 5, 6]}]},)";
    const std::string fields =
        R"("leftCars": ["parked/l0", "parked/l1"], "rightCars": ["parked/r0", "parked/r1"],
        "leftCarPosition": [-56, 0, 30], "rightCarPosition": [56, 0, -40], )";
    auto at = [](Road& r, const char* name) {
        return r.world.find(std::string("parked/") + name)->transform().localPosition();
    };

    Road day({.flags = fields, .extraObjects = cars});
    EXPECT_EQ(at(day, "l0"), glm::vec3(1, 2, 3)) << "by day the parked cars are not touched";
    EXPECT_EQ(at(day, "r1"), glm::vec3(4, 5, 6));

    Road night({.flags = R"("isNight": true, )" + fields, .extraObjects = cars});
    const glm::vec3 hidden(0, 0, -10000);
    auto shown = [&](const char* a, const char* b, glm::vec3 place) {
        const glm::vec3 pa = at(night, a), pb = at(night, b);
        // Either car of a pair may be the one parked, so both outcomes pass, but the other must be
        // hidden.
        EXPECT_TRUE((pa == place && pb == hidden) || (pb == place && pa == hidden)) << a << " " << b;
    };
    shown("l0", "l1", {-56, 0, 30});
    shown("r0", "r1", {56, 0, -40});
}

TEST(YolManager2, ThunderEveryFourToNineteenSecondsWhileItRains) {
    // The sound manager's prefab is added because the thunder is heard through its Thunder source,
    // whose one-shots are counted below.
    Road road({.flags = R"("rainOn": true, )",
               .extraObjects = R"({"name": "SoundManager", "prefab": "audio/race_sound_manager"},)"});
    eng::AudioSource* thunder = road.world.find("SoundManager/Thunder")->getComponent<eng::AudioSource>();
    auto claps = [&] { return eng::AudioSystem::activeBackend().oneShotsPlayed(thunder->sourceId()); };
    std::vector<double> resets;
    std::vector<float> intervals;
    std::vector<double> clapTimes;
    uint32_t heard = claps();
    // 6000 frames of 0.02 s make 120 s. Even with the longest intervals the sixth reset comes at
    // about 10.02 + 5 * 19.02 = 105 s, so at least six are certain.
    for (int i = 0; i < 50 * 120; ++i) {
        const float interval = road.manager->thunderInterval;
        road.world.frame(0.02);
        // A timer at exactly zero after a frame marks a reset. The first moments are skipped, as
        // the timer has not begun to count there.
        if (road.manager->thunderTimer == 0 && road.world.time().time > 0.05) {
            resets.push_back(road.world.time().time);
            // Read after the reset, so intervals[i] is the wait that follows resets[i], not the
            // one that led to it.
            intervals.push_back(road.manager->thunderInterval);
        }
        (void)interval;
        if (claps() != heard) {
            heard = claps();
            clapTimes.push_back(road.world.time().time);
        }
    }
    ASSERT_GE(resets.size(), 6u);
    EXPECT_NEAR(resets[0], 10.02, 0.03) << "the first interval is 10 s";
    for (size_t i = 0; i < intervals.size(); ++i) {
        EXPECT_EQ(intervals[i], std::floor(intervals[i]));
        EXPECT_GE(intervals[i], 4);
        EXPECT_LE(intervals[i], 19);
        if (i + 1 < resets.size()) {
            // The timer runs one frame beyond the interval, so a wait of 7 s takes 7.02 s. The
            // tolerance is one and a half frames.
            EXPECT_NEAR(resets[i + 1] - resets[i], intervals[i] + 0.02, 0.03);
        }
    }
    ASSERT_EQ(clapTimes.size(), resets.size());
    // The clap follows its reset by three quarters of a second, so the two lists pair up by index
    // once their sizes agree.
    for (size_t i = 0; i < clapTimes.size(); ++i) EXPECT_NEAR(clapTimes[i] - resets[i], 0.75, 0.03) << i;
}
