#include "kit/files.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>


#include "kit/internal.h"
#include "kit/kit.h"

namespace kit {
namespace {

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

// The entry of `dir` whose name equals `name` ignoring ASCII case, or empty.
std::string FindIgnoringCase(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return {};
    std::string found;
    while (dirent* e = readdir(d)) {
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            found = e->d_name;
            break;
        }
    }
    closedir(d);
    return found;
}

}  // namespace

std::string ResolveFolderPath(const std::string& gamePath) {
    std::string path;
    size_t start = 0;
    while (start <= gamePath.size()) {
        size_t end = gamePath.find_first_of("\\/", start);
        if (end == std::string::npos) end = gamePath.size();
        std::string part = gamePath.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        std::string candidate = path.empty() ? part : path + "/" + part;
        if (!Exists(candidate)) {
            std::string match = FindIgnoringCase(path, part);
            if (match.empty()) return {};
            candidate = path.empty() ? match : path + "/" + match;
        }
        path = candidate;
    }
    return path;
}

SDL_RWops* OpenAsset(const char* gamePath) {
    if (!gamePath) return nullptr;
    std::string path = ResolveFolderPath(gamePath);
    if (path.empty()) return nullptr;
    return SDL_RWFromFile(path.c_str(), "rb");
}

bool ReadAsset(const char* gamePath, std::vector<unsigned char>& bytes) {
    SDL_RWops* rw = OpenAsset(gamePath);
    if (!rw) return false;
    Sint64 size = SDL_RWsize(rw);
    bool ok = size >= 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        ok = size == 0 || SDL_RWread(rw, bytes.data(), 1, bytes.size()) == bytes.size();
    }
    SDL_RWclose(rw);
    return ok;
}

}  // namespace kit

int EnableArchiveReading(int on) {
    kit::Trace("EnableArchiveReading", {std::to_string(on)});
    return 0;
}

int SetArchiveFileSuffix(const char* suffix) {
    kit::Trace("SetArchiveFileSuffix", {suffix ? suffix : ""});
    return 0;
}
