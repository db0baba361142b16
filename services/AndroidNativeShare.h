#pragma once
// Shares a screenshot of the race through the phone's share sheet. One object named
// "AndroidNativeShare" in the race scene; the race screen calls ShareScreenshot.
//
// The screenshot goes to the persistent data folder as "yyyy-MM-dd-HHmmss.png" (local date and time;
// two shares within one second write the same file, the second replacing the first). The desktop has no
// share sheet: once the file is on disk the game shows a short notice with its path ("ui/share_notice")
// and puts the path on the clipboard. A run that draws nothing (headless) cannot capture the screen:
// it says so and writes nothing; a capture that failed is reported as such, never as a file.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/Component.h"

struct DateTime;
class ShareNotice;

class AndroidNativeShare : public eng::Component {
public:
    static constexpr const char* NOTICE_MODEL = "ui/share_notice";

    std::filesystem::path lastFile;  // the last screenshot written (empty before the first)
    // The local date and time the file is named after (the system clock unless a test fixes it).
    std::function<DateTime()> localClock;

    // Waits until the frame on screen is drawn completely, writes it as PNG, then hands the file with
    // the subject and the text to the share sheet.
    eng::Sequence ShareScreenshot(std::string subject, std::string content);

    // "2024-03-09-071502.png" for the local date 9 March 2024, 07:15:02.
    static std::string screenshotFileName(const DateTime& localDate);

private:
    void notify(std::string_view titleKey, std::string detail, std::string_view noteKey);
    eng::Handle<ShareNotice> notice_;
};
