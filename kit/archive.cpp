// The archive reader. An asset folder may come packed as one ZIP file named after it
// ("pkfile" -> "pkfile.dat"), holding the folder's files at its top level (or the folder itself).
// PhysicsFS reads it; its names are case-sensitive and take neither backslashes nor "./", so a
// game path is split into parts here and each part is matched without regard to case.
#include "kit/archive.h"

#include <physfs.h>

#include <climits>
#include <cstdlib>
#include <memory>

namespace kit {
namespace {

constexpr PHYSFS_uint64 kReadBuffer = 32 * 1024;  // decoders read in small pieces

std::string Lower(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

bool PhysfsReady() {
    return PHYSFS_isInit() || PHYSFS_init(nullptr) != 0;
}

std::string Absolute(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> full(realpath(path.c_str(), nullptr), &std::free);
    return full ? std::string(full.get()) : std::string();
}

ArchiveMount& MountFor(FileState& files, const std::string& folder) {
    std::string key = Lower(folder);
    ArchiveMount& m = files.mounts[key];
    // A missing archive is looked for again next time; one found unusable is not retried.
    if (!m.file.empty()) return m;
    std::string found = ResolveFolderPath(folder + "." + files.archiveSuffix);
    if (found.empty() || !PhysfsReady()) return m;
    m.file = Absolute(found);
    if (m.file.empty()) return m;
    m.mounted = PHYSFS_mount(m.file.c_str(), ("/" + key).c_str(), 1) != 0;
    return m;
}

bool IsFolder(const std::string& path) {
    PHYSFS_Stat st;
    return PHYSFS_stat(path.c_str(), &st) != 0 && st.filetype == PHYSFS_FILETYPE_DIRECTORY;
}

bool Exists(const std::string& path) {
    PHYSFS_Stat st;
    return PHYSFS_stat(path.c_str(), &st) != 0;
}

// The entry of folder `dir` named `name` ignoring case, or empty.
std::string FindIgnoringCase(const std::string& dir, const std::string& name) {
    char** list = PHYSFS_enumerateFiles(dir.c_str());
    if (!list) return {};
    std::string found;
    for (char** e = list; *e; ++e) {
        if (PHYSFS_utf8stricmp(*e, name.c_str()) == 0) {
            found = *e;
            break;
        }
    }
    PHYSFS_freeList(list);
    return found;
}

// The archive path of the file that parts[from..] name under `root`, or empty.
std::string Resolve(const std::string& root, const std::vector<std::string>& parts, size_t from) {
    std::string path = root;
    for (size_t i = from; i < parts.size(); ++i) {
        std::string candidate = path + "/" + parts[i];
        if (!Exists(candidate)) {
            std::string match = FindIgnoringCase(path, parts[i]);
            if (match.empty()) return {};
            candidate = path + "/" + match;
        }
        path = candidate;
    }
    if (path == root || IsFolder(path)) return {};
    return path;
}

PHYSFS_File* FileOf(SDL_RWops* rw) {
    return static_cast<PHYSFS_File*>(rw->hidden.unknown.data1);
}

Sint64 SizeOf(SDL_RWops* rw) {
    return PHYSFS_fileLength(FileOf(rw));
}

Sint64 SeekIn(SDL_RWops* rw, Sint64 offset, int whence) {
    PHYSFS_File* f = FileOf(rw);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) {
        base = PHYSFS_tell(f);
    } else if (whence == RW_SEEK_END) {
        base = PHYSFS_fileLength(f);
    } else if (whence != RW_SEEK_SET) {
        return SDL_SetError("bad seek origin");
    }
    if (base < 0) return SDL_SetError("archive member cannot seek");
    Sint64 at = base + offset;
    if (at < 0 || PHYSFS_seek(f, static_cast<PHYSFS_uint64>(at)) == 0) {
        return SDL_SetError("archive member cannot seek");
    }
    return at;
}

size_t ReadFrom(SDL_RWops* rw, void* to, size_t size, size_t count) {
    if (size == 0 || count == 0 || count > SIZE_MAX / size) return 0;
    PHYSFS_sint64 got = PHYSFS_readBytes(FileOf(rw), to, static_cast<PHYSFS_uint64>(size * count));
    if (got <= 0) return 0;
    return static_cast<size_t>(got) / size;
}

size_t WriteTo(SDL_RWops*, const void*, size_t, size_t) {
    SDL_SetError("archive members are read-only");
    return 0;
}

int CloseRw(SDL_RWops* rw) {
    int ok = PHYSFS_close(FileOf(rw)) != 0 ? 0 : -1;
    SDL_FreeRW(rw);
    return ok;
}

}  // namespace

SDL_RWops* OpenFromArchive(FileState& files, const std::vector<std::string>& parts) {
    if (parts.size() < 2) return nullptr;
    for (const std::string& part : parts) {
        if (part.empty() || part == "." || part == "..") return nullptr;
    }
    ArchiveMount& m = MountFor(files, parts[0]);
    if (!m.mounted) return nullptr;
    std::string root(1, '/');
    root += Lower(parts[0]);
    std::string path = Resolve(root, parts, 1);
    if (path.empty()) path = Resolve(root, parts, 0);  // the folder itself was packed
    if (path.empty()) return nullptr;
    PHYSFS_File* f = PHYSFS_openRead(path.c_str());
    if (!f) return nullptr;
    PHYSFS_setBuffer(f, kReadBuffer);
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        PHYSFS_close(f);
        return nullptr;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = SizeOf;
    rw->seek = SeekIn;
    rw->read = ReadFrom;
    rw->write = WriteTo;
    rw->close = CloseRw;
    rw->hidden.unknown.data1 = f;
    rw->hidden.unknown.data2 = nullptr;
    return rw;
}

void UnmountArchives(FileState& files) {
    if (!PHYSFS_isInit()) return;
    for (auto& [folder, m] : files.mounts) {
        if (m.mounted) PHYSFS_unmount(m.file.c_str());
        m.mounted = false;
    }
    files.mounts.clear();
}

}  // namespace kit
