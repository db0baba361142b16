#pragma once
// Protected values: a logical key K with value text V is stored in the preference store twice,
//   EncryptStr(K)        -> EncryptStr(V)          (the value copy)
//   EncryptStrControl(K) -> EncryptStrControl(V)   (the control copy)
// and counts as present only when both exist and decode to the same text, so a copy edited by hand or
// half written reads as the default. Value texts use the forms of ValueText. Nothing is cached.
#include <string>
#include <string_view>

class SaveHelper {
public:
    // Write both copies, the value copy first. Without a preference store or a save configuration, or
    // when the store refuses a copy, nothing changes (both copies keep their previous texts) and the
    // failure is logged; the result says whether the value was stored.
    static bool SaveString(std::string_view key, std::string_view value);
    static bool SaveInt(std::string_view key, int value);
    static bool SaveFloat(std::string_view key, float value);  // non-finite values are refused
    static bool SaveBool(std::string_view key, bool value);

    static bool HasKey(std::string_view key);
    // The stored value when present and parsable, else the default.
    static std::string LoadString(std::string_view key, std::string_view defaultValue);
    static int LoadInt(std::string_view key, int defaultValue);
    static float LoadFloat(std::string_view key, float defaultValue);
    static bool LoadBool(std::string_view key, bool defaultValue);

    // Flushes the preference store to disk now; false (logged) when it could not.
    static bool WriteToDisc();
    // Empties the whole preference store.
    static void DeleteAllKeys();
};
