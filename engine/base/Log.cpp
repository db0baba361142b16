#include "engine/base/Log.h"

#include <mutex>

namespace eng {
namespace {
std::function<void(LogLevel, std::string_view)>& sinkRef() {
    static std::function<void(LogLevel, std::string_view)> sink;
    return sink;
}
bool gQuiet = false;
// The platform services' worker threads log too: one line at a time, and a test's sink sees them in turn.
std::recursive_mutex& logMutex() {
    static std::recursive_mutex m;  // made on first use: lines may be logged while statics start
    return m;
}
}  // namespace

void setLogSink(std::function<void(LogLevel, std::string_view)> sink) {
    std::lock_guard lock(logMutex());
    sinkRef() = std::move(sink);
}
void setLogQuiet(bool quiet) {
    gQuiet = quiet;
}

void logLine(LogLevel level, std::string_view text) {
    std::lock_guard lock(logMutex());
    if (auto& sink = sinkRef()) {
        sink(level, text);
        return;
    }
    if (gQuiet && level == LogLevel::Info) return;
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

}  // namespace eng
