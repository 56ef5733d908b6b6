// The archive reader: a folder packed into one ZIP file, read through PhysicsFS.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "kit/files.h"

namespace kit {

// Opens the member that the parts of a game path name ({"pkfile", "kako.wav"}) in the archive of
// the first part (the folder), mounting that archive on first use. Each part is matched without
// regard to case. nullptr when there is no usable archive or no such member. The caller owns the
// RWops, which reads straight from the archive (music streams from it).
SDL_RWops* OpenFromArchive(FileState& files, const std::vector<std::string>& parts);

// Unmounts every archive that no open reader still uses.
void UnmountArchives(FileState& files);

}  // namespace kit
