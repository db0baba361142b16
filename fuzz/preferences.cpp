// The preference file: the input is the file's text, read as the store reads it at start.
#include <map>
#include <string>
#include <vector>

#include "engine/platform/PreferenceStore.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::map<std::string, std::string, std::less<>> values;
    std::vector<std::string> damaged;
    std::string problem;
    eng::PreferenceStore::parse(fuzz::text(data, size), values, damaged, problem);
    return 0;
}
