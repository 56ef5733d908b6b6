// The preset boards: character 3's preset mode after a landing, character 11's boards while S is
// held in the deadline mode.
#include <cstdint>

#include "battle/battle.h"
#include "game/game_state.h"
#include "kit/kit.h"

namespace {

// Rows 11 to 15 of each board, column 0 first: R red, Y yellow, O orange, '.' empty. Every
// other cell is empty.
constexpr int kFirstPresetRow = 11;
constexpr const char* kPresetBoards[3][5] = {
    {"........", "........", "........", "..Y.O...", "YYOOYY.."},
    {"........", "O.......", "Y.......", "OYYO....", "OYOY...."},
    {"OOY.....", "OOY.....", "YYR.....", "OOY.....", "OOY.R..."},
};

constexpr const char* kDeadlinePictures[3] = {"pkfile\\mirukime2.JPG", "pkfile\\mirukime3.JPG",
                                              "pkfile\\mirukime4.JPG"};
constexpr const char* kPresetModePictures[3] = {"pkfile\\okutakime3.JPG", "pkfile\\okutakime4.JPG",
                                                "pkfile\\okutakime5.JPG"};

int8_t BlockOf(char letter) {
    switch (letter) {
        case 'R':
            return BlockRed;
        case 'Y':
            return BlockYellow;
        case 'O':
            return BlockOrange;
        default:
            return BlockEmpty;
    }
}

void WritePresetBoard(int32_t number) {
    for (int row = 0; row < 5; ++row) {
        const char* cells = kPresetBoards[number][row];
        for (int c = 0; c < BoardColumns; ++c) {
            Board[c * BoardRows + kFirstPresetRow + row] = BlockOf(cells[c]);
        }
    }
}

void StartPresetMode() {
    SpecialUses = 1;
    CutIn("pkfile\\okutakime.jpg");
    PlaySoundHandle(JingleSound, PlayWait, 1);
    StartMusicFile("pkfile\\kssbgm.mp3", PlayBackground);
    ChangeMusicVolume(200);
    SpecialTimer = 0;
    // This record still carries the previous state; the peer learns of the mode with the next.
    ExchangeDamage();
    SpecialState = SpecialPresetMode;
}

}  // namespace

// Kept on purpose: docs/quirks.md#deadline-boards
void PlacePresetBoard() {
    PieceColumn = BoardColumns / 2;
    PieceRow = 2;
    if (SpecialState != SpecialDeadline && SpecialState != SpecialPresetMode) StartPresetMode();
    for (int8_t& cell : Board) cell = BlockEmpty;
    int32_t r = PickRandomNumber(2);
    if (r < 0 || r > 2) r = 0;
    WritePresetBoard(r);
    if (SpecialState == SpecialDeadline) {
        DrawImageFile(0, 0, kDeadlinePictures[r], 0);
        Present();
        PlaySoundHandle(JingleSound, PlayWait, 1);
    }
    if (SpecialState == SpecialPresetMode) {
        PlayerGauge = 999;
        DrawImageFile(0, 0, kPresetModePictures[r], 0);
        Present();
        PlaySoundHandle(JingleSound, PlayWait, 1);
        PresetBoardNumber = r + 1;
    }
    if (SpecialState == SpecialPresetMode || PresetBoardNumber > 0) {
        PieceColors[0] = BlockRed;
        PieceColors[1] = BlockYellow;
        PieceColors[2] = BlockOrange;
    }
    DrawBattleScreen();
    Present();
    WaitMilliseconds(100);
}
