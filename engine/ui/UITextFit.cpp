#include "engine/ui/UITextFit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng {
namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

bool inside(glm::ivec2 size, glm::ivec2 box) {
    return size.x <= box.x && size.y <= box.y;
}

// The largest n in [lo, hi] for which fits(n) holds, taking fits as true below some n and false above it;
// lo - 1 when it holds nowhere.
template <class F>
int largestFitting(int lo, int hi, F&& fits) {
    int best = lo - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (fits(mid)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

}  // namespace

void fitText(TextRenderer& fonts, std::string_view text, const TextStyle& style, glm::ivec2 box, int minSize,
             bool wrap, TextFit& out) {
    out.text.assign(text);
    out.style = style;
    out.result = TextFitResult::Fits;
    const int top = std::max(1, style.size);
    const int bottom = std::clamp(minSize, 1, top);
    TextStyle probe = style;
    auto measureAt = [&](int size, int wrapWidth) {
        probe.size = size;
        probe.wrapWidth = wrapWidth;
        return fonts.measure(out.text, probe);
    };
    auto settle = [&](int size, int wrapWidth, TextFitResult result) {
        out.style.size = size;
        out.style.wrapWidth = wrapWidth;
        out.size = measureAt(size, wrapWidth);
        out.result = result;
    };

    const glm::ivec2 full = measureAt(top, style.wrapWidth);
    if (inside(full, box)) {
        out.size = full;
        return;
    }

    // Smaller on the text's own lines. The width grows about linearly with the size, so the search starts
    // just above the size that estimate gives; wrapped lines may fall into fewer ones, so those search all.
    const float ratio = std::min(full.x > 0 ? static_cast<float>(box.x) / static_cast<float>(full.x) : 1.0f,
                                 full.y > 0 ? static_cast<float>(box.y) / static_cast<float>(full.y) : 1.0f);
    // (No room to shrink when the smallest size allowed is the text's own: the range is then empty.)
    const int estimate =
        style.wrapWidth > 0
            ? top - 1
            : std::min(std::max(static_cast<int>(std::ceil(static_cast<float>(top) * ratio)) + 1, bottom),
                       top - 1);
    const int shrunk = largestFitting(
        bottom, estimate, [&](int size) { return inside(measureAt(size, style.wrapWidth), box); });
    if (shrunk >= bottom) {
        settle(shrunk, style.wrapWidth, TextFitResult::Shrunk);
        return;
    }

    // Over more lines, at the largest size that then fits the box's height.
    const int pad = 2 * std::max(style.outline, 0) + std::abs(style.shadowOffset.x);
    const int wrapWidth = style.wrapWidth > 0 ? std::min(style.wrapWidth, box.x - pad) : box.x - pad;
    if (wrap && wrapWidth > 0) {
        const int wrapped =
            largestFitting(bottom, top, [&](int size) { return inside(measureAt(size, wrapWidth), box); });
        if (wrapped >= bottom) {
            settle(wrapped, wrapWidth, TextFitResult::Wrapped);
            return;
        }
    }

    // Cut short at the minimum size, on one line no wider than the wrap width: as many letters as fit
    // before the ellipsis.
    if (style.wrapWidth > 0) box.x = std::min(box.x, style.wrapWidth + pad);
    std::string whole(text);
    std::replace(whole.begin(), whole.end(), '\n', ' ');
    std::vector<size_t> ends;  // byte offsets after each letter
    for (size_t i = 0; i < whole.size(); ++i)
        if (i + 1 == whole.size() || (static_cast<unsigned char>(whole[i + 1]) & 0xC0) != 0x80)
            ends.push_back(i + 1);
    auto cutAt = [&](int letters) {
        size_t end = letters > 0 ? ends[static_cast<size_t>(letters - 1)] : 0;
        while (end > 0 && whole[end - 1] == ' ') --end;
        out.text.assign(whole, 0, end);
        out.text.append(kEllipsis);
    };
    const int letters = largestFitting(0, static_cast<int>(ends.size()) - 1, [&](int n) {
        cutAt(n);
        return inside(measureAt(bottom, 0), box);
    });
    cutAt(std::max(letters, 0));
    settle(bottom, 0, TextFitResult::Ellipsised);
}

}  // namespace eng
