// Localization tables: the input is one table file's text.
#include <string>

#include "engine/ui/Localization.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::quietLog(), true);
    (void)quiet;
    eng::Localization::Table table;
    std::string error;
    eng::Localization::readTable(fuzz::text(data, size), "fuzz.json", table, error);
    return 0;
}
