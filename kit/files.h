// Asset file access: the folder first, then the archive named after it.
#pragma once

#include <map>
#include <string>

namespace kit {

// A folder's archive as mounted (or found unusable) in the archive reader.
struct ArchiveMount {
    std::string file;      // the archive file, as found in the working directory
    bool mounted = false;  // false: missing, corrupt or truncated; its loads fail
};

struct FileState {
    FileState() = default;
    FileState(const FileState&) = delete;
    FileState& operator=(const FileState&) = delete;
    ~FileState();

    bool archiveEnabled = false;
    std::string archiveSuffix = "dat";
    // By folder name in lower case: the archive tried for it (only once per archive file).
    std::map<std::string, ArchiveMount> mounts;
};

// The file state, created on first use.
FileState& Files();

// Maps a game path ("pkfile\\name") to a path of this platform, matching each part
// case-insensitively where the exact name is missing. Empty when no such file exists.
std::string ResolveFolderPath(const std::string& gamePath);

}  // namespace kit
