/*
 * Keeps each value as two enciphered copies in the current preference store. The typed save calls
 * turn their value into text and hand it to SaveString, which checks, enciphers, writes and reads
 * back, and rolls back if a copy did not land. Every read goes through presentValue, which decides
 * whether a pair counts; the load calls then parse the text or give the caller's default. A save
 * only reaches the store, so WriteToDisc has to follow when the value must be on disk at once.
 */
#include "save/SaveHelper.h"

#include <optional>

#include "engine/base/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "save/SaveConfig.h"
#include "save/StringEncryptor.h"
#include "save/ValueText.h"
#include "save/XOREncryptionDecryption.h"

namespace {

// The decoded value text when both copies exist and agree.
std::optional<std::string> presentValue(std::string_view key) {
    const eng::PreferenceStore* store = eng::PreferenceStore::current();
    // Checked before enciphering: without a configuration both keys would come out as "" and the
    // cipher would log an error for each.
    if (!store || !SaveConfig::current()) return std::nullopt;
    const std::string valueKey = StringEncryptor::EncryptStr(key);
    const std::string controlKey = StringEncryptor::EncryptStrControl(key);
    if (!store->hasKey(valueKey) || !store->hasKey(controlKey)) return std::nullopt;
    std::string value = StringEncryptor::DecryptStr(store->getString(valueKey));
    // The copies are enciphered under separate keys, so they can only be compared once decoded.
    if (value != StringEncryptor::DecryptStrControl(store->getString(controlKey))) return std::nullopt;
    return value;
}

void restore(eng::PreferenceStore& store, const std::string& key, const std::optional<std::string>& text) {
    // No text means the key was absent before; writing "" instead would leave a key behind that
    // hasKey reports.
    if (text)
        store.setString(key, *text);
    else
        store.deleteKey(key);
}

}  // namespace

bool SaveHelper::SaveString(std::string_view key, std::string_view value) {
    const SaveConfig* config = SaveConfig::current();
    eng::PreferenceStore* store = eng::PreferenceStore::current();
    if (!config || !store) {
        eng::logError("Protected save: {}; value not stored",
                      !config ? "no save configuration" : "no preference store");
        return false;
    }
    // Encode returns "" for a text it cannot encode, and that "" would then be written as a key or
    // a copy. So key and value are tried under both cipher keys before the store is touched.
    for (std::string_view cipherKey :
         {std::string_view(config->valueKey), std::string_view(config->controlKey)}) {
        if (!XOREncryptionDecryption::CanEncode(key, cipherKey) ||
            !XOREncryptionDecryption::CanEncode(value, cipherKey)) {
            eng::logError("Protected save: key or value text cannot be enciphered; value not stored");
            return false;
        }
    }
    const std::string valueKey = StringEncryptor::EncryptStr(key);
    const std::string controlKey = StringEncryptor::EncryptStrControl(key);
    const std::string valueCopy = StringEncryptor::EncryptStr(value);
    const std::string controlCopy = StringEncryptor::EncryptStrControl(value);

    // Keeps an absent key (nullopt) apart from a stored empty text; the read-back and the rollback
    // both rely on the difference.
    auto held = [&](const std::string& k) {
        return store->hasKey(k) ? std::optional<std::string>(store->getString(k)) : std::nullopt;
    };
    // Both old texts are taken before the first write, since a refusal may only show after one
    // copy has been replaced.
    const std::optional<std::string> oldValue = held(valueKey);
    const std::optional<std::string> oldControl = held(controlKey);
    store->setString(valueKey, valueCopy);
    store->setString(controlKey, controlCopy);
    if (held(valueKey) == valueCopy && held(controlKey) == controlCopy) return true;
    // One copy without the other would read as the default: put the old pair back.
    restore(*store, valueKey, oldValue);
    restore(*store, controlKey, oldControl);
    eng::logError("Protected save: the preference store refused a copy; the previous value stays");
    return false;
}

bool SaveHelper::SaveInt(std::string_view key, int value) {
    return SaveString(key, ValueText::fromInt(value));
}

bool SaveHelper::SaveFloat(std::string_view key, float value) {
    auto text = ValueText::fromFloat(value);
    if (!text) {
        eng::logWarning("Protected save: {} is not a finite number; not stored", value);
        return false;
    }
    return SaveString(key, *text);
}

bool SaveHelper::SaveBool(std::string_view key, bool value) {
    return SaveString(key, ValueText::fromBool(value));
}

bool SaveHelper::HasKey(std::string_view key) {
    // Says only that the pair is sound, not that it parses: for a stored "abc" this is true while
    // LoadInt still gives its default.
    return presentValue(key).has_value();
}

std::string SaveHelper::LoadString(std::string_view key, std::string_view defaultValue) {
    auto value = presentValue(key);
    return value ? *value : std::string(defaultValue);
}

int SaveHelper::LoadInt(std::string_view key, int defaultValue) {
    auto value = presentValue(key);
    // The default covers two cases: no valid pair, and a text that is not wholly a number in int
    // range.
    return value ? ValueText::toInt(*value).value_or(defaultValue) : defaultValue;
}

float SaveHelper::LoadFloat(std::string_view key, float defaultValue) {
    auto value = presentValue(key);
    return value ? ValueText::toFloat(*value).value_or(defaultValue) : defaultValue;
}

bool SaveHelper::LoadBool(std::string_view key, bool defaultValue) {
    auto value = presentValue(key);
    return value ? ValueText::toBool(*value).value_or(defaultValue) : defaultValue;
}

bool SaveHelper::WriteToDisc() {
    eng::PreferenceStore* store = eng::PreferenceStore::current();
    if (!store) {
        eng::logError("Protected save: no preference store to flush");
        return false;
    }
    // The store keeps the previous file and the values stay in memory for the next flush that works.
    if (store->flush()) return true;
    eng::logWarning("Protected save: flush to disk failed; the disk keeps the previous values for now");
    return false;
}

void SaveHelper::DeleteAllKeys() {
    // Storage units write to the same store, so their entries go too, while the tables they hold
    // in memory stay. Nothing is flushed here.
    if (eng::PreferenceStore* store = eng::PreferenceStore::current()) store->deleteAll();
}
