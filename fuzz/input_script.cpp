// Input scripts (--input): the input is a script's text, parsed and delivered into the input queue.
#include <string>

#include "engine/app/InputScript.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto script = eng::InputScript::parse(std::string(fuzz::text(data, size)), error);
    if (!script) return 0;
    eng::Input input;
    for (double t = 0; !script->finished() && t < 1e9; t = t * 2 + 1) script->deliver(t, input);
    return 0;
}
