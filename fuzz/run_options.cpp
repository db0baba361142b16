// The command line: the input is the arguments, one a line, parsed as the program parses its own; the
// fields to trace are checked against the type registry as the program does.
#include <string>
#include <vector>

#include "engine/app/RunOptions.h"
#include "engine/app/Tracer.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::quietLog(), true);
    (void)quiet;
    std::vector<std::string> args{"game"};
    std::string_view rest = fuzz::text(data, size);
    while (!rest.empty() && args.size() < 64) {
        size_t end = rest.find('\n');
        args.emplace_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    std::string error;
    auto options = eng::parseRunOptions(static_cast<int>(argv.size()), argv.data(), error);
    if (options && !options->trace.empty()) eng::Tracer::create(options->trace, options->traceEvery, error);
    return 0;
}
