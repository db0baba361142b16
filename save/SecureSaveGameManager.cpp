/*
 * Gives each game value its own getter and setter over a logical key taken from the save
 * configuration. Money and flags go through SaveHelper as protected pairs, while the first-played
 * date goes to zuStorage as plain text. Setters with a writeToDisk argument flush only after a
 * successful save; the agreement and authentication setters never flush, so their values wait for
 * a later one. Failures are not returned to the caller, they only show in the log.
 */
#include "save/SecureSaveGameManager.h"

#include <string>

#include "engine/base/Log.h"
#include "save/SaveConfig.h"
#include "save/SaveHelper.h"
#include "save/zuStorage.h"

namespace {

// The member pointer picks which configuration string to read. The result is a view into that
// string, so use it at once and do not keep it beyond the configuration's life.
std::string_view identifier(std::string SaveConfig::*field) {
    const SaveConfig* config = SaveConfig::current();
    return config ? std::string_view(config->*field) : std::string_view();
}

void saveFlag(std::string_view key, bool value, bool writeToDisk) {
    // A failed save has left nothing new to flush, so the disk write is skipped.
    if (SaveHelper::SaveBool(key, value) && writeToDisk) SaveHelper::WriteToDisc();
}

DateTime absentDate() {
    // The dereference relies on 1 January 1990 being a valid date. Callers cannot tell this
    // fallback from a stored date of the same day.
    return *DateTime::fromCivil(1990, 1, 1);
}

}  // namespace

std::string_view SecureSaveGameManager::TOTAL_MONEY_NEW() {
    return identifier(&SaveConfig::TOTAL_MONEY_NEW);
}
std::string_view SecureSaveGameManager::HAS_CAR_1() {
    return identifier(&SaveConfig::HAS_CAR_1);
}
std::string_view SecureSaveGameManager::HAS_CAR_2() {
    return identifier(&SaveConfig::HAS_CAR_2);
}
std::string_view SecureSaveGameManager::HAS_CAR_3() {
    return identifier(&SaveConfig::HAS_CAR_3);
}
std::string_view SecureSaveGameManager::HAS_CAR_4() {
    return identifier(&SaveConfig::HAS_CAR_4);
}
std::string_view SecureSaveGameManager::AGREEMENT() {
    return identifier(&SaveConfig::AGREEMENT);
}
std::string_view SecureSaveGameManager::WILL_AUTH_GOOGLE() {
    return identifier(&SaveConfig::WILL_AUTH_GOOGLE);
}
std::string_view SecureSaveGameManager::FIRST_PLAYED_DATE() {
    return identifier(&SaveConfig::FIRST_PLAYED_DATE);
}

void SecureSaveGameManager::saveTotalMoneyNew(int money, bool writeToDisk) {
    if (SaveHelper::SaveInt(TOTAL_MONEY_NEW(), money) && writeToDisk) SaveHelper::WriteToDisc();
}
int SecureSaveGameManager::getTotalMoneyNew() {
    // A damaged pair reads as 0 as well, just like money that was never saved.
    return SaveHelper::LoadInt(TOTAL_MONEY_NEW(), 0);
}

void SecureSaveGameManager::saveHasCar1(bool has, bool writeToDisk) {
    saveFlag(HAS_CAR_1(), has, writeToDisk);
}
void SecureSaveGameManager::saveHasCar2(bool has, bool writeToDisk) {
    saveFlag(HAS_CAR_2(), has, writeToDisk);
}
void SecureSaveGameManager::saveHasCar3(bool has, bool writeToDisk) {
    saveFlag(HAS_CAR_3(), has, writeToDisk);
}
void SecureSaveGameManager::saveHasCar4(bool has, bool writeToDisk) {
    saveFlag(HAS_CAR_4(), has, writeToDisk);
}
bool SecureSaveGameManager::getHasCar1() {
    return SaveHelper::LoadBool(HAS_CAR_1(), false);
}
bool SecureSaveGameManager::getHasCar2() {
    return SaveHelper::LoadBool(HAS_CAR_2(), false);
}
bool SecureSaveGameManager::getHasCar3() {
    return SaveHelper::LoadBool(HAS_CAR_3(), false);
}
bool SecureSaveGameManager::getHasCar4() {
    return SaveHelper::LoadBool(HAS_CAR_4(), false);
}

void SecureSaveGameManager::saveAgreement(bool shown) {
    SaveHelper::SaveBool(AGREEMENT(), shown);
}
bool SecureSaveGameManager::getAgreement() {
    return SaveHelper::LoadBool(AGREEMENT(), false);
}
void SecureSaveGameManager::saveWillAuthGoogle(bool authenticated) {
    SaveHelper::SaveBool(WILL_AUTH_GOOGLE(), authenticated);
}
bool SecureSaveGameManager::getWillAuthGoogle() {
    // Unlike the other flags this one falls back to true, so a missing, mismatched or unparsable
    // pair, or no configuration, reads as authenticated. Only a stored "False" gives false.
    return SaveHelper::LoadBool(WILL_AUTH_GOOGLE(), true);
}

void SecureSaveGameManager::saveFirstPlayedDate() {
    saveFirstPlayedDate(DateTime::nowLocal());
}

void SecureSaveGameManager::saveFirstPlayedDate(const DateTime& date) {
    // The date does not pass through SaveHelper and its configuration check, so the empty key is
    // caught here before it can serve as an identifier.
    if (FIRST_PLAYED_DATE().empty()) {
        eng::logError("Save: no save configuration; first-played date not stored");
        return;
    }
    // The true argument asks for an overwrite and no earlier date is looked up, so the caller must
    // make sure this runs only on the first play.
    zuStorage::persistent().Set(FIRST_PLAYED_DATE(), date, true);
}

DateTime SecureSaveGameManager::getFirstPlayedDate() {
    if (FIRST_PLAYED_DATE().empty()) return absentDate();
    const std::string text = zuStorage::persistent().GetString(FIRST_PLAYED_DATE());
    if (text.empty()) return absentDate();
    if (auto date = dateFromStoredText(text)) return *date;
    eng::logWarning("Save: first-played date \"{}\" is not a stored date; reading it as 1 January 1990",
                    text);
    return absentDate();
}
