// "save.bin": five little-endian int32 (VersusWins, StoryStage, ClearLevel, BestChain,
// BestAttack), 20 bytes, no header.
#include <cstddef>
#include <cstdint>

#include "game/game_state.h"
#include "kit/kit.h"
#include "shell/shell.h"

namespace {

constexpr const char* kSaveName = "save.bin";
constexpr int kFieldCount = 5;
constexpr std::size_t kSaveBytes = 4 * kFieldCount;

int32_t* const kFields[kFieldCount] = {&VersusWins, &StoryStage, &ClearLevel, &BestChain,
                                       &BestAttack};

}  // namespace

// Anything at "save.bin" that is not a file (a FIFO, a device, a folder) is no save.
void ReadSaveFile() {
    unsigned char bytes[kSaveBytes];
    const int read = ReadSmallFile(kSaveName, bytes, static_cast<int>(kSaveBytes));
    if (read < 0) {
        for (int32_t* field : kFields) *field = 0;
        OpponentCharacter = 0;
        return;
    }
    const std::size_t got = static_cast<std::size_t>(read);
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
// Written beside the old file (beside a symbolic link's target) and renamed over it, so that a
// failed write never leaves a short save behind; a save.bin that cannot be written, or is not a
// file, keeps what it is. Failures are silent.
void WriteSaveFile() {
    unsigned char bytes[kSaveBytes];
    for (int i = 0; i < kFieldCount; ++i) {
        uint32_t value = static_cast<uint32_t>(*kFields[i]);
        for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<unsigned char>(value >> (8 * b));
    }
    ReplaceSmallFile(kSaveName, bytes, static_cast<int>(kSaveBytes));
}
