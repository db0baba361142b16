/*
 * Turns UTF-8 text into a straight-alpha image and keeps that image in a texture that is redrawn
 * when its text or style changes. TextTexture::set() calls render(), which splits the text into
 * lines, orders a line's directional runs with bidiRuns(), has SDL_ttf draw a run as a coverage
 * mask and blends the mask into the image with stamp(). The renderer's scratch members carry
 * results between steps: measure() fills lines_, lineWidth() fills runs_ and runWidth() fills
 * runText_, so the order of these calls matters. That shared state also means one renderer serves
 * one call at a time.
 */
#include "engine/render/TextRenderer.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <system_error>

#include "engine/base/Log.h"

namespace eng {

namespace {

// Decodes one UTF-8 code point at s[i] and advances i; bad bytes read as U+FFFD.
char32_t nextCodePoint(std::string_view s, size_t& i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The high bits of the first byte give the sequence length. A stray continuation byte, or a
    // byte from 0xf8 up, gives 0.
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        // Stepping over a single byte lets decoding pick up again at the next one and guarantees
        // that callers' loops end.
        ++i;
        return 0xfffd;
    }
    // The lead byte keeps its payload bits and each further byte adds six. For 0xD0 0x96, 0x10
    // shifted left by six is 0x400, and adding 0x16 gives U+0416.
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    i += len;
    return cp;
}

struct ScriptRange {
    char32_t first, last;
    ScriptInfo info;
};

// Both ends of a range are inclusive. The Latin range also spans a few ASCII signs such as '[',
// which detectScript() has already passed over through isLetterish().
constexpr ScriptRange kScripts[] = {
    {0x0041, 0x024f, {"Latn", false}}, {0x0370, 0x03ff, {"Grek", false}}, {0x0400, 0x052f, {"Cyrl", false}},
    {0x0590, 0x05ff, {"Hebr", true}},  {0x0600, 0x06ff, {"Arab", true}},  {0x0750, 0x077f, {"Arab", true}},
    {0x08a0, 0x08ff, {"Arab", true}},  {0x0e00, 0x0e7f, {"Thai", false}}, {0x1e00, 0x1eff, {"Latn", false}},
    {0xfb1d, 0xfb4f, {"Hebr", true}},  {0xfb50, 0xfdff, {"Arab", true}},  {0xfe70, 0xfeff, {"Arab", true}},
};

// A coarse test: ASCII letters and everything from U+00C0 up pass, so digits, spaces and ASCII
// punctuation do not. Symbols higher up pass too, and callers have to sort those out themselves.
bool isLetterish(char32_t cp) {
    return (cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || cp >= 0xc0;
}

// Source-over blending with straight alpha: colours are weighted by their alpha and divided by the
// resulting alpha. White at alpha 0.5 and full coverage over opaque black gives alpha 1 and
// channels of 0.5, stored as 128.
void blendOver(uint8_t* dst, glm::vec4 color, float coverage) {
    const float sa = color.a * coverage;
    // Leaving early here also keeps outA above zero for the division below.
    if (sa <= 0.0f) return;
    const float da = dst[3] / 255.0f;
    const float outA = sa + da * (1.0f - sa);
    for (int k = 0; k < 3; ++k) {
        const float sc = std::clamp(color[k], 0.0f, 1.0f), dc = dst[k] / 255.0f;
        const float c = (sc * sa + dc * da * (1.0f - sa)) / outA;
        dst[k] = static_cast<uint8_t>(std::lround(c * 255.0f));
    }
    dst[3] = static_cast<uint8_t>(std::lround(outA * 255.0f));
}

// Draws the alpha of an SDL_ttf surface onto `out` at (x, y) in `color`. Most pixels land on clear ones
// (the image starts clear) or are fully covered by an opaque colour, and there the blend depends on the
// coverage alone: those come from a table of the 256 coverages, worked out by the same blend, so the
// image is the same to the bit and a label's redraw costs a fraction of blending every pixel.
void stamp(Image& out, SDL_Surface* s, int x, int y, glm::vec4 color) {
    if (!s) return;
    // Entry 0 stays unused, since pixels without coverage are skipped before the lookup.
    std::array<uint32_t, 256> onClear{};
    for (int a = 1; a < 256; ++a) {
        uint8_t px[4] = {0, 0, 0, 0};
        blendOver(px, color, a / 255.0f);
        std::memcpy(&onClear[a], px, 4);
    }
    const bool opaque = color.a == 1.0f;  // full coverage then gives the colour whatever lies below
    SDL_LockSurface(s);
    const SDL_PixelFormat* f = s->format;
    for (int sy = 0; sy < s->h; ++sy) {
        const int ty = y + sy;
        // Clipping is done per row and per pixel, so a surface may hang over any edge of the
        // image.
        if (ty < 0 || ty >= out.height) continue;
        // Rows are found through the pitch, because a surface row can be longer than its visible
        // pixels.
        const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(sy) * s->pitch;
        for (int sx = 0; sx < s->w; ++sx) {
            const int tx = x + sx;
            if (tx < 0 || tx >= out.width) continue;
            uint32_t px;
            std::memcpy(&px, row + static_cast<size_t>(sx) * 4, 4);
            // Just the alpha of the mask is read and its colour is ignored, which is why one white
            // rendering can serve fill, outline and shadow. A surface without an alpha channel
            // counts as fully covered.
            const uint32_t a = f->Amask ? (px & f->Amask) >> f->Ashift : 255;
            if (!a) continue;
            uint8_t* dst = out.at(tx, ty);
            uint32_t below;
            std::memcpy(&below, dst, 4);
            // A pixel counts as clear when all four of its bytes are zero.
            if (below == 0 || (a == 255 && opaque))
                std::memcpy(dst, &onClear[a], 4);
            else
                blendOver(dst, color, a / 255.0f);
        }
    }
    SDL_UnlockSurface(s);
}

}  // namespace

// A letter-like code point that no range holds, such as a dash at U+2014, does not settle the
// script and the scan goes on. Text without any match, including empty text, falls back to Latin.
ScriptInfo detectScript(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) {
        const char32_t cp = nextCodePoint(utf8, i);
        if (!isLetterish(cp)) continue;
        for (const ScriptRange& r : kScripts)
            if (cp >= r.first && cp <= r.last) return r.info;
    }
    return {"Latn", false};
}

