// Pictures from outside (downloads, data files) are checked against size limits before anything is
// decoded, and a damaged one is one clear error, never a huge allocation or a crash.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace eng {
namespace {

using Bytes = std::vector<uint8_t>;

uint32_t crc32(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

void putU32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
}

void chunk(Bytes& png, const char* type, const Bytes& data) {
    putU32(png, static_cast<uint32_t>(data.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    putU32(png, crc32(png.data() + start, png.size() - start));
}

// A PNG whose header claims the given size (8-bit RGBA), with a few bytes of image data after it.
Bytes pngClaiming(uint32_t w, uint32_t h) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes ihdr;
    putU32(ihdr, w);
    putU32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", {0x78, 0x9c, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
    chunk(png, "IEND", {});
    return png;
}

Bytes jpegOf(const Image& img) {
    std::unique_ptr<void, int (*)(tjhandle)> tj(tjInitCompress(), tjDestroy);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    EXPECT_EQ(tjCompress2(tj.get(), img.pixels.data(), img.width, 0, img.height, TJPF_RGBA, &out, &size,
                          TJSAMP_444, 95, 0),
              0);
    Bytes b(out, out + size);
    tjFree(out);
    return b;
}

// A JPEG whose frame header claims another size: the size sits in the first SOF marker.
Bytes withJpegSize(Bytes jpeg, uint16_t w, uint16_t h) {
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            jpeg[i + 5] = static_cast<uint8_t>(h >> 8), jpeg[i + 6] = static_cast<uint8_t>(h);
            jpeg[i + 7] = static_cast<uint8_t>(w >> 8), jpeg[i + 8] = static_cast<uint8_t>(w);
            return jpeg;
        }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

TEST(ImageDecoding, PicturesOverTheLimitsOrDamagedAreOneError) {
    Image picture(16, 8, {200, 100, 50, 255});
    const Bytes jpeg = jpegOf(picture);
    Bytes truncatedPng = pngClaiming(4, 4);
    Bytes badCrc = truncatedPng;
    badCrc[29] ^= 0xFF;  // inside the header chunk's checksum
    struct Case {
        const char* what;
        Bytes bytes;
        const char* error;
    };
    const Case cases[] = {
        {"a PNG claiming 100000 x 100000", pngClaiming(100000, 100000),
         "100000x100000 pixels is over the limit"},
        {"a PNG claiming 8192 x 8192", pngClaiming(8192, 8192), "8192x8192 pixels is over the limit"},
        {"a PNG claiming 0 x 5", pngClaiming(0, 5), "damaged PNG"},
        {"a PNG with too little image data", truncatedPng, "damaged PNG"},
        {"a PNG with a wrong checksum", badCrc, "damaged PNG"},
        {"a PNG cut after its signature", Bytes(truncatedPng.begin(), truncatedPng.begin() + 12),
         "damaged PNG"},
        {"a JPEG claiming 60000 x 60000", withJpegSize(jpeg, 60000, 60000),
         "60000x60000 pixels is over the limit"},
        {"a JPEG cut in half", Bytes(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2)),
         "damaged JPEG"},
        {"a JPEG marker and nothing else", Bytes{0xFF, 0xD8, 0xFF}, "damaged JPEG"},
        {"neither", Bytes{'G', 'I', 'F', '8', '9', 'a'}, "not a PNG or JPEG picture"},
        {"nothing", Bytes{}, "not a PNG or JPEG picture"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(decodeImage(c.bytes, &error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
    std::string error;
    auto back = decodeImage(jpeg, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->width, 16);
    EXPECT_EQ(back->height, 8);
    EXPECT_NEAR(back->get(3, 3).r, 200, 4);
}

// The smaller levels of a texture are made by the game, not the driver: each is half the size down to
// one pixel, every pixel the rounded mean of the 2x2 it covers (a side of one pixel stays one).
TEST(ImageHalving, MipmapLevelsHalveToOnePixelAndAverage) {
    struct Case {
        int w, h;
        std::vector<uint8_t> red;  // the red channel, row by row; the others are copies of it
        int outW, outH;
        std::vector<uint8_t> outRed;
    };
    const std::vector<Case> cases = {
        {2, 2, {0, 255, 255, 255}, 1, 1, {191}},  // (0 + 3 * 255 + 2) / 4, rounded
        {4, 2, {0, 4, 8, 12, 0, 4, 8, 12}, 2, 1, {2, 10}},
        {3, 3, {10, 20, 99, 30, 40, 99, 99, 99, 99}, 1, 1, {25}},  // the odd last row and column are left out
        {1, 4, {0, 100, 200, 250}, 1, 2, {50, 225}},               // one column: pairs down it
        {1, 1, {77}, 1, 1, {77}},
    };
    Image out;
    for (const Case& c : cases) {
        std::vector<uint8_t> pixels;
        for (uint8_t r : c.red) pixels.insert(pixels.end(), {r, r, r, r});
        halveImage({c.w, c.h, pixels.data()}, out);
        ASSERT_EQ(out.width, c.outW) << c.w << "x" << c.h;
        ASSERT_EQ(out.height, c.outH) << c.w << "x" << c.h;
        for (size_t i = 0; i < c.outRed.size(); ++i) {
            EXPECT_EQ(out.pixels[i * 4], c.outRed[i]) << c.w << "x" << c.h << " pixel " << i;
            EXPECT_EQ(out.pixels[i * 4 + 3], c.outRed[i]) << c.w << "x" << c.h << " pixel " << i;
        }
    }
}

}  // namespace
}  // namespace eng
