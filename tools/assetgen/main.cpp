// Writes every picture, sound and music piece of the game into the folder given on the command
// line.
#include <cstdio>
#include <filesystem>

#include "tools/assetgen/assetgen.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: assetgen <pkfile folder>\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    bool ok = GeneratePictures(dir);
    ok = GenerateSounds(dir) && ok;
    return ok ? 0 : 1;
}
