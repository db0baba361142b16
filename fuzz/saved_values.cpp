// The values inside the preference file: the input is key and value texts (alternate lines), stored and
// then read back through every layer of the save game (storage units and their index, the protected
// values and their cipher, the first-played date), as the game reads a damaged or edited save.
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/PreferenceStore.h"
#include "fuzz/FuzzSupport.h"
#include "save/SaveGameManager.h"
#include "save/SecureSaveGameManager.h"
#include "save/StorageUnit.h"
#include "save/StringEncryptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The store's file sits under a plain file, so it can never be written: the input stays in memory.
    static const std::filesystem::path file = [] {
        fuzz::quietLog();
        std::ofstream(fuzz::scratchFolder() / "not-a-folder") << "x";
        return fuzz::scratchFolder() / "not-a-folder" / "prefs.json";
    }();
    eng::PreferenceStore store(file);
    eng::PreferenceStore::setCurrent(&store);
    std::string_view rest = fuzz::text(data, size);
    std::string key;
    std::vector<std::pair<std::string, std::string>> stored;
    for (bool isKey = true; !rest.empty(); isKey = !isKey) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (isKey) {
            key = line;
        } else {
            stored.emplace_back(key, line);
            store.setString(key, line);
        }
    }
    // Every stored text also goes through the cipher, as a stored copy would.
    for (const auto& [k, v] : stored) {
        (void)StringEncryptor::DecryptStr(v);
        (void)StringEncryptor::DecryptStrControl(k);
    }
    StorageUnit unit("persistent", true);
    for (const auto& [id, value] : unit.GetAll()) {
        (void)unit.GetInt(id);
        (void)unit.GetFloat(id);
        (void)unit.GetBool(id);
    }
    using S = SecureSaveGameManager;
    (void)S::getTotalMoneyNew();
    (void)S::getHasCar1();
    (void)S::getHasCar4();
    (void)S::getAgreement();
    (void)S::getWillAuthGoogle();
    (void)S::getFirstPlayedDate();
    eng::PreferenceStore::setCurrent(nullptr);
    return 0;
}
