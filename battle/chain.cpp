// Chain resolution: runs of three or more clear pass by pass, the gauge pays for the attack
// blocks, cyan heals, and every pass doubles the multiplier.
#include <cmath>

#include "battle/battle.h"
#include "game/game_state.h"
#include "kit/kit.h"

// Resolves a landed piece. ResolveChain repeats RunPass until nothing clears, then shows the
// banner, exchanges damage and resets the chain's counters. Each pass marks lines, removes them,
// charges the gauge, books damage, heals, settles the board and doubles ChainMultiplier.
// PendingDamage and AttackTotal add up over the passes and are left for ExchangeDamage. A negative
// ChainCount marks a failed chain, whose attack turns against the player.
int8_t ClearMarks[8 * 16] = {};
double ChainMultiplier = 1.0;
int32_t ChainCount = 0;
int32_t IdlePasses = 0;
uint8_t HidePiece = 0;
int32_t PendingDamage = 0;
int32_t AttackTotal = 0;

namespace {

constexpr int32_t kDamageLimit = 999999;
constexpr double kAddLimit = 1000000.0;
// Each pass adds 1, so a failed chain stays negative for 98 passes, counting the one that failed.
constexpr int32_t kFailedChain = -99;

int8_t BoardAt(int32_t column, int32_t row) {
    return Board[column * BoardRows + row];
}

bool OnBoard(int32_t column, int32_t row) {
    return 0 <= column && column < BoardColumns && 0 <= row && row < BoardRows;
}

// One side of a pass: its sum and its cap flag.
struct Side {
    double Sum = 0.0;
    int32_t Cap = 0;
};

// Kept on purpose: docs/quirks.md#cap-rule
// Adds a type's value to a side; a value that would pass the limit raises the flag instead and
// lowers the multiplier for the rest of the resolution.
void AddCappedValue(int32_t count, int32_t rate, Side& side) {
    // Three blocks at rate 3 with a multiplier of 2 give 18.
    double value = count * static_cast<double>(rate) * ChainMultiplier;
    if (value + side.Cap > kDamageLimit) {
        ChainMultiplier -= 1.0;
        side.Cap = kDamageLimit;
    }
    // Worked out again because the multiplier may just have dropped. Once Cap is 999999, only a
    // value below 1 still fits into Sum, so the side's total stays at the limit.
    value = count * static_cast<double>(rate) * ChainMultiplier;
    if (side.Cap + value < kAddLimit) side.Sum += value;
}

struct AttackType {
    int8_t Block;
    int32_t Cost;
    // A pointer, so the table follows changes to the player's rates during a battle.
    const int32_t* Rate;
};

// The order decides who is paid first, since all four types draw on the same gauge.
const AttackType kAttackTypes[4] = {
    {BlockRed, 5, &RedBlockDamage},
    {BlockBlue, 15, &BlueBlockDamage},
    {BlockYellow, 10, &YellowBlockDamage},
    {BlockOrange, 20, &OrangeBlockDamage},
};

// Kept on purpose: docs/quirks.md#payment-rules
// Blue against opponent 0, and orange against 0 and 1 unless the peer is transformed, hit the
// player; only these exact ids do.
bool PaidAgainstSelf(int8_t block) {
    if (block == BlockBlue) return OpponentCharacter == 0;
    if (block == BlockOrange) {
        return (OpponentCharacter == 0 || OpponentCharacter == 1) &&
               OpponentSpecialState != SpecialTransformed;
    }
    return false;
}

// Casting a double outside the int32_t range is undefined behaviour in C++, so the limits and NaN
// are dealt with first.
int32_t TruncateToInt32(double value) {
    if (std::isnan(value) || value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}

void DrawFailedChain() {
    if (ChainCount < 0) DrawImageFile(150, 220, "pkfile\\callfalse.jpg", 0);
}

// One clearing pass; returns whether it removed a block.
bool RunPass() {
    for (int8_t& mark : ClearMarks) mark = 0;
    // Counted in advance and taken back at the first removed block, so only passes that clear
    // nothing remain counted.
    IdlePasses += 1;
    for (int32_t r = 0; r < BoardRows; ++r) {
        for (int32_t c = 0; c < BoardColumns; ++c) {
            if (BoardAt(c, r) != BlockEmpty) {
                // The whole board is marked before anything is removed. Removing at once would
                // break lines that share a block, such as a row crossing a column.
                ClearMarks[c * BoardRows + r] = static_cast<int8_t>(CellInLine(r, c));
            }
        }
    }

    int32_t counts[6] = {};
    bool removed = false;
    for (int32_t r = 0; r < BoardRows; ++r) {
        for (int32_t c = 0; c < BoardColumns; ++c) {
            const int32_t i = c * BoardRows + r;
            if (ClearMarks[i] == 0) continue;
            if (!removed) IdlePasses -= 1;
            removed = true;
            const int8_t block = Board[i];
            counts[block] += 1;
            if (block == BlockCyan) {
                // Added before the payment below, so cyan cleared in this pass helps to pay for
                // the other blocks.
                PlayerGauge = SaturatingAdd(PlayerGauge, PlayerCharacter == 7 ? 150 : 50);
            }
            Board[i] = BlockEmpty;
        }
    }

    Side self;
    Side attack;
    // Kept on purpose: docs/quirks.md#payment-rules
    for (const AttackType& type : kAttackTypes) {
        const int32_t n = counts[type.Block];
        // Four orange cost 80; with a gauge of 60 their damage goes to the player and the gauge
        // drops to 0. Every cleared type later in the table then fails as well, and the paying
        // loop finds nothing it can charge.
        if (n > 0 && PlayerGauge < static_cast<int64_t>(n) * type.Cost) {
            AddCappedValue(n, *type.Rate, self);
            ChainCount = kFailedChain;
            PlayerGauge = 0;
        }
    }
    for (const AttackType& type : kAttackTypes) {
        const int32_t n = counts[type.Block];
        const int64_t price = static_cast<int64_t>(n) * type.Cost;
        // Tested again because earlier types have spent gauge by now. With a gauge of 40, three
        // red take 15, and three yellow at 30 no longer fit into the remaining 25: they are
        // neither charged nor counted.
        if (n == 0 || PlayerGauge < price) continue;
        if (PaidAgainstSelf(type.Block)) {
            AddCappedValue(n, *type.Rate, self);
            ChainCount = kFailedChain;
        } else {
            AddCappedValue(n, *type.Rate, attack);
        }
        PlayerGauge = static_cast<int32_t>(PlayerGauge - price);
    }

    DrawBattleScreen();
    for (int32_t r = 0; r < BoardRows; ++r) {
        for (int32_t c = 0; c < BoardColumns; ++c) {
            if (ClearMarks[c * BoardRows + r] == 0) continue;
            DrawRectangle(BoardLeft + BoardCellSize * c, BoardTop + BoardCellSize * r,
                          BoardLeft + BoardCellSize * (c + 1), BoardTop + BoardCellSize * (r + 1),
                          BlackColor, 1);
        }
    }
    DrawFailedChain();
    Present();
    WaitMilliseconds(200);

    PendingDamage = SaturatingAdd(PendingDamage, static_cast<int64_t>(self.Cap + self.Sum));
    AttackTotal = SaturatingAdd(AttackTotal, static_cast<int64_t>(attack.Cap + attack.Sum));
    if (counts[BlockCyan] > 0) {
        // Uses the multiplier as the cap rule left it, before it doubles: three cyan at rate 14
        // and multiplier 2 heal 84. The clamp below trims the result.
        PlayerHp = TruncateToInt32(CyanBlockHeal * ChainMultiplier * counts[BlockCyan] + PlayerHp);
    }
    if (PlayerHp > PlayerMaxHp) PlayerHp = PlayerMaxHp;
    if (PendingDamage > kDamageLimit) PendingDamage = kDamageLimit;
    if (AttackTotal > kDamageLimit) AttackTotal = kDamageLimit;

    SettleBoard(false);
    ChainMultiplier *= 2.0;
    // Kept on purpose: docs/quirks.md#chain-records
    ChainCount += 1;
    if (ChainCount < 0) {
        // A failed chain sends nothing: the attack saved up so far becomes damage to the player.
        PendingDamage = SaturatingAdd(PendingDamage, AttackTotal);
        AttackTotal = 0;
    }

    PlaySoundHandle(BlockSound, PlayBackground, 1);
    // The piece's blocks are on the board by now; drawn separately as well, it would hang where it
    // landed while they settle.
    HidePiece = 1;
    WaitMilliseconds(300);
    DrawBattleScreen();
    DrawFailedChain();
    Present();
    return removed;
}

}  // namespace

int32_t CellInLine(int32_t row, int32_t column) {
    const int8_t type = BoardAt(column, row);
    constexpr int32_t kDirections[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    for (const auto& d : kDirections) {
        int32_t c = column;
        int32_t r = row;
        // Walks back to the start of the run, then counts forwards, so any block of the run gives
        // the same length. Columns 2 to 4 tested from column 3 start at 2 and count 3. Four
        // directions are enough because each is followed both ways.
        while (OnBoard(c - d[0], r - d[1]) && BoardAt(c - d[0], r - d[1]) == type) {
            c -= d[0];
            r -= d[1];
        }
        int32_t length = 0;
        while (OnBoard(c, r) && BoardAt(c, r) == type) {
            ++length;
            c += d[0];
            r += d[1];
        }
        if (length >= 3) return 1;
    }
    return 0;
}

void ShowChainBanner() {
    BlitGraph(0, 0, ChainPicture, 0);
    if (AttackTotal > 9999) BlitGraph(0, 0, BigChainPicture, 0);
    DigitSize = 60;
    // From 10 on the number has two digits, so it starts one digit width, 60 pixels, further left.
    DrawNumber(ChainCount - 1, ChainCount > 10 ? 120 : 180, 120);
    DigitSize = 40;
    DrawNumber(AttackTotal, 110, 280);
    PlaySoundHandle(ChainSound, PlayBackground, 1);
    Present();
    WaitMilliseconds(700);
    if (ChainCount > 4) WaitMilliseconds(700);
}

void ResolveChain() {
    for (;;) {
        const bool removed = RunPass();
        // While IdlePasses is 1, every pass brings another random row, even one that has cleared
        // blocks. A second pass without a clear makes it 2 and lets the loop end.
        if (PlayerCharacter == 10 && ChainCount > 4 && IdlePasses == 1) {
            DropRandomRow();
            continue;
        }
        if (!removed) break;
    }
    // Takes off the extra empty pass caused by a random row, so ChainCount is again one more than
    // the number of clearing passes.
    if (IdlePasses > 1) ChainCount -= 1;
    if (ChainCount > 2) {
        ShowChainBanner();
        // Kept on purpose: docs/quirks.md#chain-records
        if (IsStoryMode == 1 && IdlePasses < 2 && SpecialState != SpecialRatesMaxed &&
            SpecialState != SpecialHalfHp) {
            if (AttackTotal > BestAttack) BestAttack = AttackTotal;
            if (ChainCount > BestChain) BestChain = ChainCount;
        }
    }
    // Capped only after the last pass: gauge won from cyan may exceed the maximum during the chain
    // and pay for later passes.
    if (PlayerGauge > PlayerGaugeMax) PlayerGauge = PlayerGaugeMax;
    // Has to come before the resets below, while the chain's counters still hold their values.
    ExchangeDamage();
    ChainMultiplier = 1.0;
    ChainCount = 0;
    IdlePasses = 0;
    if (OpponentSpecialState == SpecialRowCurse) {
        // HidePiece is still 1, so the landed piece isn't drawn over the falling row. Lines this
        // row forms wait for the next resolution.
        DropRandomRow();
        OpponentSpecialState = 0;
    }
    HidePiece = 0;
    const int32_t r = PickRandomNumber(100);
    if (PlayerCharacter == 3 && (r == 0 || SpecialUses == 1)) PlacePresetBoard();
}

void ResetChainGlobals() {
    for (int8_t& mark : ClearMarks) mark = 0;
    ChainMultiplier = 1.0;
    ChainCount = 0;
    IdlePasses = 0;
    HidePiece = 0;
    PendingDamage = 0;
    AttackTotal = 0;
}
