/*
 * Captures the screen across two waits for the end of a frame: after the first the capture is
 * requested, after the second the renderer's report is read. lastFile, the clipboard and the
 * success notice follow only when that report confirms the file. Each outcome ends in notify(),
 * which reuses one notice object.
 */
#include "services/AndroidNativeShare.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/graphics/GraphicsSystem.h"
#include "engine/platform/Device.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"
#include "frontend/LocalizeAtlas.h"
#include "save/DateConversion.h"
#include "services/ShareNotice.h"

ENG_COMPONENT(AndroidNativeShare) {}

std::string AndroidNativeShare::screenshotFileName(const DateTime& localDate) {
    const DateTime::Civil c = localDate.civil();
    return fmt::format("{:04}-{:02}-{:02}-{:02}{:02}{:02}.png", c.year, c.month, c.day, c.hour, c.minute,
                       c.second);
}

// The texts are taken by value because the sequence outlives the call that starts it; references
// could dangle after the first wait.
eng::Sequence AndroidNativeShare::ShareScreenshot(std::string subject, std::string content) {
    co_await eng::endOfFrame();
    eng::GraphicsSystem* graphics = eng::GraphicsSystem::current();
    if (!graphics || !graphics->drawing()) {
        eng::logWarning(
            "AndroidNativeShare: this run draws nothing, so there is no screen to capture; "
            "no screenshot written");
        notify("label_screenshot_unavailable", {}, {});
        co_return;
    }
    const std::filesystem::path file =
        eng::Device::dataFolder() / screenshotFileName(localClock ? localClock() : DateTime::nowLocal());
    eng::Renderer& renderer = graphics->renderer();
    // Copied before the request, so that an older report can be told from the new one.
    const uint64_t before = renderer.lastCapture().count;
    // The renderer writes the next finished frame; it is on disk at the end of that frame.
    renderer.requestCapture(file);
    co_await eng::endOfFrame();
    const eng::Renderer::CaptureReport& report = renderer.lastCapture();
    // All three tests are needed: an unchanged count means no new capture happened, another path
    // means the report belongs to a different request, and written tells whether the file was
    // saved.
    if (report.count == before || report.file != file || !report.written) {
        eng::logError("AndroidNativeShare: the screenshot {} could not be written; nothing to share",
                      file.string());
        notify("label_screenshot_failed", {}, {});
        co_return;
    }
    lastFile = file;
    const bool copied = eng::Device::setClipboardText(file.string());
    eng::logInfo("AndroidNativeShare: share sheet (desktop stand-in): {} (subject \"{}\", text \"{}\"){}",
                 file.string(), subject, content, copied ? "; the path is on the clipboard" : "");
    notify("label_screenshot_saved", file.string(), copied ? "label_screenshot_path_copied" : "");
}

// Creates the notice on first use and again whenever the handle no longer yields one. An empty
// noteKey shows no note, without a label lookup.
void AndroidNativeShare::notify(std::string_view titleKey, std::string detail, std::string_view noteKey) {
    ShareNotice* notice = notice_.get();
    if (!notice) {
        notice = world().instantiate(NOTICE_MODEL).getComponent<ShareNotice>();
        if (!notice) {
            eng::logError("AndroidNativeShare: {} has no ShareNotice", NOTICE_MODEL);
            return;
        }
        notice_ = notice;
    }
    notice->show(LocalizeAtlas::getLabel(titleKey), std::move(detail),
                 noteKey.empty() ? std::string() : LocalizeAtlas::getLabel(noteKey));
}
