/*
 * Turns each getter and save call into a read or write of one identifier in the persistent storage
 * unit, keeping no copy of its own. Two facts take another path: cash goes to the plain total or
 * to the protected layer depending on playedBefore16(), and the race count needs an identifier
 * from SaveConfig. Adding to either one reads the stored number through the getter here, then
 * writes the new one back.
 */
#include "save/SaveGameManager.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/core/Log.h"
#include "save/SaveConfig.h"
#include "save/SecureSaveGameManager.h"
#include "save/zuStorage.h"

namespace {
StorageUnit& unit() {
    return zuStorage::persistent();
}
}  // namespace

// The view points into the installed configuration, so it must not be kept across
// SaveConfig::setCurrent() or reset().
std::string_view SaveGameManager::TIMES_PLAYED() {
    const SaveConfig* config = SaveConfig::current();
    return config ? std::string_view(config->TIMES_PLAYED) : std::string_view();
}

void SaveGameManager::saveMusicVolume(float volume) {
    unit().Set(MUSIC_VOLUME, volume, true);
}
// 0 can mean silence chosen by the player or a volume never saved; callers cannot tell them apart
// here.
float SaveGameManager::getMusicVolume() {
    return unit().GetFloat(MUSIC_VOLUME);
}
void SaveGameManager::saveSoundVolume(float volume) {
    unit().Set(SOUND_VOLUME, volume, true);
}
float SaveGameManager::getSoundVolume() {
    return unit().GetFloat(SOUND_VOLUME);
}

void SaveGameManager::savePlayedOnce(bool played) {
    unit().Set(PLAYED_ONCE, played, true);
}
bool SaveGameManager::getPlayedOnce() {
    return unit().GetBool(PLAYED_ONCE);
}

void SaveGameManager::saveTotalMoney(int money, bool writeToDisk) {
    if (money < 0) money = 0;
    // Must branch on the same test as getTotalMoney(), or cash would be written to one place and
    // read from the other.
    if (playedBefore16())
        unit().Set(TOTAL_MONEY, money, true);
    else
        SecureSaveGameManager::saveTotalMoneyNew(money, writeToDisk);
}

int SaveGameManager::getTotalMoney() {
    return playedBefore16() ? unit().GetInt(TOTAL_MONEY) : SecureSaveGameManager::getTotalMoneyNew();
}

void SaveGameManager::increaseTotalMoney(int moneyToAdd) {
    // Summed wide so that a large reward cannot wrap the total round to a negative (and then 0).
    int64_t total = static_cast<int64_t>(getTotalMoney()) + moneyToAdd;
    // 2,147,483,000 + 1,000 is held at 2,147,483,647. Only the top needs a limit before the cast:
    // a total of 0 or more plus any int stays at or above INT_MIN, and 300 - 500 = -200 is then
    // stored as 0.
    saveTotalMoney(static_cast<int>(std::min<int64_t>(total, INT_MAX)), true);
}

void SaveGameManager::saveBestSprintScoreNormal(float score) {
    unit().Set(BEST_SPRINT_SCORE_NORMAL, score, true);
}
float SaveGameManager::getBestSprintScoreNormal() {
    return unit().GetFloat(BEST_SPRINT_SCORE_NORMAL);
}

void SaveGameManager::saveSteeringMode(std::string_view mode) {
    unit().Set(STEERING_MODE, mode, true);
}
std::string SaveGameManager::getSteeringMode() {
    return unit().GetString(STEERING_MODE);
}
void SaveGameManager::saveAccelerationMode(std::string_view mode) {
    unit().Set(ACCELERATION_MODE, mode, true);
}
std::string SaveGameManager::getAccelerationMode() {
    return unit().GetString(ACCELERATION_MODE);
}
void SaveGameManager::saveLanguage(std::string_view lang) {
    unit().Set(LANGUAGE, lang, true);
}
std::string SaveGameManager::getLanguage() {
    return unit().GetString(LANGUAGE);
}

bool SaveGameManager::getPlayedSpeedTutorial() {
    return unit().GetBool(PLAYED_SPEED_TUTORIAL);
}

void SaveGameManager::saveCameraShake(std::string_view shake) {
    unit().Set(CAMERA_SHAKE, shake, true);
}
std::string SaveGameManager::getCameraShake() {
    return unit().GetString(CAMERA_SHAKE);
}
void SaveGameManager::saveColourSafeHud(bool on) {
    unit().Set(COLOUR_SAFE_HUD, on, true);
}
bool SaveGameManager::getColourSafeHud() {
    return unit().GetBool(COLOUR_SAFE_HUD);
}
void SaveGameManager::saveLargeHudText(bool on) {
    unit().Set(LARGE_HUD_TEXT, on, true);
}
bool SaveGameManager::getLargeHudText() {
    return unit().GetBool(LARGE_HUD_TEXT);
}
void SaveGameManager::saveBatterySaver(bool on) {
    unit().Set(BATTERY_SAVER, on, true);
}
bool SaveGameManager::getBatterySaver() {
    return unit().GetBool(BATTERY_SAVER);
}

void SaveGameManager::incrementTimesPlayed() {
    // Without a configuration there is no identifier to store the count under, so nothing is
    // written.
    if (TIMES_PLAYED().empty()) {
        eng::logError("Save: no save configuration; races played not counted");
        return;
    }
    int played = getTimesPlayed();
    // Stays at INT_MAX, since adding 1 there would overflow.
    unit().Set(TIMES_PLAYED(), played < INT_MAX ? played + 1 : played, true);
}

int SaveGameManager::getTimesPlayed() {
    return TIMES_PLAYED().empty() ? 0 : unit().GetInt(TIMES_PLAYED());
}

bool SaveGameManager::getWhatsNewShownOnce() {
    return unit().GetBool(WHATS_NEW_SHOWN_ONCE);
}
bool SaveGameManager::getPlayedOnceMainMenu() {
    return unit().GetBool(PLAYED_ONCE_MAIN_MENU);
}
// Asked afresh on each cash call. This class only reads the two flags, so none of its own writes
// can switch the balance in use.
bool SaveGameManager::playedBefore16() {
    return getWhatsNewShownOnce() || getPlayedOnceMainMenu();
}
