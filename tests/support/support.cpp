/*
 * Gives tests a private working folder and small helpers for reading, writing and building the
 * bytes they compare. Each folder entered joins a process-wide list, which one exit handler walks
 * to clean up. The byte helpers keep no state and carry binary data in std::string, so zero bytes
 * are ordinary content.
 */
#include "support/support.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace support {

namespace {

std::vector<std::filesystem::path>& ScratchDirs() {
    static std::vector<std::filesystem::path> dirs;
    return dirs;
}

// The scratch folders go when the test program exits (ctest runs each test in a program of its
// own); the `pkfile` link is removed, never what it points to.
void RemoveScratchDirs() {
    // Being set is enough: even an empty value keeps the folders.
    const bool keep = std::getenv("PONTARA_KEEP_SCRATCH") != nullptr;
    std::error_code ec;
    // Steps out of the scratch folder first, so the working directory is not one being deleted.
    std::filesystem::current_path(std::filesystem::temp_directory_path(ec), ec);
    for (const auto& dir : ScratchDirs()) {
        if (keep) {
            std::fprintf(stderr, "scratch folder kept: %s\n", dir.c_str());
        } else {
            std::filesystem::remove_all(dir, ec);
        }
    }
}

}  // namespace

std::string EnterScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pontara-test-XXXXXX").string();
    // mkdtemp overwrites the X's in place, hence the mutable buffer.
    char* made = mkdtemp(pattern.data());
    if (!made) return {};
    std::filesystem::path dir = made;
    // Calling ScratchDirs() before atexit matters: exit work runs in reverse order, so the list is
    // destroyed only after the handler has used it.
    if (ScratchDirs().empty()) std::atexit(RemoveScratchDirs);
    ScratchDirs().push_back(dir);
    std::error_code ec;
    std::filesystem::create_directory_symlink(PONTARA_ASSET_DIR, dir / "pkfile", ec);
    std::filesystem::current_path(dir, ec);
    return dir.string();
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::vector<int32_t> Range(int32_t first, int32_t last) {
    std::vector<int32_t> out;
    for (int32_t i = first; i <= last; ++i) out.push_back(i);
    return out;
}

std::vector<int32_t> Join(std::vector<std::vector<int32_t>> pieces) {
    std::vector<int32_t> out;
    for (const auto& p : pieces) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::string LittleEndian(const std::vector<int64_t>& values) {
    std::string bytes;
    for (int64_t v : values) {
        // Keeps the low 32 bits: -1 gives ff ff ff ff, and 258 gives 02 01 00 00.
        const auto u = static_cast<uint32_t>(v);
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>((u >> (8 * b)) & 0xFF));
    }
    return bytes;
}

std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    // Unsigned, so bytes from 0x80 up cannot give a negative index; 0xAF gives "af".
    for (unsigned char c : bytes) {
        hex.push_back(digits[c >> 4]);
        hex.push_back(digits[c & 15]);
    }
    return hex;
}

}  // namespace support
