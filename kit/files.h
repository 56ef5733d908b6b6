#pragma once

#include <string>

namespace kit {

struct FileState {
    bool archiveEnabled = false;
    std::string archiveSuffix = "dat";
};

// Maps a game path ("pkfile\\name") to a path of this platform, matching each part
// case-insensitively where the exact name is missing. Empty when no such file exists.
std::string ResolveFolderPath(const std::string& gamePath);

}  // namespace kit
