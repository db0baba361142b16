#pragma once
// The protected save values (cash, livery unlocks, account flags), each under an opaque logical key of
// the product configuration, and the first-played date, kept in plain form in zuStorage.persistent.
// Nothing is cached: every get reads and deciphers both copies again.
#include <string_view>

#include "save/DateConversion.h"

class SecureSaveGameManager {
public:
    // Logical key names (SaveConfig); "" when there is no usable configuration.
    static std::string_view TOTAL_MONEY_NEW();
    static std::string_view HAS_CAR_1();
    static std::string_view HAS_CAR_2();
    static std::string_view HAS_CAR_3();
    static std::string_view HAS_CAR_4();
    static std::string_view AGREEMENT();
    static std::string_view WILL_AUTH_GOOGLE();
    static std::string_view FIRST_PLAYED_DATE();

    // Operations with `writeToDisk` flush the preference store after writing when it is true.
    static void saveTotalMoneyNew(int money, bool writeToDisk);
    static int getTotalMoneyNew();  // 0 by default

    static void saveHasCar1(bool has, bool writeToDisk);
    static void saveHasCar2(bool has, bool writeToDisk);
    static void saveHasCar3(bool has, bool writeToDisk);
    static void saveHasCar4(bool has, bool writeToDisk);
    static bool getHasCar1();  // false by default
    static bool getHasCar2();
    static bool getHasCar3();
    static bool getHasCar4();

    static void saveAgreement(bool shown);
    static bool getAgreement();  // false by default
    static void saveWillAuthGoogle(bool authenticated);
    static bool getWillAuthGoogle();  // true by default

    // Stores the current local date and time (or the given one).
    static void saveFirstPlayedDate();
    static void saveFirstPlayedDate(const DateTime& date);
    // The stored date; 1 January 1990, 00:00 when absent, empty or unreadable.
    static DateTime getFirstPlayedDate();
};
