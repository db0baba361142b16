/*
 * Tests the storage units, which keep identifiers and their texts in memory and mirror them into
 * the preference store. Set writes one key per value plus an index naming the identifiers, and a
 * new unit uses that index to find its values again. Getters convert the text on reading and give
 * zero when it does not fit the type. Persistence is therefore checked with a second unit or a
 * restart, since the first unit could answer from memory. The temporary unit never touches the
 * store.
 */
#include "save/StorageUnit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "save/SaveTestSupport.h"
#include "save/zuStorage.h"

namespace {

using save_test::Values;

class StorageUnitTest : public save_test::SaveFixture {
protected:
    // Stored data as an earlier run would have left it: value keys plus the index.
    void storeUnit(const std::string& unit, const Values& values) {
        // Each identifier is followed by "%", the last one too, so a and b give "a%b%".
        std::string index;
        for (const auto& [id, text] : values) {
            store().setString("_zandrel_" + unit + "_" + id, text);
            index += id + "%";
        }
        store().setString("_zandrel_allkeys_" + unit, index);
    }
};

TEST_F(StorageUnitTest, StoresTheDocumentedLayoutAndANewUnitReadsItBack) {
    {
        // The inner block ends this unit's life before the store is examined, and the units made
        // later have only the stored keys to read from.
        StorageUnit unit("persistent", true);
        unit.Set("a", 1, true);
        unit.Set("b", true, true);
    }
    EXPECT_EQ(storeValues(), (Values{{"_zandrel_persistent_a", "1"},
                                     {"_zandrel_persistent_b", "True"},
                                     {"_zandrel_allkeys_persistent", "a%b%"}}));
    StorageUnit again("persistent", true);
    EXPECT_EQ(again.GetInt("a"), 1);
    EXPECT_TRUE(again.GetBool("b"));

    restart();
    StorageUnit afterRestart("persistent", true);
    EXPECT_EQ(afterRestart.GetAll(), (StorageUnit::Map{{"a", "1"}, {"b", "True"}}));
}

TEST_F(StorageUnitTest, FreshUnitsReadZeroValuesAndWriteNothing) {
    for (StorageUnit* unit : {&zuStorage::settings(), &zuStorage::statistics(), &zuStorage::persistent(),
                              &zuStorage::temporary()}) {
        SCOPED_TRACE(unit->StorageKey());
        EXPECT_FALSE(unit->Has("x"));
        EXPECT_EQ(unit->GetString("x"), "");
        EXPECT_EQ(unit->GetInt("x"), 0);
        EXPECT_EQ(unit->GetFloat("x"), 0.0f);
        EXPECT_FALSE(unit->GetBool("x"));
    }
    EXPECT_TRUE(storeValues().empty());
}

TEST_F(StorageUnitTest, SetWithoutOverwriteKeepsTheValueButStillWritesItAndTheIndex) {
    StorageUnit unit("persistent", true);
    unit.Set("a", 1, true);
    // The unit still holds a = 1 in memory, and this is the copy the next Set has to write back.
    store().deleteAll();  // as if the stored copy had been lost

    // The refused 2 is dropped, but the call still stores the old 1 and the index. Without that,
    // the lost copy would stay lost until a later overwrite.
    unit.Set("a", 2, false);
    unit.Set("b", "new", false);
    EXPECT_EQ(unit.GetInt("a"), 1);
    EXPECT_EQ(unit.GetString("b"), "new");
    EXPECT_EQ(storeValues(), (Values{{"_zandrel_persistent_a", "1"},
                                     {"_zandrel_persistent_b", "new"},
                                     {"_zandrel_allkeys_persistent", "a%b%"}}));
}

TEST_F(StorageUnitTest, StoredTextsReadAsTheirValueOrAsZero) {
    struct Case {
        const char* text;
        int asInt;
        float asFloat;
        bool asBool;
    };
    // The whole text has to match, so "12abc" is 0 and not 12, and a leading space or plus sign is
    // enough to fail. Each type judges for itself: 2147483648 is too large for an int but fine as
    // a float. Only the word true, in any case, reads as true, so "1" is false.
    const Case cases[] = {
        {"12", 12, 12.0f, false},
        {"-7", -7, -7.0f, false},
        {"2147483647", 2147483647, 2147483647.0f, false},
        {"2147483648", 0, 2147483648.0f, false},  // past the 32-bit range
        {"0.75", 0, 0.75f, false},
        {"1E-05", 0, 1e-05f, false},
        {"True", 0, 0.0f, true},
        {"tRUE", 0, 0.0f, true},
        {"False", 0, 0.0f, false},
        {"", 0, 0.0f, false},
        {"abc", 0, 0.0f, false},
        {"12abc", 0, 0.0f, false},
        {" 12", 0, 0.0f, false},
        {"+5", 0, 0.0f, false},
        {"1,5", 0, 0.0f, false},
        {"nan", 0, 0.0f, false},
        {"inf", 0, 0.0f, false},
        {"1e39", 0, 0.0f, false},  // past the float range
        {"yes", 0, 0.0f, false},
        {"1", 1, 1.0f, false},
    };
    Values stored;
    for (size_t i = 0; i < std::size(cases); ++i) stored["v" + std::to_string(i)] = cases[i].text;
    // The texts go in before the unit is made because it reads the index and values from the store
    // when it loads.
    storeUnit("persistent", stored);

    StorageUnit unit("persistent", true);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        std::string id = "v" + std::to_string(i);
        EXPECT_EQ(unit.GetString(id), cases[i].text);
        EXPECT_EQ(unit.GetInt(id), cases[i].asInt);
        EXPECT_EQ(unit.GetFloat(id), cases[i].asFloat);
        EXPECT_EQ(unit.GetBool(id), cases[i].asBool);
    }
}

