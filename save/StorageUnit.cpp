/*
 * Holds a unit's values as text in a map and, for a persistent unit, copies them to the preference
 * store. The Set overloads turn their value into text and pass it to write, which updates the map,
 * calls SaveValue and undoes the map change if the store refuses. Reads use the map alone and
 * parse the text on each call. The index that SaveValue stores is what lets Load find the
 * identifiers again at construction.
 */
#include "save/StorageUnit.h"

#include <optional>

#include "engine/base/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "save/ValueText.h"

namespace {

// Both prefixes are part of the saved layout: change one and existing entries are no longer found.
constexpr std::string_view KEY_PREFIX = "_zandrel_";
constexpr std::string_view INDEX_PREFIX = "_zandrel_allkeys_";

// Sets a key and checks that the store took it: the store logs and ignores what it cannot keep, and then
// still holds the previous text.
bool storeText(eng::PreferenceStore& store, const std::string& key, const std::string& text) {
    store.setString(key, text);
    // If the store already held the same text, a refused write still passes, which is right
    // because the wanted text is there.
    return store.hasKey(key) && store.getString(key) == text;
}

}  // namespace

StorageUnit::StorageUnit(std::string pKey, bool pPersistent)
    : _key(std::move(pKey)), _persistent(pPersistent) {
    // A persistent unit needs the preference store to be current by now. Without it the map starts
    // empty, and the next index written names only what was set since.
    Load();
}

std::string StorageUnit::GetSaveKey(std::string_view pID) const {
    std::string key(KEY_PREFIX);
    key += _key;
    key += '_';
    key += pID;
    return key;
}

bool StorageUnit::write(std::string_view pID, std::string text, bool overwrite) {
    // Load cuts the index at each "%", so an identifier "a%b" would come back as "a" and "b".
    if (pID.find('%') != std::string_view::npos) {
        eng::logError("Storage \"{}\": identifier \"{}\" holds \"%\", which separates the index; not stored",
                      _key, pID);
        return false;
    }
    auto it = _variables.find(pID);
    // Stays empty for a new identifier, which tells the rollback to erase the entry rather than
    // restore a text.
    std::optional<std::string> previous;
    if (it != _variables.end()) previous = it->second;
    // With the identifier present and overwrite off, the new text is dropped, but the code still
    // goes on to save the text already held.
    if (it == _variables.end())
        it = _variables.emplace(std::string(pID), std::move(text)).first;
    else if (overwrite)
        it->second = std::move(text);
    if (!_persistent) return true;
    if (SaveValue(pID)) return true;
    if (!eng::PreferenceStore::current()) return false;  // no store at all: keep the value for this run
    // The store refused the text: keep what it still holds, so memory and disk agree.
    if (previous)
        it->second = std::move(*previous);
    else
        _variables.erase(it);
    return false;
}

void StorageUnit::Set(std::string_view pID, std::string_view value, bool overwrite) {
    // The result of write is dropped in every overload; a caller who needs to know must read the
    // value back.
    write(pID, std::string(value), overwrite);
}
void StorageUnit::Set(std::string_view pID, int value, bool overwrite) {
    write(pID, ValueText::fromInt(value), overwrite);
}
void StorageUnit::Set(std::string_view pID, bool value, bool overwrite) {
    write(pID, ValueText::fromBool(value), overwrite);
}
void StorageUnit::Set(std::string_view pID, float value, bool overwrite) {
    auto text = ValueText::fromFloat(value);
    if (!text) {
        eng::logWarning("Storage \"{}\": \"{}\" not stored: {} is not a finite number", _key, pID, value);
        return;
    }
    write(pID, std::move(*text), overwrite);
}
void StorageUnit::Set(std::string_view pID, const DateTime& value, bool overwrite) {
    write(pID, dateToStoredText(value), overwrite);
}

std::string StorageUnit::GetString(std::string_view pID) const {
    auto it = _variables.find(pID);
    // An absent identifier and a stored empty text look alike here; Has tells them apart.
    return it == _variables.end() ? std::string() : it->second;
}

