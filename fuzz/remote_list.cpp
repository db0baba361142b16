// The remote promotion list (the ad service's "ads" configuration, downloaded): the input is the list's
// text, read as the ad-service client reads it.
#include <string>

#include "fuzz/FuzzSupport.h"
#include "services/Ads.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto list = Ads::Parse(fuzz::text(data, size), &error);
    if (list && list->ads.size() > Ads::MAX_ENTRIES) __builtin_trap();
    return 0;
}
