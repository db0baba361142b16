#pragma once
// Shares a screenshot of the race through the phone's share sheet. One object named
// "AndroidNativeShare" in the race scene; the race screen calls ShareScreenshot.
//
// The screenshot goes to the persistent data folder as "yyyy-MM-dd-HHmmss.png" (local date and time;
// two shares within one second write the same file, the second replacing the first). The desktop has no
// share sheet: a log line names the file instead.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"

struct DateTime;

class AndroidNativeShare : public eng::Component {
public:
    std::filesystem::path lastFile;  // the last screenshot written (empty before the first)

    // Waits until the frame on screen is drawn completely, writes it as PNG, then hands the file with
    // the subject and the text to the share sheet.
    eng::Sequence ShareScreenshot(std::string subject, std::string content);

    // "2024-03-09-071502.png" for the local date 9 March 2024, 07:15:02.
    static std::string screenshotFileName(const DateTime& localDate);
};