int StorageUnit::GetInt(std::string_view pID) const {
    auto it = _variables.find(pID);
    return it == _variables.end() ? 0 : ValueText::toInt(it->second).value_or(0);
}

float StorageUnit::GetFloat(std::string_view pID) const {
    auto it = _variables.find(pID);
    return it == _variables.end() ? 0.0f : ValueText::toFloat(it->second).value_or(0.0f);
}

bool StorageUnit::GetBool(std::string_view pID) const {
    auto it = _variables.find(pID);
    return it != _variables.end() && ValueText::toBool(it->second).value_or(false);
}

bool StorageUnit::Has(std::string_view pID) const {
    return _variables.find(pID) != _variables.end();
}

bool StorageUnit::SaveValue(std::string_view pID) {
    if (!_persistent) return false;
    auto it = _variables.find(pID);
    if (it == _variables.end()) return false;
    eng::PreferenceStore* store = eng::PreferenceStore::current();
    if (!store) {
        eng::logError("Storage \"{}\": no preference store; \"{}\" is kept for this run only", _key, pID);
        return false;
    }
    // The value goes first, so a refused value leaves the index untouched and a new identifier is
    // not listed without its text.
    if (!storeText(*store, GetSaveKey(pID), it->second)) {
        eng::logError("Storage \"{}\": the preference store refused \"{}\"; its previous value stays", _key,
                      pID);
        return false;
    }
    std::string index;
    // The index is rebuilt from the whole map, so names deleted earlier drop out here. Identifiers
    // a and b give "a%b%".
    for (const auto& [id, text] : _variables) {
        index += id;
        index += '%';
    }
    std::string indexKey = std::string(INDEX_PREFIX) + _key;
    if (!storeText(*store, indexKey, index)) {
        eng::logError("Storage \"{}\": the preference store refused the index", _key);
        return false;
    }
    return true;
}

void StorageUnit::Load() {
    if (!_persistent) return;
    eng::PreferenceStore* store = eng::PreferenceStore::current();
    if (!store) {
        eng::logError("Storage \"{}\": no preference store; starting empty", _key);
        return;
    }
    std::string indexKey = std::string(INDEX_PREFIX) + _key;
    if (!store->hasKey(indexKey)) return;
    const std::string index = store->getString(indexKey);
    size_t begin = 0;
    // The bound includes index.size() so that the piece after the last "%" is visited too. For
    // "a%b%" the pieces start at 0, 2 and 4, and begin = 5 ends the loop.
    while (begin <= index.size()) {
        size_t end = index.find('%', begin);
        if (end == std::string::npos) end = index.size();
        std::string id = index.substr(begin, end - begin);
        // The piece after the last "%" is empty and names no stored key, unless a value was stored under
        // the empty identifier; either way only identifiers with a value key are taken.
        std::string key = GetSaveKey(id);
        // emplace leaves an identifier that is already in the map alone, so a repeated Load does
        // not replace values held in memory.
        if (store->hasKey(key)) _variables.emplace(std::move(id), store->getString(key));
        begin = end + 1;
    }
}

void StorageUnit::Delete(std::string_view pID) {
    if (!_persistent) return;
    auto it = _variables.find(pID);
    if (it == _variables.end()) return;
    if (eng::PreferenceStore* store = eng::PreferenceStore::current()) store->deleteKey(GetSaveKey(pID));
    // Erased last: pID may be a view of this very entry's identifier, which the store key above is
    // built from.
    _variables.erase(it);
}

void StorageUnit::Delete() {
    if (!_persistent) return;
    // The map supplies the names to delete, so it can be emptied only afterwards. The index still
    // lists them, but Load skips names without a value key.
    if (eng::PreferenceStore* store = eng::PreferenceStore::current())
        for (const auto& [id, text] : _variables) store->deleteKey(GetSaveKey(id));
    _variables = Map();
}
