/*
 * Turns PNG and JPEG bytes into RGBA8 pixels, writes PNGs, and makes or halves pictures in memory.
 * loadImage reads a file under a size cap and hands the bytes to decodeImage, which picks a
 * decoder by the leading signature bytes, whatever the file is called. Both decoders read the
 * header first, put the claimed size through withinLimits and only then allocate pixels. Loading
 * and writing report failure by an empty optional or false, with the reason in *error when the
 * caller passed one. No state is kept between calls.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <system_error>

#include <spng.h>
#include <turbojpeg.h>

#include <fmt/format.h>

#include "engine/base/BoundedFile.h"

// Only the PNG writer comes from stb (screenshots and generated textures, never outside input); it is
// compiled here as file-local (static) functions, so it can never clash with another user of stb.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wpedantic"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace eng {

// A negative side counts as 0 for the storage but is kept in width or height, so such an image has
// no pixels and empty() is true. A 3x2 image takes 24 bytes.
Image::Image(int w, int h, glm::u8vec4 fill) : width(w), height(h) {
    pixels.resize(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = fill.r;
        pixels[i + 1] = fill.g;
        pixels[i + 2] = fill.b;
        pixels[i + 3] = fill.a;
    }
}

// x and y must lie inside the picture, since at() computes the offset without checking them. In a
// picture 10 pixels wide, (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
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

namespace {

bool withinLimits(uint64_t w, uint64_t h, const char* format, std::string* error) {
    if (w == 0 || h == 0) {
        if (error) *error = fmt::format("damaged {} (no size in its header)", format);
        return false;
    }
    // The sides are tested before the product, so w * h is only computed for values up to 8192 and
    // cannot overflow. 8192x2048 is exactly 4096 * 4096 pixels and passes; 8192x2049 is refused.
    if (w > kMaxImageSide || h > kMaxImageSide || w * h > kMaxImagePixels) {
        if (error)
            *error = fmt::format("{}x{} pixels is over the limit ({} a side, {} in all)", w, h, kMaxImageSide,
                                 kMaxImagePixels);
        return false;
    }
    return true;
}

std::optional<Image> decodePng(std::span<const uint8_t> bytes, std::string* error) {
    // The smart pointer frees the context on every return path, including the early failures
    // below.
    std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
    auto fail = [&](int code) -> std::optional<Image> {
        if (error) *error = fmt::format("damaged PNG ({})", spng_strerror(code));
        return std::nullopt;
    };
    if (!ctx) return fail(SPNG_EMEM);
    // Limits before anything is decoded: what text and other chunks may take here, the picture's size
    // as soon as the header is read.
    spng_set_chunk_limits(ctx.get(), kMaxImageFileBytes, kMaxImageFileBytes);
    if (int r = spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size())) return fail(r);
    spng_ihdr header{};
    if (int r = spng_get_ihdr(ctx.get(), &header)) return fail(r);
    // This must come before the resize below: at the pixel limit the buffer takes 64 MiB, and
    // without the check the header alone would decide how much is allocated.
    if (!withinLimits(header.width, header.height, "PNG", error)) return std::nullopt;
    size_t size = 0;
    if (int r = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size)) return fail(r);
    // at() assumes rows of exactly width * 4 bytes, so a decoded size that differs from that
    // layout is refused.
    if (size != static_cast<size_t>(header.width) * header.height * 4) return fail(SPNG_EOVERFLOW);
    Image img;
    img.width = static_cast<int>(header.width);
    img.height = static_cast<int>(header.height);
    img.pixels.resize(size);
    // SPNG_DECODE_TRNS applies the file's transparency chunk, so palette or colour-key
    // transparency ends up in the alpha channel. If decoding stops halfway, the partly filled
    // image is dropped.
    if (int r = spng_decode_image(ctx.get(), img.pixels.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS))
        return fail(r);
    return img;
}

std::optional<Image> decodeJpeg(std::span<const uint8_t> bytes, std::string* error) {
    std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitDecompress(), tjDestroy);
    auto fail = [&]() -> std::optional<Image> {
        // Without a handle there is nothing to ask for a message, so a failed creation gets a
        // fixed text.
        if (error) *error = fmt::format("damaged JPEG ({})", tj ? tjGetErrorStr2(tj.get()) : "no decoder");
        return std::nullopt;
    };
    if (!tj) return fail();
    int w = 0, h = 0, subsampling = 0, colourSpace = 0;
    if (tjDecompressHeader3(tj.get(), bytes.data(), bytes.size(), &w, &h, &subsampling, &colourSpace) != 0)
        return fail();
    // The signs are tested while the values are still ints, because the casts would turn a
    // negative side into a huge positive one.
    if (w < 0 || h < 0 || !withinLimits(static_cast<uint64_t>(w), static_cast<uint64_t>(h), "JPEG", error))
        return std::nullopt;
    Image img;
    img.width = w;
    img.height = h;
    // Rows are packed without padding, which the pitch of 0 in the call below stands for. JPEG
    // carries no transparency, so the decoder fills alpha with 255.
    img.pixels.resize(static_cast<size_t>(w) * h * 4);
    // A damaged stream is refused rather than shown half grey, and a progressive one cannot make the
    // decoder run for ever with endless scans.
    if (tjDecompress2(tj.get(), bytes.data(), bytes.size(), img.pixels.data(), w, 0, h, TJPF_RGBA,
                      TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0)
        return fail();
    return img;
}

constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool isPng(std::span<const uint8_t> bytes) {
    // The length is tested first, so the comparison cannot read past the end of a short input.
    return bytes.size() >= sizeof kPng && std::equal(std::begin(kPng), std::end(kPng), bytes.begin());
}
bool isJpeg(std::span<const uint8_t> bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

}  // namespace

// The limits are not applied here: a picture too large for decodeImage still reports its claimed
// size. Input with neither signature leaves both sides at 0.
bool readImageSize(std::span<const uint8_t> bytes, int& width, int& height) {
    width = height = 0;
    if (isPng(bytes)) {
        std::unique_ptr<spng_ctx, void (*)(spng_ctx*)> ctx(spng_ctx_new(0), spng_ctx_free);
        spng_ihdr header{};
        if (!ctx || spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()) ||
            spng_get_ihdr(ctx.get(), &header))
            return false;
        // The header's sides are unsigned 32-bit values; the clamp keeps the conversion to int
        // from giving a negative size.
        width = static_cast<int>(std::min<uint32_t>(header.width, INT32_MAX));
        height = static_cast<int>(std::min<uint32_t>(header.height, INT32_MAX));
        return true;
    }
    if (isJpeg(bytes)) {
        std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitDecompress(), tjDestroy);
        int subsampling = 0, colourSpace = 0;
        return tj && tjDecompressHeader3(tj.get(), bytes.data(), bytes.size(), &width, &height, &subsampling,
                                         &colourSpace) == 0;
    }
    return false;
}

std::optional<Image> decodeImage(std::span<const uint8_t> bytes, std::string* error) {
    if (bytes.size() > kMaxImageFileBytes) {
        if (error) *error = fmt::format("larger than {} bytes", kMaxImageFileBytes);
        return std::nullopt;
    }
    if (isPng(bytes)) return decodePng(bytes, error);
    if (isJpeg(bytes)) return decodeJpeg(bytes, error);
    if (error) *error = "not a PNG or JPEG picture";
    return std::nullopt;
}

std::optional<Image> loadImage(const std::filesystem::path& file, std::string* error) {
    // Receives the reason from whichever step fails, reading or decoding, and is copied to the
    // caller with a prefix telling which one it was.
    std::string why;
    auto text = readBoundedFile(file, kMaxImageFileBytes, why);
    if (!text) {
        if (error) *error = "cannot open image file " + why;
        return std::nullopt;
    }
    // A view of the bytes just read, not a copy, so `text` has to stay alive until decoding is
    // done.
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text->data()), text->size());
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
    // The error code only keeps this call from throwing. A folder that could not be made shows up
    // as a failed write below.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.string().c_str(), image.width, image.height, 4, image.pixels, image.width * 4)) {
        if (error) *error = "cannot write PNG " + file.string();
        return false;
    }
    return true;
}

Image makeCheckerImage(int size, int cell, glm::u8vec4 a, glm::u8vec4 b) {
    Image img(size, size);
    // A cell below 1 would divide by zero in the loop. With cells of 8, pixel (9, 3) gives 1 + 0,
    // odd, so colour b; (9, 9) gives 1 + 1, even, so colour a.
    cell = std::max(cell, 1);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) img.set(x, y, ((x / cell + y / cell) & 1) ? b : a);
    return img;
}

// `out` must not own the pixels that `image` views, because they are resized and overwritten while
// being read. A 5x3 picture becomes 2x1, leaving out the fifth column and the third row.
void halveImage(const ImageView& image, Image& out) {
    out.width = std::max(image.width / 2, 1);
    out.height = std::max(image.height / 2, 1);
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * 4);
    // A side of 1 pixel stays 1: its only row or column counts twice.
    const int dx = image.width > 1 ? 1 : 0, dy = image.height > 1 ? 1 : 0;
    const size_t stride = static_cast<size_t>(image.width) * 4;
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* row0 = image.pixels + static_cast<size_t>(2 * y) * stride;
        const uint8_t* row1 = row0 + dy * stride;
        uint8_t* dst = out.pixels.data() + static_cast<size_t>(y) * out.width * 4;
        for (int x = 0; x < out.width; ++x) {
            const size_t a = static_cast<size_t>(2 * x) * 4, b = a + dx * 4;
            // Adding 2 before the shift rounds to nearest, with halves going up: 10, 10, 11, 11
            // sum to 42, and 44 >> 2 is 11.
            for (int c = 0; c < 4; ++c)
                dst[x * 4 + c] =
                    static_cast<uint8_t>((row0[a + c] + row0[b + c] + row1[a + c] + row1[b + c] + 2) >> 2);
        }
    }
}

Image makeSoftDiscImage(int size) {
    Image img(size, size);
    const float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measures from pixel centres, which keeps the disc symmetric: for size 64, columns 0
            // and 63 lie at -0.984 and +0.984 of the radius.
            float dx = (x + 0.5f - r) / r, dy = (y + 0.5f - r) / r;
            float d = std::sqrt(dx * dx + dy * dy);
            // Corner pixels lie farther out than the radius, where 1 - d is negative; the clamp
            // makes them fully transparent.
            float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            a = a * a * (3.0f - 2.0f * a);  // smooth falloff to the rim
            // The colour stays white even where alpha is 0, so texture filtering cannot blend a
            // dark fringe into the rim.
            img.set(x, y, {255, 255, 255, static_cast<uint8_t>(std::lround(a * 255.0f))});
        }
    return img;
}

}  // namespace eng
