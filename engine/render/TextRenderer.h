#pragma once
// Text to RGBA images through SDL2_ttf with HarfBuzz shaping: Arabic joins and runs right to left,
// Cyrillic and accented Latin render from the same fonts. Labels keep a TextTexture, which re-renders
// only when its text or style changes.
#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

// Where the fonts are; the game's settings may point these elsewhere.
struct FontSettings {
    std::filesystem::path regular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    std::filesystem::path bold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
};

enum class TextAlign : uint8_t { Left, Center, Right };

struct TextStyle {
    int size = 32;          // font size, pixels
    glm::vec4 color{1.0f};  // sRGB + alpha
    bool bold = false;
    int outline = 0;  // outline thickness, pixels (HUD readability)
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::ivec2 shadowOffset{0};  // drop shadow offset, pixels right and down; 0 = none
    glm::vec4 shadowColor{0.0f, 0.0f, 0.0f, 0.6f};
    int wrapWidth = 0;                    // wrap lines to this many pixels; 0 = only at '\n'
    TextAlign align = TextAlign::Center;  // of lines within the block
    bool operator==(const TextStyle&) const = default;
};

// The HarfBuzz script tag and direction for a string, from its first letter with a strong direction.
struct ScriptInfo {
    const char* script;  // ISO 15924 tag: "Latn", "Cyrl", "Arab", "Hebr", "Grek", ...
    bool rightToLeft;
};
ScriptInfo detectScript(std::string_view utf8);

// One directional run of a line, in visual (left to right) order after bidi reordering. Numbers inside
// right-to-left text keep their left-to-right order, as readers of Arabic expect.
struct TextRun {
    size_t begin = 0;  // byte range in the line
    size_t end = 0;
    bool rightToLeft = false;
};
// A simplified Unicode bidi pass for one line with one embedding level: strong letters decide the base
// direction, neutrals take the direction of their neighbours when both agree, else the base one.
// Fills `runs` in visual order; returns whether the base direction is right to left.
bool bidiRuns(std::string_view line, std::vector<TextRun>& runs);

class TextRenderer {
public:
    // Opens the fonts. Returns null (logs, sets *error naming the file) when a font cannot be opened.
    static std::unique_ptr<TextRenderer> create(const FontSettings& fonts = {}, std::string* error = nullptr);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Size in pixels of the image render() makes for this text (outline, shadow and wrapping included).
    glm::ivec2 measure(std::string_view text, const TextStyle& style);
    // Width in pixels of one shaped line, without outline or shadow.
    int lineWidth(std::string_view line, const TextStyle& style);
    int lineHeight(const TextStyle& style);
    // The lines the text breaks into at `width` pixels (words kept whole; a word wider than the width
    // gets a line of its own) and at '\n'.
    std::vector<std::string> wrap(std::string_view text, const TextStyle& style, int width);
    // Renders into `out` (resized; its storage is reused). Straight alpha, top row first. Empty text
    // gives a transparent 1 x line-height image.
    bool render(std::string_view text, const TextStyle& style, Image& out);

    // Whether SDL_ttf was built with HarfBuzz (needed for Arabic).
    static bool hasShaping();
    const FontSettings& fonts() const { return fonts_; }

private:
    TextRenderer() = default;
    TTF_Font* font(bool bold, int size, int outline);
    // Shapes one run of `line` on `f`; returns its width in pixels (0 on failure).
    int runWidth(TTF_Font* f, std::string_view line, const TextRun& run);
    void splitLines(std::string_view text, const TextStyle& style, std::vector<std::string>& lines);

    FontSettings fonts_;
    // Open fonts by (bold, size, outline), in a fixed table: a label of a new size mid-race adds no node.
    struct CachedFont {
        bool bold = false;
        int size = 0, outline = 0;
        TTF_Font* font = nullptr;
    };
    static constexpr size_t kMaxFonts = 48;  // window resizes make new sizes; the table starts over when full
    std::array<CachedFont, kMaxFonts> cache_{};
    size_t cached_ = 0;
    std::vector<std::string> lines_;  // scratch, reused between calls
    std::vector<TextRun> runs_;       // scratch
    std::string runText_;             // scratch
    std::vector<float> coverage_;     // scratch
    friend class TextTexture;
    static constexpr size_t kScratchPixels = 512 * 512;  // room for the biggest label at once
    Image scratch_;                                      // every text texture renders through it
};

// A label's texture: call set() every frame; it renders and uploads only when something changed.
class TextTexture {
public:
    TextTexture(TextRenderer& text, Renderer& renderer) : fonts_(&text), renderer_(&renderer) {}
    ~TextTexture();
    TextTexture(const TextTexture&) = delete;
    TextTexture& operator=(const TextTexture&) = delete;
    TextTexture(TextTexture&& o) noexcept;
    TextTexture& operator=(TextTexture&& o) noexcept;

    // Returns true when the text was re-rendered.
    bool set(std::string_view text, const TextStyle& style);
    TextureHandle texture() const { return texture_; }
    glm::ivec2 pixelSize() const { return size_; }
    const std::string& text() const { return text_; }
    const TextStyle& style() const { return style_; }
    int renderCount() const { return renders_; }
    // A UI quad showing the text at `center`; `unitsPerPixel` is 1 / Renderer::uiScale() for crisp text
    // rendered at the screen's pixel size.
    UiQuad quad(glm::vec2 center, float unitsPerPixel, int depth = 0, float alpha = 1.0f) const;

private:
    void release();
    TextRenderer* fonts_;
    Renderer* renderer_;
    std::string text_;
    TextStyle style_;
    bool rendered_ = false;
    TextureHandle texture_;
    glm::ivec2 size_{0};
    int renders_ = 0;
};

}  // namespace eng
