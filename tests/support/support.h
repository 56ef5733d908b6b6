// Shared by the tests: scratch working folders beside the generated assets.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace support {

// Makes a new empty folder under the system's temporary folder, links `pkfile` in it to the
// generated assets, and makes it the working directory. Returns its path. The folder is removed
// when the test program exits, unless PONTARA_KEEP_SCRATCH is set.
std::string EnterScratchDir();

// The bytes of a file, or empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);

// The whole numbers from `first` to `last`, both included.
std::vector<int32_t> Range(int32_t first, int32_t last);
// The pieces one after another.
std::vector<int32_t> Join(std::vector<std::vector<int32_t>> pieces);

// The values as 4-byte little-endian words (the save file's layout), built independently of the
// game's encoder.
std::string LittleEndian(const std::vector<int64_t>& values);

// The bytes in lower-case hex, two digits a byte.
std::string Hex(const std::string& bytes);

}  // namespace support
