#pragma once
// RGBA8 images in memory (row 0 is the top row, as in PNG files), PNG/JPEG decoding and PNG writing.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace eng {

// A borrowed view of RGBA8 pixels, width * height * 4 bytes, top row first.
struct ImageView {
    int width = 0;
    int height = 0;
    const uint8_t* pixels = nullptr;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // RGBA8, top row first

    Image() = default;
    Image(int w, int h, glm::u8vec4 fill = {0, 0, 0, 0});
    bool empty() const { return width <= 0 || height <= 0; }
    uint8_t* at(int x, int y) { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
    const uint8_t* at(int x, int y) const { return pixels.data() + (static_cast<size_t>(y) * width + x) * 4; }
    void set(int x, int y, glm::u8vec4 c);
    glm::u8vec4 get(int x, int y) const;
    ImageView view() const { return {width, height, pixels.data()}; }
};

// Pictures larger than these are refused before anything is decoded, so that a small damaged or hostile
// file (a download) cannot make the game allocate gigabytes. The game's own textures are 512 pixels at most.
inline constexpr uint32_t kMaxImageSide = 8192;
inline constexpr uint64_t kMaxImagePixels = 4096ull * 4096;
inline constexpr size_t kMaxImageFileBytes = 32u << 20;

// Decodes a PNG or JPEG file to RGBA8 (libspng and libjpeg-turbo, both made for untrusted input). Returns
// nothing and sets *error (naming the file) on failure: a damaged picture, one over the limits above.
std::optional<Image> loadImage(const std::filesystem::path& file, std::string* error = nullptr);
std::optional<Image> decodeImage(std::span<const uint8_t> bytes, std::string* error = nullptr);
// The size a PNG or JPEG file's header claims, read without decoding a pixel; false when it has none.
bool readImageSize(std::span<const uint8_t> bytes, int& width, int& height);
// Writes a PNG; creates missing parent folders. Returns false and sets *error on failure.
bool writePng(const std::filesystem::path& file, const ImageView& image, std::string* error = nullptr);

// The next smaller level of a mipmap chain: half the size (at least 1 pixel) each way, every pixel the
// rounded mean of the 2x2 it covers; an odd last row or column is left out, as GL's own halving does.
// `out` keeps its storage between calls.
void halveImage(const ImageView& image, Image& out);

// The placeholder drawn for missing textures: magenta and black squares of `cell` pixels.
Image makeCheckerImage(int size = 64, int cell = 8, glm::u8vec4 a = {255, 0, 255, 255},
                       glm::u8vec4 b = {24, 0, 24, 255});
// A white disc with a soft edge, alpha falling to 0 at the rim: the default particle sprite.
Image makeSoftDiscImage(int size = 64);

}  // namespace eng
