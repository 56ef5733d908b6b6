// Every story opponent's HP, shown gauge and CPU strength, with the story's two overrides.
#include <optional>

#include "game/game_state.h"
#include "story/story.h"

namespace {

// One full set of opponent values; Write copies all five together, so an override leaves nothing
// behind from the row before it.
struct OpponentStats {
    int32_t MaxHp, StartGauge, AttackPower, AttackThreshold, TimerStart;
};

// Ids 0 to 14 have a row; any other id, 100 included, gives nullopt, and the caller then leaves
// the globals as they were.
std::optional<OpponentStats> OpponentStatsRow(int32_t id) {
    switch (id) {
        case 0:
            return OpponentStats{840, 160, 8, 250000, 0};
        case 1:
            return OpponentStats{920, 100, 5, 230000, 0};
        case 2:
            return OpponentStats{5800, 280, 11, 170000, 0};
        case 3:
            return OpponentStats{5300, 999, 18, 100000, 0};
        case 4:
            return OpponentStats{3300, 450, 12, 120000, 0};
        case 5:
            return OpponentStats{3800, 350, 12, 130000, 0};
        case 6:
            return OpponentStats{1200, 100, 7, 280000, 0};
        case 7:
            return OpponentStats{2200, 200, 11, 180000, 0};
        case 8:
            return OpponentStats{2700, 200, 12, 140000, 0};
        case 9:
            // The one row with a non-zero timer: each time it is applied, CpuAttackTimer goes back
            // to 5000.
            return OpponentStats{2600, 240, 11, 150000, 5000};
        case 10:
            return OpponentStats{1800, 700, 16, 80000, 0};
        case 11:
            return OpponentStats{4500, 300, 10, 110000, 0};
        case 12:
            return OpponentStats{99999, 0, 0, 9999999, 0};
        case 13:
            return OpponentStats{999999, 999, 3, 170000, 0};
        case 14:
            return OpponentStats{999999, 999, 6200, 1000000, 0};
        default:
            return std::nullopt;
    }
}

void Write(const OpponentStats& row) {
    OpponentMaxHp = row.MaxHp;
    OpponentStartGauge = row.StartGauge;
    CpuAttackPower = row.AttackPower;
    CpuAttackThreshold = row.AttackThreshold;
    CpuAttackTimer = row.TimerStart;
}

}  // namespace

// Later writes win, so the order matters: the opponent's row, then stage 105, then challenge mode.
// RunStoryScene calls this before its versus return, so versus battles get the row too.
void ApplyOpponentStats() {
    if (auto row = OpponentStatsRow(OpponentCharacter)) Write(*row);
    // Replaces the row whoever the opponent is; for id 2, HP 5800 and gauge 280 stay, while power
    // drops from 11 to 2.
    if (IsStoryMode == 1 && StoryStage == 105) Write(OpponentStats{5800, 280, 2, 100000, 0});
    // Kept on purpose: docs/quirks.md#challenge-hp-off-screen
    if (IsStoryMode == 1 && ChallengeMode == 1) Write(OpponentStats{3333333, 0, 0, 9999999, 0});
}

// These values last until a row or override is written; the three CPU globals are not touched
// here.
void ResetOpponentStatsGlobals() {
    OpponentMaxHp = 1000;
    OpponentStartGauge = 100;
}
