// The battle screen: board, piece, portraits by HP band, numbers and special-move marks.
#include <initializer_list>

#include "battle/battle.h"
#include "game/game_state.h"
#include "kit/kit.h"

namespace {

// Draws the battle screen from the shared battle state, with later parts painted over earlier
// ones, and leaves presenting to the caller. DrawNumber takes its size from the global DigitSize,
// so whoever draws numbers has to set it first. HpBand turns each side's HP into the index of one
// of three portraits. Empty cells go through DrawCell too, which ignores values outside red to
// cyan.
void DrawCell(int32_t column, int32_t row, int8_t block) {
    if (block < BlockRed || block > BlockCyan) return;
    const int32_t* rgb = BlockColors[block - 1];
    DrawRectangle(BoardLeft + BoardCellSize * column, BoardTop + BoardCellSize * row,
                  BoardLeft + BoardCellSize * (column + 1), BoardTop + BoardCellSize * (row + 1),
                  MakeColorValue(rgb[0], rgb[1], rgb[2]), 1);
}

void DrawMarks(int32_t x, std::initializer_list<int32_t> ys) {
    for (int32_t y : ys) BlitGraph(x, y, SpecialIcon, 1);
}

void DrawPlayerMarks() {
    const int32_t p = PlayerCharacter;
    if ((p == 1 || p == 3 || p == 6 || p == 8) && SpecialUses == 1) DrawMarks(0, {415});
    if (p == 5) {
        // One mark for each use left: three at 0 uses, two at 1, one at 2 and none from 3 on.
        if (SpecialUses == 0) DrawMarks(0, {430, 415, 400});
        if (SpecialUses == 1) DrawMarks(0, {415, 400});
        if (SpecialUses == 2) DrawMarks(0, {400});
    }
}

void DrawOpponentMarks() {
    const int32_t o = OpponentCharacter;
    if ((o == 3 || o == 6 || o == 8) && OpponentSpecialSeen == 1) DrawMarks(480, {415});
    if (o == 5) {
        if (OpponentSpecialSeen == 0) DrawMarks(480, {430, 415, 400});
        if (OpponentSpecialSeen == 1) DrawMarks(480, {415, 400});
        if (OpponentSpecialSeen == 2) DrawMarks(480, {400});
    }
}

}  // namespace

// Compares in doubles, so multiplying by ten can't overflow. With a maximum of 1000, 601 gives
// band 0, 600 and 301 give 1, and 300 or less gives 2.
int32_t HpBand(int32_t hp, int32_t maxHp) {
    const double h = hp;
    const double m = maxHp;
    if (10.0 * h > 6.0 * m) return 0;
    if (10.0 * h > 3.0 * m) return 1;
    return 2;
}

// Kept on purpose: docs/quirks.md#negative-numbers-hidden
void DrawNumber(int32_t value, int32_t x, int32_t y) {
    if (value < 0) return;
    // Ten digits are enough for the largest int32_t, 2147483647. The do loop makes a value of 0
    // draw one digit.
    int32_t digits[10];
    int32_t n = 0;
    do {
        digits[n++] = value % 10;
        value /= 10;
    } while (value > 0);
    // digits[0] is the last digit, drawn furthest right.
    for (int32_t i = 0; i < n; ++i) {
        // For 305 at x = 100 and size 32, the 5 goes to 164, the 0 to 132 and the 3 to 100.
        const int32_t left = x + (n - 1 - i) * DigitSize;
        BlitGraphStretched(left, y, left + DigitSize, y + DigitSize, DigitPictures[digits[i]], 1);
    }
}

void DrawBoardCells() {
    for (int32_t r = 0; r < BoardRows; ++r) {
        for (int32_t c = 0; c < BoardColumns; ++c) DrawCell(c, r, Board[c * BoardRows + r]);
    }
}

// Kept on purpose: docs/quirks.md#stale-opponent-values
void DrawBattlePortraits() {
    BlitGraphMirrored(0, 230, PlayerPortraits[HpBand(PlayerHp, PlayerMaxHp)], 1);
    BlitGraph(480, 230, OpponentPortraits[HpBand(OpponentHp, OpponentMaxHp)], 1);
}

void DrawBattleTotals() {
    DigitSize = 24;
    DrawNumber(PendingDamage, 300, 1);
    DrawNumber(OpponentChainLevel, 500, 1);
    DrawNumber(AttackTotal, 310, 445);
    // ChainCount also counts the pass that clears nothing, so the number shown is one lower.
    if (ChainCount > 1) DrawNumber(ChainCount - 1, 500, 445);
}

void DrawBattleScreen() {
    BlitGraph(0, 0, BattleBackground, 0);
    DigitSize = 32;
    // Whole seconds left: at 12500 ms this shows 40 - 12 = 28. The 40 and 30 match the limits in
    // RunTimeOuts.
    if (SpecialState == SpecialPresetMode) DrawNumber(40 - SpecialTimer / 1000, 300, 100);
    if (SpecialState == SpecialTransformed) DrawNumber(30 - SpecialTimer / 1000, 300, 100);
    DrawNumber(PlayerHp, 0, 100);
    DrawBoardCells();
    if (HidePiece != 1) {
        for (int32_t i = 0; i < 3; ++i) DrawCell(PieceColumn, PieceRow - i, PieceColors[i]);
    }
    DrawBattlePortraits();
    DrawBattleTotals();
    // DrawBattleTotals leaves DigitSize at 24, so it has to be set again here.
    DigitSize = 32;
    DrawNumber(PlayerGauge, 0, 150);
    // Kept on purpose: docs/quirks.md#challenge-hp-off-screen
    DrawNumber(OpponentHp, 500, 100);
    DrawNumber(OpponentGauge, 500, 150);
    DrawPlayerMarks();
    DrawOpponentMarks();
}

void ResetScreenGlobals() {
    DigitSize = 32;
    for (int32_t& h : PlayerPortraits) h = -1;
    for (int32_t& h : OpponentPortraits) h = -1;
}
