// Shared by the tests: scratch working folders beside the generated assets.
#pragma once

#include <string>

namespace support {

// Makes a new empty folder under the system's temporary folder, links `pkfile` in it to the
// generated assets, and makes it the working directory. Returns its path.
std::string EnterScratchDir();

// The bytes of a file, or empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace support