namespace {
enum class BidiClass : uint8_t { L, R, Number, Separator, Neutral };

BidiClass classify(char32_t cp) {
    // Digits and separators are tested first because the Arabic-Indic ones lie inside the
    // right-to-left range checked further down.
    if ((cp >= '0' && cp <= '9') || (cp >= 0x0660 && cp <= 0x0669) || (cp >= 0x06f0 && cp <= 0x06f9))
        return BidiClass::Number;
    if (cp == '.' || cp == ',' || cp == ':' || cp == '/' || cp == 0x066b || cp == 0x066c)
        return BidiClass::Separator;
    // The Arabic comma, semicolon and question mark are neutral, so they take their direction from
    // the text around them.
    if ((cp >= 0x0590 && cp <= 0x08ff) || (cp >= 0xfb1d && cp <= 0xfdff) || (cp >= 0xfe70 && cp <= 0xfeff))
        return cp == 0x060c || cp == 0x061b || cp == 0x061f ? BidiClass::Neutral : BidiClass::R;
    if (isLetterish(cp) && !(cp >= 0x2000 && cp <= 0x2bff))
        return BidiClass::L;  // general punctuation is neutral
    return BidiClass::Neutral;
}
}  // namespace

// Works in passes: classify the code points, find the base direction, give every code point a
// level, cut the line where the level changes, then reorder. Level 0 is left to right, 1 is right
// to left, and 2 is left-to-right text set inside right-to-left text. An empty line gives no runs.
bool bidiRuns(std::string_view line, std::vector<TextRun>& runs) {
    runs.clear();
    // Per code point: byte offset and class.
    struct Cp {
        size_t at;
        BidiClass cls;
    };
    // Kept per thread and reused between calls, so the contents are valid within one call only.
    thread_local std::vector<Cp> cps;
    thread_local std::vector<int> levels;
    if (cps.capacity() < 256) {  // room for any label's line at once, not grown text by text
        cps.reserve(256);
        levels.reserve(256);
    }
    cps.clear();
    for (size_t i = 0; i < line.size();) {
        // The offset has to be saved before decoding, which moves i to the next code point.
        const size_t at = i;
        cps.push_back({at, classify(nextCodePoint(line, i))});
    }
    // The first strong letter decides, and a line of digits and punctuation alone stays left to
    // right.
    bool rtl = false;
    for (const Cp& c : cps)
        if (c.cls == BidiClass::L || c.cls == BidiClass::R) {
            rtl = c.cls == BidiClass::R;
            break;
        }
    const size_t n = cps.size();
    // A separator between two digits belongs to the number ("01:23.45", "1/2").
    for (size_t k = 1; k + 1 < n; ++k)
        if (cps[k].cls == BidiClass::Separator && cps[k - 1].cls == BidiClass::Number &&
            cps[k + 1].cls == BidiClass::Number)
            cps[k].cls = BidiClass::Number;
    // Strong direction each code point sees; numbers count as right to left for their neighbours when they
    // follow right-to-left text (or sit in a right-to-left line), else as left to right.
    levels.assign(n, 0);
    // Starts from the base direction, so a number at the head of the line has something to follow.
    BidiClass lastStrong = rtl ? BidiClass::R : BidiClass::L;
    for (size_t k = 0; k < n; ++k) {
        BidiClass c = cps[k].cls;
        if (c == BidiClass::L || c == BidiClass::R) lastStrong = c;
        if (c == BidiClass::L)
            levels[k] = rtl ? 2 : 0;
        else if (c == BidiClass::R)
            levels[k] = 1;
        else if (c == BidiClass::Number)
            levels[k] = (rtl || lastStrong == BidiClass::R) ? 2 : 0;
        else
            levels[k] = -1;  // neutral, resolved below
    }
    // Class is checked before level because a left-to-right letter in a right-to-left line also
    // has level 2, yet must count as left to right here.
    auto dirOf = [&](size_t k) {  // 0 = left to right, 1 = right to left
        if (cps[k].cls == BidiClass::L) return 0;
        if (cps[k].cls == BidiClass::R) return 1;
        return levels[k] == 2 ? 1 : 0;  // a number acts as right to left beside right-to-left text
    };
    for (size_t k = 0; k < n;) {
        if (levels[k] != -1) {
            ++k;
            continue;
        }
        // The whole neutral stretch is taken at once, so the code points on both sides of it
        // already have a direction. The ends of the line count as the base direction.
        size_t e = k;
        while (e < n && levels[e] == -1) ++e;
        const int before = k == 0 ? (rtl ? 1 : 0) : dirOf(k - 1);
        const int after = e == n ? (rtl ? 1 : 0) : dirOf(e);
        const int dir = before == after ? before : (rtl ? 1 : 0);
        // A left-to-right result needs level 2 in a right-to-left line so that it still takes part
        // in the reordering, and level 0 otherwise.
        const int level = rtl ? (dir == 1 ? 1 : 2) : (dir == 1 ? 1 : 0);
        for (size_t j = k; j < e; ++j) levels[j] = level;
        k = e;
    }
    // Runs of equal level in logical order, then reverse every stretch of levels >= 1 (one embedding
    // level: level 2 runs sit inside level 1 stretches and keep their own order).
    thread_local std::vector<int> runLevels;
    runLevels.clear();
    for (size_t k = 0; k < n;) {
        size_t e = k;
        while (e < n && levels[e] == levels[k]) ++e;
        // A run ends where the next begins, so the runs cover the line without gaps or overlap.
        // Odd levels are the right-to-left ones.
        runs.push_back({cps[k].at, e == n ? line.size() : cps[e].at, (levels[k] & 1) != 0});
        runLevels.push_back(levels[k]);
        k = e;
    }
    // With X and Y as two-byte Hebrew letters, "ab XY 12" gives byte runs 0-3, 3-8 and 8-10 at
    // levels 0, 1 and 2. The last two swap places, so the number is drawn to the left of the
    // Hebrew word.
    for (size_t k = 0; k < runs.size();) {
        if (runLevels[k] < 1) {
            ++k;
            continue;
        }
        size_t e = k;
        while (e < runs.size() && runLevels[e] >= 1) ++e;
        std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(k),
                     runs.begin() + static_cast<std::ptrdiff_t>(e));
        // runLevels keeps its logical order while runs is reversed. That does no harm, as the loop
        // jumps past the stretch just handled.
        k = e;
    }
    return rtl;
}

