// Writes the game's desktop icons from its emblem: icongen OUTPUT_DIR NAME SIZE...
// Each size goes to OUTPUT_DIR/hicolor/<size>x<size>/apps/NAME.png, the icon theme's own layout.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "tools/icongen/Emblem.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: icongen OUTPUT_DIR NAME SIZE...\n");
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    const std::string name = argv[2];
    for (int i = 3; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        if (*end != '\0' || size < 8 || size > 1024) {
            std::fprintf(stderr, "icongen: not an icon size: %s\n", argv[i]);
            return 2;
        }
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path file = outDir / "hicolor" / folder / "apps" / (name + ".png");
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        const auto pixels = icongen::drawEmblem(static_cast<int>(size));
        const int side = static_cast<int>(size);
        if (!stbi_write_png(file.c_str(), side, side, 4, pixels.data(), side * 4)) {
            std::fprintf(stderr, "icongen: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    std::printf("icongen: %d icons of %s\n", argc - 3, name.c_str());
    return 0;
}
