// Asset file access. Game paths use backslashes ("pkfile\\kako.wav"); each part is matched
// exactly, else without regard to case, in the folder first and then in the folder's archive
// when archive reading is on.
#include "kit/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <new>

#include "kit/archive.h"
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

// The parts of a game path, without empty and "." parts.
std::vector<std::string> SplitGamePath(const std::string& gamePath) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= gamePath.size()) {
        size_t end = gamePath.find_first_of("\\/", start);
        if (end == std::string::npos) end = gamePath.size();
        std::string part = gamePath.substr(start, end - start);
        start = end + 1;
        if (!part.empty() && part != ".") parts.push_back(part);
    }
    return parts;
}

// An opened archive member no larger than the kit reads.
bool WithinLimit(SDL_RWops* rw) {
    Sint64 size = SDL_RWsize(rw);
    return size >= 0 && size <= kMaxAssetBytes;
}

// Opens a regular file no larger than the kit reads. Only a name that looks like a regular file is
// opened, so no device is, and without waiting on whatever may have taken the name since (a FIFO);
// what was opened is what counts.
SDL_RWops* OpenRegularFile(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxAssetBytes) {
        close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        close(fd);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromFP(file, SDL_TRUE);
    if (!rw) std::fclose(file);
    return rw;
}

}  // namespace

FileState::~FileState() {
    UnmountArchives(*this);
}

FileState& Files() {
    if (!S().files) S().files = std::make_unique<FileState>();
    return *S().files;
}

std::string ResolveFolderPath(const std::string& gamePath) {
    std::string path;
    for (const std::string& part : SplitGamePath(gamePath)) {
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
    if (!gamePath || !*gamePath) return nullptr;
    std::string path = ResolveFolderPath(gamePath);
    if (!path.empty()) {
        if (SDL_RWops* rw = OpenRegularFile(path)) return rw;
    }
    if (!S().files || !S().files->archiveEnabled) return nullptr;
    SDL_RWops* rw = OpenFromArchive(*S().files, SplitGamePath(gamePath));
    if (rw && !WithinLimit(rw)) {
        SDL_RWclose(rw);
        return nullptr;
    }
    return rw;
}

bool ReadWhole(SDL_RWops* rw, std::vector<unsigned char>& bytes) {
    bytes.clear();
    Sint64 size = SDL_RWsize(rw);
    if (size < 0 || size > kMaxAssetBytes || SDL_RWseek(rw, 0, RW_SEEK_SET) != 0) return false;
    try {
        bytes.resize(static_cast<size_t>(size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return size == 0 || SDL_RWread(rw, bytes.data(), 1, bytes.size()) == bytes.size();
}

bool ReadAsset(const char* gamePath, std::vector<unsigned char>& bytes) {
    SDL_RWops* rw = OpenAsset(gamePath);
    if (!rw) return false;
    bool ok = ReadWhole(rw, bytes);
    SDL_RWclose(rw);
    if (!ok) bytes.clear();
    return ok;
}

}  // namespace kit

int EnableArchiveReading(int on) {
    kit::Trace("EnableArchiveReading", {std::to_string(on)});
    kit::Files().archiveEnabled = on != 0;
    return 0;
}

// The suffix names the archive of a folder: "dat" makes "pkfile.dat" the archive of "pkfile". A
// leading dot is allowed and ignored.
int SetArchiveFileSuffix(const char* suffix) {
    kit::Trace("SetArchiveFileSuffix", {suffix ? suffix : ""});
    if (!suffix) return -1;
    std::string s = suffix;
    if (!s.empty() && s.front() == '.') s.erase(0, 1);
    if (s.empty() || s.find_first_of("\\/") != std::string::npos) return -1;
    kit::FileState& f = kit::Files();
    if (f.archiveSuffix != s) {
        kit::UnmountArchives(f);
        f.archiveSuffix = s;
    }
    return 0;
}