// Zero for both major and minor is taken to mean that SDL_ttf has no HarfBuzz.
bool TextRenderer::hasShaping() {
    int major = 0, minor = 0, patch = 0;
    TTF_GetHarfBuzzVersion(&major, &minor, &patch);
    return major > 0 || minor > 0;
}

std::unique_ptr<TextRenderer> TextRenderer::create(const FontSettings& fonts, std::string* error) {
    auto failWith = [&](std::string message) -> std::unique_ptr<TextRenderer> {
        logError("{}", message);
        if (error) *error = std::move(message);
        return nullptr;
    };
    std::error_code ec;
    // Checking the files before SDL_ttf starts allows a message that tells the user what to
    // install, and leaves nothing to shut down on failure.
    for (const auto* path : {&fonts.regular, &fonts.bold})
        if (!std::filesystem::is_regular_file(*path, ec))
            return failWith(
                fmt::format("font file not found: {} (install fonts-dejavu-core or point the font "
                            "setting at a .ttf file)",
                            path->string()));
    if (TTF_Init() != 0) return failWith(fmt::format("cannot start SDL_ttf: {}", TTF_GetError()));
    // Constructed only after TTF_Init() has succeeded, because the destructor calls TTF_Quit().
    // From here on, an early return cleans up through the unique_ptr.
    std::unique_ptr<TextRenderer> r(new TextRenderer());
    r->fonts_ = fonts;
    // Opening both faces once shows a broken font file at startup instead of at the first label.
    // The two fonts stay in the table.
    for (bool bold : {false, true})
        if (!r->font(bold, 16, 0))
            return failWith(fmt::format("cannot open font {}: {}",
                                        (bold ? fonts.bold : fonts.regular).string(), TTF_GetError()));
    if (!hasShaping()) logWarning("SDL_ttf has no HarfBuzz: Arabic will not join or run right to left");
    // Scratch room for any label's text, so drawing a new text allocates nothing of ours.
    r->lines_.assign(1, std::string());  // splitLines leaves at least one line, keeping the first's room
    r->lines_[0].reserve(128);
    r->runs_.reserve(32);
    r->runText_.reserve(256);
    r->scratch_.pixels.reserve(kScratchPixels * 4);
    return r;
}

