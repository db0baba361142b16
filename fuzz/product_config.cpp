// The product configuration, as the program reads it at start (its own facts) and as the save game
// reads it (the protected values' cipher material and identifiers): the input is the file's text.
#include <string>

#include "core/ProductConfig.h"
#include "fuzz/FuzzSupport.h"
#include "save/SaveConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::quietLog(), true);
    (void)quiet;
    std::string error;
    ProductConfig::parse(fuzz::text(data, size), "product.json", error);
    SaveConfig::parse(fuzz::text(data, size), "product.json");
    return 0;
}
