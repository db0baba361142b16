#include "engine/render/Image.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

// The stb implementations are compiled here as file-local (static) functions, so they can never clash
// with another part of the program that also uses stb.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wpedantic"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_FAILURE_USERMSG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace eng {

Image::Image(int w, int h, glm::u8vec4 fill) : width(w), height(h) {
    pixels.resize(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
}

void Image::set(int x, int y, glm::u8vec4 c) {
    uint8_t* p = at(x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

glm::u8vec4 Image::get(int x, int y) const {
    const uint8_t* p = at(x, y);
    return {p[0], p[1], p[2], p[3]};
}

std::optional<Image> decodeImage(std::span<const uint8_t> bytes, std::string* error) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "unknown image format";
        return std::nullopt;
    }
    Image img;
    img.width = w;
    img.height = h;
    img.pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return img;
}

std::optional<Image> loadImage(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open image file " + file.string();
        return std::nullopt;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    auto img = decodeImage(bytes, &why);
    if (!img && error) *error = "cannot decode image " + file.string() + ": " + why;
    return img;
}

bool writePng(const std::filesystem::path& file, const ImageView& image, std::string* error) {
    if (image.width <= 0 || image.height <= 0 || !image.pixels) {
        if (error) *error = "cannot write an empty image to " + file.string();
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.pixels, image.width * 4)) {
        if (error) *error = "cannot write PNG " + file.string();
        return false;
    }
    return true;
}

Image makeCheckerImage(int size, int cell, glm::u8vec4 a, glm::u8vec4 b) {
    Image img(size, size);
    cell = std::max(cell, 1);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) img.set(x, y, ((x / cell + y / cell) & 1) ? b : a);
    return img;
}

Image makeSoftDiscImage(int size) {
    Image img(size, size);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            a = a * a * (3.0f - 2.0f * a);  // smooth falloff to the rim
            img.set(x, y, {255, 255, 255, static_cast<uint8_t>(std::lround(a * 255.0f))});
        }
    return img;
}

}  // namespace eng
