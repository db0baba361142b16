/*
 * Drives the game's saved values through the static calls of SaveGameManager and checks both what
 * they return and what lands in the store. Cash has two routes: a save for which playedBefore16 is
 * true keeps it as plain text in the persistent unit, while a new install hands it to
 * SecureSaveGameManager. Volumes, modes, flags and scores go to the persistent unit as readable
 * text. The fixture gives each test an empty store, and restarts show which values come from disk.
 */
#include "save/SaveGameManager.h"

#include <gtest/gtest.h>

#include <climits>

#include "save/SaveHelper.h"
#include "save/SaveTestSupport.h"
#include "save/SecureSaveGameManager.h"
#include "save/StringEncryptor.h"

namespace {

using save_test::Values;
using G = SaveGameManager;

class SaveGameManagerTest : public save_test::SaveFixture {
protected:
    // The store knows the cash only under its enciphered name, so the logical name is enciphered
    // before the lookup. Only the value copy is looked for.
    bool protectedCashStored() {
        return store().hasKey(StringEncryptor::EncryptStr(SecureSaveGameManager::TOTAL_MONEY_NEW()));
    }
};

TEST_F(SaveGameManagerTest, FreshInstallReadsZeroValues) {
    EXPECT_EQ(G::getTotalMoney(), 0);
    EXPECT_FALSE(G::playedBefore16());
    EXPECT_EQ(G::getSteeringMode(), "");
    EXPECT_EQ(G::getAccelerationMode(), "");
    EXPECT_EQ(G::getLanguage(), "");
    EXPECT_EQ(G::getMusicVolume(), 0.0f);
    EXPECT_EQ(G::getSoundVolume(), 0.0f);
    EXPECT_FALSE(G::getPlayedOnce());
    EXPECT_FALSE(G::getPlayedSpeedTutorial());
    EXPECT_EQ(G::getTimesPlayed(), 0);
    EXPECT_EQ(G::getBestSprintScoreNormal(), 0.0f);
    // Reading must leave no trace: a getter that wrote its default would add a key here.
    EXPECT_TRUE(storeValues().empty());
}

TEST_F(SaveGameManagerTest, CashGoesToTheProtectedLayerOnANewInstall) {
    G::saveTotalMoney(120, false);
    EXPECT_EQ(SecureSaveGameManager::getTotalMoneyNew(), 120);
    EXPECT_FALSE(zuStorage::persistent().Has(G::TOTAL_MONEY));
    EXPECT_EQ(G::getTotalMoney(), 120);
}

TEST_F(SaveGameManagerTest, AnOlderSaveWithEitherFlagKeepsItsCashPlain) {
    for (std::string_view flag : {G::WHATS_NEW_SHOWN_ONCE, G::PLAYED_ONCE_MAIN_MENU}) {
        SCOPED_TRACE(flag);
        // Both steps are needed between rounds. Clearing the store alone would leave the first
        // flag in the unit's memory, and playedBefore16 could then be true for the wrong reason.
        store().deleteAll();
        zuStorage::reset();
        zuStorage::persistent().Set(flag, true, true);
        zuStorage::persistent().Set(G::TOTAL_MONEY, 40, true);
        ASSERT_TRUE(G::playedBefore16());

        EXPECT_EQ(G::getTotalMoney(), 40);
        G::increaseTotalMoney(80);
        EXPECT_EQ(zuStorage::persistent().GetString(G::TOTAL_MONEY), "120");
        EXPECT_EQ(G::getTotalMoney(), 120);
        EXPECT_FALSE(protectedCashStored());
    }
}

TEST_F(SaveGameManagerTest, CashNeverGoesBelowZeroNorWrapsRound) {
    struct Case {
        int start;
        int add;
        int expected;
    };
    // 300 + INT_MAX is 2147483947, past the int range, so the sum has to stop at INT_MAX instead
    // of turning negative. 0 + INT_MIN stops at 0.
    const Case cases[] = {
        {300, -500, 0}, {300, -300, 0}, {300, 200, 500}, {300, INT_MAX, INT_MAX}, {0, INT_MIN, 0}};
    for (const Case& c : cases) {
        G::saveTotalMoney(c.start, false);
        G::increaseTotalMoney(c.add);
        EXPECT_EQ(G::getTotalMoney(), c.expected) << c.start << " + " << c.add;
    }
    G::saveTotalMoney(-50, true);
    // The negative amount is clamped before it is stored, not just when read. HasKey and the
    // "missing" fallback tell a stored "0" from an absent value.
    EXPECT_TRUE(SaveHelper::HasKey(SecureSaveGameManager::TOTAL_MONEY_NEW()));
    EXPECT_EQ(SaveHelper::LoadString(SecureSaveGameManager::TOTAL_MONEY_NEW(), "missing"), "0");
}

TEST_F(SaveGameManagerTest, AddedCashIsOnDiskAtOnce) {
    G::increaseTotalMoney(500);
    powerCutAndRestart();
    EXPECT_EQ(G::getTotalMoney(), 500);
}

TEST_F(SaveGameManagerTest, RacesPlayedAreCountedUnderTheOpaqueIdentifier) {
    G::incrementTimesPlayed();
    G::incrementTimesPlayed();
    EXPECT_EQ(G::getTimesPlayed(), 2);
    EXPECT_EQ(zuStorage::persistent().GetString(G::TIMES_PLAYED()), "2");
    EXPECT_EQ(G::TIMES_PLAYED().size(), 11u);

    // At the top of the int range the counter stays where it is, as one more step would overflow.
    zuStorage::persistent().Set(G::TIMES_PLAYED(), INT_MAX, true);
    G::incrementTimesPlayed();
    EXPECT_EQ(G::getTimesPlayed(), INT_MAX);
}

TEST_F(SaveGameManagerTest, ARestartReadsEverySavedValueBackInItsStoredForm) {
    G::saveMusicVolume(0.75f);
    G::saveSoundVolume(0.3f);
    G::savePlayedOnce(true);
    G::saveSteeringMode("TOUCH");
    G::saveAccelerationMode("AUTO");
    G::saveLanguage("Turkish");
    G::saveBestSprintScoreNormal(1230.0f);
    G::saveTotalMoney(860, false);
    G::incrementTimesPlayed();

    restart();
    EXPECT_EQ(G::getMusicVolume(), 0.75f);
    EXPECT_EQ(G::getSoundVolume(), 0.3f);
    EXPECT_TRUE(G::getPlayedOnce());
    EXPECT_EQ(G::getSteeringMode(), "TOUCH");
    EXPECT_EQ(G::getAccelerationMode(), "AUTO");
    EXPECT_EQ(G::getLanguage(), "Turkish");
    EXPECT_EQ(G::getBestSprintScoreNormal(), 1230.0f);
    EXPECT_EQ(G::getTotalMoney(), 860);
    EXPECT_EQ(G::getTimesPlayed(), 1);

    // The file form is part of the contract with existing saves: 1230.0f is written without a
    // decimal point and a flag as "True" with a capital.
    Values stored = storeValues();
    EXPECT_EQ(stored["_zandrel_persistent_musicVolume"], "0.75");
    EXPECT_EQ(stored["_zandrel_persistent_soundVolume"], "0.3");
    EXPECT_EQ(stored["_zandrel_persistent_playedOnce"], "True");
    EXPECT_EQ(stored["_zandrel_persistent_bestSprintScoreNormal"], "1230");
    EXPECT_EQ(stored["_zandrel_persistent_steeringMode"], "TOUCH");
}

TEST_F(SaveGameManagerTest, HandEditedPlainValuesThatDoNotParseReadAsZero) {
    // The index has to name the three identifiers, or a new unit would not load their values at
    // all. The reset further down then makes a unit that reads these texts: "loud" is no number,
    // "1" is not the word true, and 1e99 is beyond the float range.
    store().setString("_zandrel_allkeys_persistent", "musicVolume%playedOnce%bestSprintScoreNormal%");
    store().setString("_zandrel_persistent_musicVolume", "loud");
    store().setString("_zandrel_persistent_playedOnce", "1");
    store().setString("_zandrel_persistent_bestSprintScoreNormal", "1e99");
    zuStorage::reset();
    EXPECT_EQ(G::getMusicVolume(), 0.0f);
    EXPECT_FALSE(G::getPlayedOnce());
    EXPECT_EQ(G::getBestSprintScoreNormal(), 0.0f);
}

}  // namespace
