// The board, the falling piece, its landing and the two operations that reshape the board.
#include <cstring>

#include "battle/battle.h"
#include "game/game_state.h"
#include "kit/kit.h"

// Moves the falling piece and reshapes the board, which is stored column by column. PieceFallStep
// lowers the piece or calls LandPiece, which writes its colours into Board, lets ResolveChain
// clear lines and then brings the next piece. Until that moment the piece exists only in these
// globals, so it never blocks itself. The row operations change one row and leave SettleBoard to
// close the gaps; ResolveChain calls DropRandomRow in turn.
int8_t PieceColors[3] = {1, 1, 1};
int32_t PieceColumn = 4;
int32_t PieceRow = 2;
int32_t PresetBoardNumber = 0;
int32_t BlockSound = -1;

namespace {

int8_t& Cell(int32_t column, int32_t row) {
    return Board[column * BoardRows + row];
}

int8_t RandomBlock() {
    return static_cast<int8_t>(PickRandomNumber(4) + 1);
}

void SpawnPiece() {
    PieceColumn = BoardColumns / 2;
    PieceRow = 2;
    DealPieceColors();
}

bool SpawnColumnTaken() {
    // These are the three cells a new piece covers, with its bottom block in row 2.
    return Cell(4, 2) != BlockEmpty || Cell(4, 1) != BlockEmpty || Cell(4, 0) != BlockEmpty;
}

void PresentBoard() {
    DrawBattleScreen();
    Present();
}

}  // namespace

void DealPieceColors() {
    if (PresetBoardNumber > 0) {
        PieceColors[0] = BlockRed;
        PieceColors[1] = BlockYellow;
        PieceColors[2] = BlockOrange;
        return;
    }
    for (int8_t& colour : PieceColors) colour = RandomBlock();
}

int32_t PieceBlockedAt(int32_t row, int32_t column) {
    // Tests the piece's three cells from the bottom up and stops at the top of the board. The
    // caller has to keep row and column in range.
    for (int32_t i = 0; i < 3 && row - i >= 0; ++i) {
        if (Cell(column, row - i) != BlockEmpty) return -1;
    }
    return 0;
}

void PieceFallStep() {
    // The floor test comes first, so PieceBlockedAt never gets a row below the board.
    if (PieceRow + 1 >= BoardRows || PieceBlockedAt(PieceRow + 1, PieceColumn) == -1) {
        LandPiece();
    } else {
        PieceRow += 1;
    }
}

// Rows are taken from the bottom up, so each block falls onto blocks that have already settled.
void SettleBoard(bool blockSound) {
    for (int32_t r = BoardRows - 2; r >= 0; --r) {
        for (int32_t c = 0; c < BoardColumns; ++c) {
            int8_t block = Cell(c, r);
            if (block == BlockEmpty) continue;
            int32_t k = r + 1;
            while (k < BoardRows && Cell(c, k) == BlockEmpty) ++k;
            // k ends on the first taken cell or the floor. A block in row 5 above a taken row 10
            // gives k = 10 and moves to row 9; with k - 1 == r it already rests.
            if (k - 1 == r) continue;
            Cell(c, k - 1) = block;
            Cell(c, r) = BlockEmpty;
            if (blockSound) PlaySoundHandle(BlockSound, PlayBackground, 1);
        }
    }
}

void LandPiece() {
    for (int32_t i = 0; i < 3; ++i) {
        if (PieceRow - i >= 0) Cell(PieceColumn, PieceRow - i) = PieceColors[i];
    }
    // Runs before the spawn test, so lines completed by this piece can still free the spawn cells.
    ResolveChain();
    SpawnPiece();
    // Kept on purpose: docs/quirks.md#top-out-once
    // After the penalty a column holds at most ten blocks, so it comes at most once.
    while (SpawnColumnTaken()) {
        for (int32_t c = 0; c < BoardColumns; ++c) {
            // Works as one block because a column's cells are contiguous single bytes; it empties
            // rows 10 to 15.
            std::memset(&Cell(c, 10), BlockEmpty, 6);
        }
        PlaySoundHandle(DamageSound, PlayWait, 1);
        // A fifth of the maximum, truncated: 1220 costs 244 HP.
        PlayerHp = SaturatingAdd(PlayerHp, -static_cast<int64_t>(PlayerMaxHp * 0.2));
        SettleBoard(true);
    }
    PresentBoard();
    FallTimer = 0;
    WaitMilliseconds(700);
}

// Kept on purpose: docs/quirks.md#random-row-overwrites
void DropRandomRow() {
    for (int32_t c = 0; c < BoardColumns; ++c) Cell(c, 0) = RandomBlock();
    PresentBoard();
    WaitMilliseconds(300);
    SettleBoard(false);
    PresentBoard();
    WaitMilliseconds(300);
}

// Kept on purpose: docs/quirks.md#discard-empty-row
void DiscardBottomRow() {
    if ((GetPadInputMask(InputKeyboardAndPad1) & InputA) == 0) return;
    for (int32_t c = 0; c < BoardColumns; ++c) Cell(c, BoardRows - 1) = BlockEmpty;
    PlaySoundHandle(DamageSound, PlayWait, 1);
    // Truncated towards zero: 1220 * -0.02 is -24.4, so 24 HP are lost.
    PlayerHp = SaturatingAdd(PlayerHp, static_cast<int64_t>(PlayerMaxHp * -0.02));
    SettleBoard(false);
    PlaySoundHandle(BlockSound, PlayBackground, 1);
}

void ResetBoardGlobals() {
    for (int8_t& cell : Board) cell = BlockEmpty;
    for (int8_t& colour : PieceColors) colour = BlockRed;
    PieceColumn = BoardColumns / 2;
    PieceRow = 2;
    PresetBoardNumber = 0;
    BlockSound = -1;
}
