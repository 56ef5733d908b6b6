// The results: best chain, best attack, story progress as a percentage, versus wins.
#include <cstdint>

#include "battle/battle.h"
#include "game/game_state.h"
#include "kit/kit.h"
#include "shell/shell.h"

namespace {

struct Progress {
    bool Shown;
    int64_t Value;
    int32_t X;
    int8_t DigitSize;
};

// Kept on purpose: docs/quirks.md#results-percentages, #odd-clear-level
// A ClearLevel outside 0..2 (only a hand-made save holds one) has no row: nothing is drawn.
Progress StoryProgress(int32_t clearLevel, int32_t stage) {
    const int64_t s = stage;
    switch (clearLevel) {
        case ClearNone:
            if (s >= 100) return {false, 0, 0, 48};
            return {true, s * 100 / 15, s >= 2 ? 160 : 210, 48};
        case ClearNormalEnding:
            if (s < 100) return {true, 87, 160, 48};
            return {true, s - 14, 160, 48};
        case ClearTrueEnding:
            return {true, 100, 160, 32};
        default:
            return {false, 0, 0, 48};
    }
}

int32_t ClampToInt32(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

void RunResultsScreen() {
    DrawImageFile(0, 0, "pkfile\\seiseki.jpg", 0);
    DigitSize = 48;
    DrawNumber(BestChain, 210, 100);
    DrawNumber(BestAttack, 290, 200);
    const Progress progress = StoryProgress(ClearLevel, StoryStage);
    if (progress.Shown) {
        DigitSize = progress.DigitSize;
        DrawNumber(ClampToInt32(progress.Value), progress.X, 300);
    }
    DigitSize = 48;
    DrawNumber(VersusWins, VersusWins < 10 ? 300 : 250, 400);
    Present();
    WaitAnyInput();
    WaitMilliseconds(300);
}
