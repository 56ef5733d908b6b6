// "save.bin": five little-endian int32 (VersusWins, StoryStage, ClearLevel, BestChain,
// BestAttack), 20 bytes, no header.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "game/game_state.h"
#include "shell/shell.h"

namespace {

constexpr const char* kSaveName = "save.bin";
constexpr const char* kTempName = "save.bin.tmp";
constexpr int kFieldCount = 5;
constexpr std::size_t kSaveBytes = 4 * kFieldCount;

int32_t* const kFields[kFieldCount] = {&VersusWins, &StoryStage, &ClearLevel, &BestChain,
                                       &BestAttack};

// A save.bin that exists but cannot be written keeps its content, as does an unwritable folder.
bool SaveFileWritable() {
    std::error_code ec;
    if (!std::filesystem::exists(kSaveName, ec)) return !ec;
    std::FILE* probe = std::fopen(kSaveName, "r+b");
    if (!probe) return false;
    std::fclose(probe);
    return true;
}

}  // namespace

void ReadSaveFile() {
    std::FILE* file = std::fopen(kSaveName, "rb");
    if (!file) {
        for (int32_t* field : kFields) *field = 0;
        OpponentCharacter = 0;
        return;
    }
    unsigned char bytes[kSaveBytes];
    std::size_t got = std::fread(bytes, 1, kSaveBytes, file);
    std::fclose(file);
    // Kept on purpose: docs/quirks.md#short-save-file
    // A field is taken only when the file holds all four of its bytes; values are used unchanged.
    for (int i = 0; i < kFieldCount; ++i) {
        std::size_t at = static_cast<std::size_t>(4 * i);
        if (got < at + 4) break;
        uint32_t value =
            static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
            static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
        *kFields[i] = static_cast<int32_t>(value);
    }
}

// Kept on purpose: docs/quirks.md#unwritable-folder
// Written beside the old file and renamed over it, so that a failed write never leaves a short
// save behind; failures are silent.
void WriteSaveFile() {
    if (!SaveFileWritable()) return;
    unsigned char bytes[kSaveBytes];
    for (int i = 0; i < kFieldCount; ++i) {
        uint32_t value = static_cast<uint32_t>(*kFields[i]);
        for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<unsigned char>(value >> (8 * b));
    }
    std::FILE* file = std::fopen(kTempName, "wb");
    if (!file) return;
    bool ok = std::fwrite(bytes, 1, kSaveBytes, file) == kSaveBytes;
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(kTempName, kSaveName) != 0) std::remove(kTempName);
}
