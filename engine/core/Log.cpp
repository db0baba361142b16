/*
 * Sends each log line to the installed sink, or to stderr with a prefix for its level when there
 * is none.
 */
#include "engine/core/Log.h"

namespace eng {
namespace {
std::function<void(LogLevel, std::string_view)>& sinkRef() {
    static std::function<void(LogLevel, std::string_view)> sink;
    return sink;
}
bool gQuiet = false;
}  // namespace

void setLogSink(std::function<void(LogLevel, std::string_view)> sink) { sinkRef() = std::move(sink); }
void setLogQuiet(bool quiet) { gQuiet = quiet; }

void logLine(LogLevel level, std::string_view text) {
    if (auto& sink = sinkRef()) {
        sink(level, text);
        return;
    }
    // Reached only without a sink, so quiet never hides Info lines from a capture.
    if (gQuiet && level == LogLevel::Info) return;
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

}  // namespace eng
