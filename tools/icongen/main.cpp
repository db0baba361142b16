// Writes the game's desktop icons from its logo emblem (the menus' textures/ui/logo_emblem.png, drawn
// by tools/contentgen/menus.py): icongen EMBLEM.png OUTPUT_DIR NAME SIZE...
// Each size goes to OUTPUT_DIR/hicolor/<size>x<size>/apps/NAME.png, the icon theme's own layout. Sizes
// are area-averaged from the emblem with premultiplied alpha, so small icons keep clean edges.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace {

// Each output pixel averages the square of source pixels it covers, `step` on a side, counting
// partly covered ones by the share inside. Going from 512 to 48 the step is 10.67, so the borders
// fall inside source pixels. The source must be square RGBA, which main checks or asks for before
// calling.
std::vector<unsigned char> shrink(const unsigned char* src, int srcSide, int side) {
    std::vector<unsigned char> out(static_cast<size_t>(side) * side * 4);
    const double step = static_cast<double>(srcSide) / side;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            double acc[4] = {0, 0, 0, 0};
            double weight = 0;
            const double x0 = x * step, x1 = x0 + step, y0 = y * step, y1 = y0 + step;
            for (int sy = static_cast<int>(y0); sy < y1 && sy < srcSide; ++sy) {
                const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
                for (int sx = static_cast<int>(x0); sx < x1 && sx < srcSide; ++sx) {
                    // The weight is the overlapped area: with a step of 2.5, output pixel 1 spans
                    // 2.5 to 5, so source column 2 counts half and columns 3 and 4 count fully.
                    const double w = wy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
                    const unsigned char* p = src + (static_cast<size_t>(sy) * srcSide + sx) * 4;
                    const double a = p[3] / 255.0;
                    for (int c = 0; c < 3; ++c) acc[c] += w * p[c] * a;
                    acc[3] += w * a;
                    weight += w;
                }
            }
            unsigned char* q = out.data() + (static_cast<size_t>(y) * side + x) * 4;
            const double alpha = weight > 0 ? acc[3] / weight : 0;
            // Dividing by the summed alpha, not by the area, turns the sums back into straight
            // colour; a fully transparent pixel becomes black instead of dividing by zero.
            for (int c = 0; c < 3; ++c)
                q[c] = acc[3] > 0 ? static_cast<unsigned char>(acc[c] / acc[3] + 0.5) : 0;
            q[3] = static_cast<unsigned char>(alpha * 255.0 + 0.5);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: icongen EMBLEM.png OUTPUT_DIR NAME SIZE...\n");
        return 2;
    }
    int w = 0, h = 0, channels = 0;
    unsigned char* emblem = stbi_load(argv[1], &w, &h, &channels, 4);
    if (!emblem || w != h || w < 64) {
        std::fprintf(stderr, "icongen: %s is not a square picture of at least 64 pixels\n", argv[1]);
        if (emblem) stbi_image_free(emblem);
        return 2;
    }
    const std::filesystem::path outDir = argv[2];
    const std::string name = argv[3];
    // Becomes the exit status: 2 for bad arguments, 1 for a failed write. The first failure ends
    // the loop, and icons written before it stay on disk.
    int code = 0;
    for (int i = 4; i < argc && code == 0; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        // Text after the number, as in 48px, leaves end short of the terminator; an empty argument
        // gives 0 and fails the lower bound. Sizes above the emblem's own are refused, so shrink
        // never enlarges.
        if (*end != '\0' || size < 8 || size > w) {
            std::fprintf(stderr, "icongen: not an icon size for a %d-pixel emblem: %s\n", w, argv[i]);
            code = 2;
            break;
        }
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path file = outDir / "hicolor" / folder / "apps" / (name + ".png");
        std::error_code ec;
        // A failure here is not reported itself; it shows as the write below failing.
        std::filesystem::create_directories(file.parent_path(), ec);
        const int side = static_cast<int>(size);
        const auto pixels = shrink(emblem, w, side);
        if (!stbi_write_png(file.c_str(), side, side, 4, pixels.data(), side * 4)) {
            std::fprintf(stderr, "icongen: cannot write %s\n", file.c_str());
            code = 1;
        }
    }
    stbi_image_free(emblem);
    if (code == 0) std::printf("icongen: %d icons of %s\n", argc - 4, name.c_str());
    return code;
}
