#include "support/support.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace support {

std::string EnterScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pontara-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    if (!made) return {};
    std::filesystem::path dir = made;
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

}  // namespace support