TextRenderer::~TextRenderer() {
    // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit().
    for (size_t i = 0; i < cached_; ++i) TTF_CloseFont(cache_[i].font);
    TTF_Quit();
}

// The table owns the fonts. A returned pointer is good until the table starts over or the renderer
// is destroyed, so it should not be stored. Returns null when the file cannot be opened, and as
// that result is not cached, the next call tries again.
TTF_Font* TextRenderer::font(bool bold, int size, int outline) {
    // Clamping before the lookup makes out-of-range requests share an entry: sizes 0 and 1 both
    // find size 1.
    size = std::clamp(size, 1, 1024);
    outline = std::clamp(outline, 0, 64);
    for (size_t i = 0; i < cached_; ++i)
        if (cache_[i].bold == bold && cache_[i].size == size && cache_[i].outline == outline)
            return cache_[i].font;
    if (cached_ == kMaxFonts) {
        for (size_t i = 0; i < cached_; ++i) TTF_CloseFont(cache_[i].font);
        cached_ = 0;
    }
    TTF_Font* f = TTF_OpenFont((bold ? fonts_.bold : fonts_.regular).c_str(), size);
    if (!f) return nullptr;
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    TTF_SetFontKerning(f, 1);
    if (outline > 0) TTF_SetFontOutline(f, outline);
    cache_[cached_++] = {bold, size, outline, f};
    return f;
}

