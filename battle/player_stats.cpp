// Every character's damage rates, fall speed, HP and gauge.
#include <optional>

#include "battle/battle.h"
#include "game/game_state.h"

namespace {

// Holds one row of nine values per character and copies the chosen row into the globals that the
// battle reads. ApplyPlayerStats picks the row by PlayerCharacter, except that character 1 gets
// one of three rows by story stage and clear level. Rows are filled by position, so a change in
// the order of the fields changes the meaning of every row.
struct PlayerStats {
    int32_t Red, Blue, Yellow, Orange, Heal, Fall, MaxHp, GaugeMax, GaugeFill;
};

constexpr PlayerStats kPeruto1{1, 6, 5, 8, 12, 700, 920, 100, 130};
constexpr PlayerStats kPeruto2{3, 11, 7, 14, 14, 700, 1220, 200, 110};
// Differs from kPeruto2 only in the blue rate, 100 instead of 11.
constexpr PlayerStats kPeruto3{3, 100, 7, 14, 14, 700, 1220, 200, 110};

// Character 1 has three rows chosen by progress and is not listed here.
std::optional<PlayerStats> PlayerStatsRow(int32_t id) {
    switch (id) {
        case 0:
            return PlayerStats{1, 6, 4, 9, 10, 1000, 840, 160, 150};
        case 2:
            return PlayerStats{3, 18, 15, 19, 10, 400, 5800, 280, 120};
        case 3:
            return PlayerStats{5, 18, 17, 23, 7, 300, 5300, 999, 60};
        case 4:
            return PlayerStats{7, 20, 13, 25, 14, 500, 3300, 450, 70};
        case 5:
            return PlayerStats{4, 12, 8, 13, 8, 400, 3800, 350, 90};
        case 6:
            return PlayerStats{2, 14, 5, 16, 12, 900, 1200, 100, 180};
        case 7:
            return PlayerStats{2, 13, 7, 14, 38, 700, 2200, 200, 80};
        case 8:
            return PlayerStats{3, 13, 7, 15, 12, 600, 2700, 240, 100};
        case 9:
            return PlayerStats{4, 11, 7, 20, 13, 400, 2600, 240, 90};
        case 10:
            return PlayerStats{4, 22, 16, 24, 12, 300, 1800, 700, 50};
        case 11:
            return PlayerStats{3, 13, 8, 15, 15, 700, 4500, 300, 80};
        case 12:
            return PlayerStats{2, 7, 6, 8, 18, 300, 9999, 300, 100};
        case 13:
            return PlayerStats{200, 700, 600, 800, 1800, 300, 999999, 999, 100};
        case 100:
            return PlayerStats{5, 7, 6, 8, 9, 2000, 1000, 200, 280};
        default:
            return std::nullopt;
    }
}

// Sets the maxima but not PlayerHp or PlayerGauge, which keep their values even when they lie
// above the new limits.
void Write(const PlayerStats& row) {
    RedBlockDamage = row.Red;
    BlueBlockDamage = row.Blue;
    YellowBlockDamage = row.Yellow;
    OrangeBlockDamage = row.Orange;
    CyanBlockHeal = row.Heal;
    FallInterval = row.Fall;
    PlayerMaxHp = row.MaxHp;
    PlayerGaugeMax = row.GaugeMax;
    GaugeFillInterval = row.GaugeFill;
}

}  // namespace

void ApplyPlayerStats() {
    if (PlayerCharacter == 1) {
        // Kept on purpose: docs/quirks.md#odd-clear-level
        // Each condition that holds writes its row; the last one written stays.
        if (StoryStage > 102 || ClearLevel == ClearTrueEnding) Write(kPeruto2);
        // Must follow the kPeruto2 test, because stage 110 passes both and has to end with this
        // row. Stage 104 with a lower clear level stops at kPeruto2.
        if (StoryStage > 106 || ClearLevel == ClearTrueEnding) Write(kPeruto3);
        // Needs both a low stage and a low clear level, so it cannot overwrite a row written
        // above.
        if (StoryStage < 103 && ClearLevel < ClearTrueEnding) Write(kPeruto1);
        return;
    }
    // An id without a row leaves all nine globals as they were.
    if (auto row = PlayerStatsRow(PlayerCharacter)) Write(*row);
}

void ResetPlayerStatsGlobals() {
    Write(PlayerStats{10, 10, 10, 10, 10, 500, 120, 0, 0});
}
