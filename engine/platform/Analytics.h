#pragma once
// Analytics: named events with named text parameters. Logging never blocks the caller and never fails
// it; the player can switch analytics off, and then nothing is recorded or sent.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

class Analytics {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;

    virtual ~Analytics() = default;
    virtual void logEvent(std::string_view name, const Params& params = {}) = 0;
    // Stored: the choice holds across restarts.
    virtual void setEnabled(bool enabled) = 0;
    virtual bool enabled() const = 0;
};

}  // namespace eng