int TextRenderer::lineHeight(const TextStyle& style) {
    TTF_Font* f = font(style.bold, style.size, 0);
    return f ? TTF_FontLineSkip(f) : 0;
}

// Besides the width, this leaves the run's text in runText_ and its script and direction set on
// the font. render() draws straight from that state, so nothing may change it in between.
int TextRenderer::runWidth(TTF_Font* f, std::string_view line, const TextRun& run) {
    runText_.assign(line.substr(run.begin, run.end - run.begin));  // SDL_ttf wants a terminated string
    TTF_SetFontScriptName(f, detectScript(runText_).script);
    TTF_SetFontDirection(f, run.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    int w = 0, h = 0;
    return TTF_SizeUTF8(f, runText_.c_str(), &w, &h) == 0 ? w : 0;
}

int TextRenderer::lineWidth(std::string_view line, const TextStyle& style) {
    TTF_Font* f = font(style.bold, style.size, 0);
    // This early return leaves runs_ as it was, so runs_ describes the given line only when the
    // line is not empty.
    if (!f || line.empty()) return 0;
    bidiRuns(line, runs_);
    int w = 0;
    for (const TextRun& r : runs_) w += runWidth(f, line, r);
    return w;
}

// Produces at least one line, even for empty text. With wrapping on, it measures through
// lineWidth() and so overwrites runs_ and runText_.
void TextRenderer::splitLines(std::string_view text, const TextStyle& style,
                              std::vector<std::string>& lines) {
    // Lines are assigned over the ones already there, keeping their room: a label's new text then
    // usually needs no allocation.
    size_t used = 0;
    auto put = [&](std::string_view line) {
        if (used < lines.size())
            lines[used].assign(line);
        else
            lines.emplace_back(line);
        ++used;
    };
    size_t start = 0;
    // The comparison includes the end of the text, so a trailing '\n' yields a final empty line:
    // "a\n" becomes "a" and "".
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view para =
            text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (style.wrapWidth <= 0) {
            put(para);
        } else {
            std::string line;
            size_t i = 0;
            while (i <= para.size()) {
                size_t sp = para.find(' ', i);
                std::string_view word =
                    para.substr(i, sp == std::string_view::npos ? std::string_view::npos : sp - i);
                std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
                // Greedy filling: a word joins the line while the result still fits. If every
                // character were 10 pixels wide, "aaa bbb cc" at width 70 would keep "aaa bbb" at
                // exactly 70 and move "cc" to the next line, as 100 is too wide. The whole
                // candidate is measured because shaping and kerning can make its width differ from
                // the sum of its words.
                if (!line.empty() && lineWidth(candidate, style) > style.wrapWidth) {
                    put(line);
                    line = std::string(word);
                } else {
                    line = std::move(candidate);
                }
                if (sp == std::string_view::npos) break;
                i = sp + 1;
            }
            put(line);
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    // Drops lines left over from an earlier, longer text.
    lines.resize(used);
}

// Uses a vector of its own, so lines_ is untouched. A width of 0 or less breaks at '\n' only.
std::vector<std::string> TextRenderer::wrap(std::string_view text, const TextStyle& style, int width) {
    TextStyle s = style;
    s.wrapWidth = width;
    std::vector<std::string> lines;
    splitLines(text, s, lines);
    return lines;
}

// The outline adds its thickness on both sides, and the shadow adds its distance whichever way it
// points. A single line of 100 by 20 with outline 2 and shadow (3, -3) measures 107 by 27.
glm::ivec2 TextRenderer::measure(std::string_view text, const TextStyle& style) {
    splitLines(text, style, lines_);
    int w = 0;
    for (const std::string& l : lines_) w = std::max(w, lineWidth(l, style));
    const int pad = std::max(style.outline, 0) * 2;
    const glm::ivec2 shadow = glm::abs(style.shadowOffset);
    const int h = lineHeight(style) * static_cast<int>(lines_.size());
    return {w + pad + shadow.x, h + pad + shadow.y};
}

bool TextRenderer::render(std::string_view text, const TextStyle& style, Image& out) {
    TTF_Font* fill = font(style.bold, style.size, 0);
    TTF_Font* edge = style.outline > 0 ? font(style.bold, style.size, style.outline) : nullptr;
    if (!fill || (style.outline > 0 && !edge)) return false;
    // An empty text is 0 pixels wide, and the lower bound of 1 keeps the image from having no
    // pixels.
    const glm::ivec2 size = glm::max(measure(text, style), glm::ivec2(1));  // fills lines_
    out.width = size.x;
    out.height = size.y;
    const size_t bytes = static_cast<size_t>(size.x) * size.y * 4;
    if (bytes > out.pixels.capacity()) out.pixels.reserve(bytes * 2);  // a label's text grows now and then
    // stamp() relies on starting from zeroed pixels, both for correct blending and for its fast
    // path.
    out.pixels.assign(bytes, 0);

    const int o = std::max(style.outline, 0);
    const int lineSkip = TTF_FontLineSkip(fill);
    // A shadow pointing left or up needs room on that side, so the text moves the other way. With
    // offset -3 and outline 2 the fill starts at 5, the outline at 3 and the shadow at 0.
    const int shadowX = std::max(-style.shadowOffset.x, 0), shadowY = std::max(-style.shadowOffset.y, 0);
    const bool shadow = style.shadowOffset != glm::ivec2(0) && style.shadowColor.a > 0.0f;
    const SDL_Color white{255, 255, 255, 255};
    for (size_t li = 0; li < lines_.size(); ++li) {
        const std::string& line = lines_[li];
        if (line.empty()) continue;
        // Removing the outline and shadow margins gives back the width of the widest line, within
        // which the others are aligned.
        const int blockW = size.x - 2 * o - std::abs(style.shadowOffset.x);
        // Needed for every line even when aligned left, since measure() went through all lines and
        // runs_ no longer belongs to this one.
        const int lineW = lineWidth(line, style);  // leaves the line's runs in runs_
        int x = shadowX + o;
        if (style.align == TextAlign::Center)
            x += (blockW - lineW) / 2;
        else if (style.align == TextAlign::Right)
            x += blockW - lineW;
        const int y = shadowY + o + static_cast<int>(li) * lineSkip;
        // Runs left to right: measure, then draw shadow, outline and fill of each.
        for (const TextRun& run : runs_) {
            const int w = runWidth(fill, line, run);  // also sets script and direction for the fill font
            SDL_Surface* body = TTF_RenderUTF8_Blended(fill, runText_.c_str(), white);
            SDL_Surface* rim = nullptr;
            if (edge) {
                // Script and direction are settings of the font object, so the outline font needs
                // them as well or its shapes would not match the fill.
                TTF_SetFontScriptName(edge, detectScript(runText_).script);
                TTF_SetFontDirection(edge, run.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
                rim = TTF_RenderUTF8_Blended(edge, runText_.c_str(), white);
            }
            if (shadow) {
                // With an outline, the shadow is cast by the wider outlined shape, which starts o
                // pixels further left and up than the fill.
                SDL_Surface* s = rim ? rim : body;
                const int back = rim ? o : 0;
                stamp(out, s, x + style.shadowOffset.x - back, y + style.shadowOffset.y - back,
                      style.shadowColor);
            }
            // Later stamps cover earlier ones, so the outline must come after the shadow and
            // before the fill.
            if (rim) stamp(out, rim, x - o, y - o, style.outlineColor);
            stamp(out, body, x, y, style.color);
            if (body) SDL_FreeSurface(body);
            if (rim) SDL_FreeSurface(rim);
            x += w;
        }
    }
    return true;
}

TextTexture::~TextTexture() {
    release();
}

TextTexture::TextTexture(TextTexture&& o) noexcept
    : fonts_(o.fonts_),
      renderer_(o.renderer_),
      text_(std::move(o.text_)),
      style_(o.style_),
      rendered_(o.rendered_),
      texture_(o.texture_),
      size_(o.size_),
      renders_(o.renders_) {
    // The texture now belongs to this object. Clearing the source's handle stops its destructor
    // from destroying it, and clearing rendered_ makes the source render again if set() is called
    // on it.
    o.texture_ = {};
    o.rendered_ = false;
}

TextTexture& TextTexture::operator=(TextTexture&& o) noexcept {
    if (this != &o) {
        // Must happen before renderer_ is replaced, as the old texture has to go back to the
        // renderer that made it.
        release();
        fonts_ = o.fonts_;
        renderer_ = o.renderer_;
        text_ = std::move(o.text_);
        style_ = o.style_;
        rendered_ = o.rendered_;
        texture_ = o.texture_;
        size_ = o.size_;
        renders_ = o.renders_;
        o.texture_ = {};
        o.rendered_ = false;
    }
    return *this;
}

void TextTexture::release() {
    if (texture_ && renderer_) renderer_->destroyTexture(texture_);
    // Clearing the handle makes a second call do nothing.
    texture_ = {};
}

bool TextTexture::set(std::string_view text, const TextStyle& style) {
    if (rendered_ && style == style_ && text == text_) return false;
    text_.assign(text);
    style_ = style;
    // Set before rendering, so a text that fails is logged once and not tried again until the text
    // or style changes. The previous texture and size stay in place meanwhile.
    rendered_ = true;
    // Rendered into the renderer's scratch image and uploaded: the texture keeps no copy of its own.
    Image& image = fonts_->scratch_;
    if (!fonts_->render(text_, style_, image)) {
        logWarning("cannot render text '{}'", text_);
        return false;
    }
    ++renders_;
    size_ = {image.width, image.height};
    // The existing texture is updated in place where the renderer accepts that. If it reports
    // failure, or there is no texture yet, a new one is created from the same image.
    if (!texture_ || !renderer_->updateTexture(texture_, image.view())) {
        release();
        texture_ =
            renderer_->createTexture(image.view(), {.repeat = false, .mipmaps = false, .smooth = true});
    }
    return true;
}

// An image of 200 by 40 pixels at 0.5 units per pixel gives a quad of 100 by 20. The quad borrows
// the texture handle, which a later set() may destroy, so it should be built anew after each
// set().
UiQuad TextTexture::quad(glm::vec2 center, float unitsPerPixel, int depth, float alpha) const {
    UiQuad q;
    q.center = center;
    q.size = glm::vec2(size_) * unitsPerPixel;
    q.texture = texture_;
    // White leaves the texture's colours as they are, since fill, outline and shadow colours are
    // already in the image. Only the alpha fades the label.
    q.color = {1.0f, 1.0f, 1.0f, alpha};
    q.depth = depth;
    return q;
}

}  // namespace eng
