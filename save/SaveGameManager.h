#pragma once
// The game's typed save layer: one pair of class-wide operations per stored fact, each bound to a fixed
// identifier of zuStorage.persistent, written through Set(identifier, value, true). Cash goes to the
// protected layer unless playedBefore16() finds one of two plain flags of older saves set.
// An identifier never written reads as "", 0, 0.0 or false.
#include <string>
#include <string_view>

class SaveGameManager {
public:
    // Identifiers in the unit "persistent"; fixed for the life of the stored data.
    static constexpr std::string_view MUSIC_VOLUME = "musicVolume";
    static constexpr std::string_view SOUND_VOLUME = "soundVolume";
    static constexpr std::string_view PLAYED_ONCE = "playedOnce";
    static constexpr std::string_view STEERING_MODE =
        "steeringMode";  // "TILT", "TOUCH", "WHEEL"; "" is "TILT"
    static constexpr std::string_view ACCELERATION_MODE = "accelerationMode";  // "AUTO", "MANUAL"
    static constexpr std::string_view LANGUAGE = "language";                   // a localization table name
    static constexpr std::string_view TOTAL_MONEY = "totalMoney";
    static constexpr std::string_view BEST_SPRINT_SCORE_NORMAL = "bestSprintScoreNormal";
    static constexpr std::string_view PLAYED_SPEED_TUTORIAL = "playedSpeedTutorial";
    static constexpr std::string_view PLAYED_ONCE_MAIN_MENU = "playedOnceMainMenu";
    static constexpr std::string_view WHATS_NEW_SHOWN_ONCE = "whatsNewShownOnce";
    // The comfort settings of the options screens.
    static constexpr std::string_view CAMERA_SHAKE = "cameraShake";  // "FULL", "REDUCED", "OFF"; "" is "FULL"
    static constexpr std::string_view COLOUR_SAFE_HUD = "colourSafeHud";  // flag
    static constexpr std::string_view LARGE_HUD_TEXT = "largeHudText";    // flag
    static constexpr std::string_view BATTERY_SAVER = "batterySaver";     // flag
    // Opaque identifier of the product configuration; "" when there is none (the count then stays 0).
    static std::string_view TIMES_PLAYED();

    static void saveMusicVolume(float volume);  // 0..1
    static float getMusicVolume();
    static void saveSoundVolume(float volume);  // 0..1
    static float getSoundVolume();

    static void savePlayedOnce(bool played);
    static bool getPlayedOnce();

    // Cash, never negative (a negative amount is stored as 0). `writeToDisk` flushes after writing on
    // the protected path only.
    static void saveTotalMoney(int money, bool writeToDisk);
    static int getTotalMoney();
    // Adds (or, when negative, takes away) cash and flushes; the total stays within 0..INT_MAX.
    static void increaseTotalMoney(int moneyToAdd);

    static void saveBestSprintScoreNormal(float score);
    static float getBestSprintScoreNormal();

    static void saveSteeringMode(std::string_view mode);
    static std::string getSteeringMode();
    static void saveAccelerationMode(std::string_view mode);
    static std::string getAccelerationMode();
    static void saveLanguage(std::string_view lang);
    static std::string getLanguage();

    static bool getPlayedSpeedTutorial();

    static void saveCameraShake(std::string_view shake);
    static std::string getCameraShake();
    static void saveColourSafeHud(bool on);
    static bool getColourSafeHud();
    static void saveLargeHudText(bool on);
    static bool getLargeHudText();
    static void saveBatterySaver(bool on);
    static bool getBatterySaver();

    static void incrementTimesPlayed();
    static int getTimesPlayed();

    static bool getWhatsNewShownOnce();
    static bool getPlayedOnceMainMenu();
    // True when either flag of an older save is set; a fresh install gives false.
    static bool playedBefore16();
};
