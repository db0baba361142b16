#pragma once
// Diagnostic log. Lines go to stderr (and to an optional capture used by tests).
#include <fmt/format.h>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace eng {

enum class LogLevel { Info, Warning, Error };

// Replaces where log lines go; pass an empty function to restore stderr. Tests capture lines with it.
void setLogSink(std::function<void(LogLevel, std::string_view)> sink);
void logLine(LogLevel level, std::string_view text);
// Lines at Info are dropped when quiet (the headless runner's default keeps them).
void setLogQuiet(bool quiet);

template <class... A>
void logInfo(fmt::format_string<A...> f, A&&... args) {
    logLine(LogLevel::Info, fmt::format(f, std::forward<A>(args)...));
}
template <class... A>
void logWarning(fmt::format_string<A...> f, A&&... args) {
    logLine(LogLevel::Warning, fmt::format(f, std::forward<A>(args)...));
}
template <class... A>
void logError(fmt::format_string<A...> f, A&&... args) {
    logLine(LogLevel::Error, fmt::format(f, std::forward<A>(args)...));
}

}  // namespace eng
