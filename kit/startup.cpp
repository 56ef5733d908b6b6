// The game binary's start-up: the game plays from the folder that holds its assets, the working
// directory or else the folder of the binary, so that it can be started from anywhere.
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "kit/internal.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

// The game's asset folder, and the archive that may stand in for it.
constexpr const char* kAssetFolder = "pkfile";
constexpr const char* kAssetArchive = "pkfile.dat";

// Matched without regard to case, as the game's paths are.
bool HoldsAssets(const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (SDL_strcasecmp(name.c_str(), kAssetFolder) == 0 && it->is_directory(typeError))
            return true;
        if (SDL_strcasecmp(name.c_str(), kAssetArchive) == 0 && it->is_regular_file(typeError))
            return true;
    }
    return false;
}

std::string Shown(const fs::path& folder) {
    std::string text = folder.string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text.empty() ? std::string("(unknown)") : text;
}

}  // namespace

bool EnterAssetFolder(const std::string& binaryFolder, std::FILE* err) {
    std::error_code ec;
    const fs::path work = fs::current_path(ec);
    if (!ec && HoldsAssets(work)) return true;
    if (!binaryFolder.empty() && HoldsAssets(binaryFolder)) {
        std::error_code moved;
        fs::current_path(binaryFolder, moved);
        if (!moved) return true;
    }
    const std::string here = Shown(work);
    std::error_code same;
    if (binaryFolder.empty() || fs::equivalent(binaryFolder, work, same)) {
        std::fprintf(err, "pontara: no %s folder or %s in %s; the game runs without its assets\n",
                     kAssetFolder, kAssetArchive, here.c_str());
    } else {
        std::fprintf(err,
                     "pontara: no %s folder or %s in %s or in %s; the game runs without its "
                     "assets\n",
                     kAssetFolder, kAssetArchive, here.c_str(), Shown(binaryFolder).c_str());
    }
    std::fflush(err);
    return false;
}

bool EnterAssetFolder() {
    std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), &SDL_free);
    return EnterAssetFolder(base ? std::string(base.get()) : std::string(), stderr);
}

}  // namespace kit
