#pragma once
// A storage unit: a named table of text values keyed by text identifiers, held in memory and, for a
// persistent unit, mirrored into the preference store so that it survives restarts.
//
// Preference-store layout of a persistent unit named N:
//   "_zandrel_" + N + "_" + id   the text of identifier id
//   "_zandrel_allkeys_" + N      the index: every identifier of the unit, each followed by "%"
// Identifiers therefore never contain "%".
#include <map>
#include <string>
#include <string_view>

#include "save/DateConversion.h"

class StorageUnit {
public:
    using Map = std::map<std::string, std::string, std::less<>>;

    // Stores both and loads the unit's values from the preference store (persistent units only).
    StorageUnit(std::string pKey, bool pPersistent);

    // Stores the value's text form under pID when `overwrite` is set or pID is absent; then, for a
    // persistent unit, writes pID's text and the index to the preference store either way. An identifier
    // holding "%", a non-finite real, or a write the store refuses is logged and changes nothing.
    void Set(std::string_view pID, std::string_view value, bool overwrite);
    void Set(std::string_view pID, const char* value, bool overwrite) {
        Set(pID, std::string_view(value), overwrite);
    }
    void Set(std::string_view pID, const std::string& value, bool overwrite) {
        Set(pID, std::string_view(value), overwrite);
    }
    void Set(std::string_view pID, int value, bool overwrite);
    void Set(std::string_view pID, bool value, bool overwrite);
    void Set(std::string_view pID, float value, bool overwrite);
    void Set(std::string_view pID, const DateTime& value, bool overwrite);
    // No silent conversions (a double, a long, a pointer): each kind has its own stored form.
    template <class T>
    void Set(std::string_view, T, bool) = delete;

    std::string GetString(std::string_view pID) const;  // "" when absent
    int GetInt(std::string_view pID) const;             // 0 when absent or not a 32-bit decimal
    float GetFloat(std::string_view pID) const;         // 0 when absent or not a finite decimal
    bool GetBool(std::string_view pID) const;           // false unless "true" in any letter case
    bool Has(std::string_view pID) const;

    // Writes pID's text and the rebuilt index (persistent units, pID present). False when the store
    // refused a write or there is no store.
    bool SaveValue(std::string_view pID);
    // Adds every identifier named by the stored index whose value key exists (persistent units).
    void Load();
    std::string GetSaveKey(std::string_view pID) const;

    const std::string& StorageKey() const { return _key; }
    const Map& GetAll() const { return _variables; }

    // Persistent units: removes pID's value key and the identifier (the index is left as it is; the
    // stale name is dropped at the next load). A memory-only unit is left as it is.
    void Delete(std::string_view pID);
    // Persistent units: removes every value key of the unit and empties it (index left as it is).
    void Delete();

private:
    bool write(std::string_view pID, std::string text, bool overwrite);

    std::string _key;
    bool _persistent;
    Map _variables;
};