TEST_F(StorageUnitTest, RealsAreStoredAsShortTextsThatReadBackExactly) {
    StorageUnit unit("persistent", true);
    // The text is the shortest that gives the same float again. 123456.78f is really 123456.78125,
    // yet "123456.78" is enough to find it.
    const std::pair<float, const char*> cases[] = {
        {0.75f, "0.75"},
        {1.0f, "1"},
        {0.1f, "0.1"},
        {-0.5f, "-0.5"},
        {1230.0f, "1230"},
        {1e-05f, "1e-05"},
        {123456.78f, "123456.78"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
    };
    for (auto [value, text] : cases) {
        SCOPED_TRACE(text);
        unit.Set("r", value, true);
        EXPECT_EQ(unit.GetString("r"), text);
        // A new unit has to parse the stored text, whereas the one that wrote it might answer from
        // memory.
        EXPECT_EQ(StorageUnit("persistent", true).GetFloat("r"), value);
    }
}

TEST_F(StorageUnitTest, AnIndexNamingADeletedIdentifierLoadsWithoutIt) {
    {
        StorageUnit unit("persistent", true);
        unit.Set("a", 1, true);
        unit.Set("b", 2, true);
        unit.Delete("a");
        EXPECT_FALSE(unit.Has("a"));
    }
    Values stored = storeValues();
    EXPECT_EQ(stored["_zandrel_allkeys_persistent"], "a%b%");  // the index is not rewritten by a delete
    EXPECT_EQ(stored.count("_zandrel_persistent_a"), 0u);

    restart();
    // The index still names a, but no value key exists for it, so loading skips it instead of
    // making an empty entry.
    EXPECT_EQ(zuStorage::persistent().GetAll(), (StorageUnit::Map{{"b", "2"}}));
}

TEST_F(StorageUnitTest, HandEditedIndexesLoadOnlyIdentifiersWithStoredValues) {
    store().setString("_zandrel_persistent_b", "2");
    const std::pair<const char*, StorageUnit::Map> cases[] = {
        {"ghost%b%", {{"b", "2"}}},
        {"b", {{"b", "2"}}},  // no trailing "%"
        {"b%b%%", {{"b", "2"}}},
        {"", {}},
        {"%%%", {}},
    };
    // An index entry counts only if a value is stored for it: ghost has none and is left out.
    // Repeated names and the empty pieces between "%" signs add nothing, so "b%b%%" loads b once.
    for (const auto& [index, expected] : cases) {
        SCOPED_TRACE(index);
        store().setString("_zandrel_allkeys_persistent", index);
        EXPECT_EQ(StorageUnit("persistent", true).GetAll(), expected);
    }
}

TEST_F(StorageUnitTest, TemporaryValuesAreLostAtRestartAndOthersKept) {
    zuStorage::temporary().Set("t", 5, true);
    zuStorage::settings().Set("s", 6, true);
    zuStorage::statistics().Set("st", 7, true);
    EXPECT_EQ(zuStorage::temporary().GetInt("t"), 5);

    restart();
    EXPECT_FALSE(zuStorage::temporary().Has("t"));
    EXPECT_EQ(zuStorage::settings().GetInt("s"), 6);
    EXPECT_EQ(zuStorage::statistics().GetInt("st"), 7);
    // Not even an index may appear for the temporary unit, so the keys are searched for its name.
    for (const auto& [key, text] : storeValues()) EXPECT_EQ(key.find("temporary"), std::string::npos) << key;
}

TEST_F(StorageUnitTest, RefusedWritesLeaveThePreviousValueReadable) {
    zuStorage::persistent().Set("name", "before", true);
    zuStorage::persistent().Set("volume", 0.5f, true);

    // The bytes 0xff and 0xfe never occur in UTF-8, and the lone 0xc3 below starts a two-byte
    // character that is not finished. An index with "bad%id" would read back as the two names bad
    // and id.
    zuStorage::persistent().Set("name", "\xff\xfe not text", true);  // the store keeps only UTF-8
    zuStorage::persistent().Set("volume", std::nanf(""), true);      // no stored form
    zuStorage::persistent().Set("bad%id", 1, true);                  // would split the index
    zuStorage::persistent().Set("fresh", "\xc3", true);              // refused, and never there before
    // A refused write must not change the unit's memory either, or the running game would show a
    // value that is gone after the next start.
    EXPECT_EQ(zuStorage::persistent().GetString("name"), "before");
    EXPECT_EQ(zuStorage::persistent().GetFloat("volume"), 0.5f);
    EXPECT_FALSE(zuStorage::persistent().Has("bad%id"));
    EXPECT_FALSE(zuStorage::persistent().Has("fresh"));
    EXPECT_TRUE(loggedContaining("name"));
    EXPECT_TRUE(loggedContaining("bad%id"));

    restart();
    // Neither refused identifier comes back, and both older values are read from the file
    // unchanged.
    EXPECT_EQ(zuStorage::persistent().GetAll(), (StorageUnit::Map{{"name", "before"}, {"volume", "0.5"}}));
}

TEST_F(StorageUnitTest, WithoutAStoreValuesLastTheRunAndTheGapIsLogged) {
    // The fixture still owns its store, but the unit can no longer reach it. Values then live in
    // memory only, and the log is the sign that they will not be kept.
    eng::PreferenceStore::setCurrent(nullptr);
    StorageUnit unit("persistent", true);
    unit.Set("a", 3, true);
    EXPECT_EQ(unit.GetInt("a"), 3);
    EXPECT_TRUE(loggedContaining("no preference store"));
}

TEST_F(StorageUnitTest, DeletingEverythingRemovesTheValueKeysButKeepsTheIndex) {
    StorageUnit unit("persistent", true);
    unit.Set("a", 1, true);
    unit.Set("b", 2, true);
    // Called without an identifier, Delete drops each value from memory and from the store. The
    // index left behind names a and b, which a new unit then ignores.
    unit.Delete();
    EXPECT_TRUE(unit.GetAll().empty());
    EXPECT_EQ(storeValues(), (Values{{"_zandrel_allkeys_persistent", "a%b%"}}));
    EXPECT_TRUE(StorageUnit("persistent", true).GetAll().empty());

    // A memory-only unit is left as it is by both deletes.
    StorageUnit memory("temporary", false);
    memory.Set("m", 1, true);
    memory.Delete("m");
    memory.Delete();
    EXPECT_EQ(memory.GetInt("m"), 1);
}

TEST_F(StorageUnitTest, ValuesWrittenButNeverFlushedAreLostToAPowerCut) {
    zuStorage::persistent().Set("kept", 1, true);
    // Set alone puts the value in the store's memory and not on disk, so this flush is what saves
    // "kept". The value set after it is lost when the closing flush fails.
    ASSERT_TRUE(store().flush());
    zuStorage::persistent().Set("lost", 2, true);

    powerCutAndRestart();
    EXPECT_EQ(zuStorage::persistent().GetAll(), (StorageUnit::Map{{"kept", "1"}}));
}

}  // namespace
