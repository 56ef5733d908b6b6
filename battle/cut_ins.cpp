// Cut-in slides: a picture slides in from the right, or down out of the screen, over the
// battle screen redrawn beneath it.
#include "battle/battle.h"
#include "game/game_state.h"
#include "kit/kit.h"

namespace {

// The battle screen without the countdown, the falling piece and the special-move marks.
void DrawSlideBackground() {
    BlitGraph(0, 0, BattleBackground, 0);
    DrawBoardCells();
    DrawBattlePortraits();
    DrawBattleTotals();
    DigitSize = 32;
    DrawNumber(PlayerHp, 0, 100);
    DrawNumber(PlayerGauge, 0, 150);
    DrawNumber(OpponentHp, 500, 100);
    DrawNumber(OpponentGauge, 500, 150);
}

void DrawSlideFrame(int32_t x, int32_t y) {
    if (CutInOnly != 1) DrawSlideBackground();
    BlitGraph(x, y, CutInPicture, 0);
    Present();
    WaitMilliseconds(16);
}

}  // namespace

void SlideCutInFromRight(int32_t x, int32_t y) {
    for (int64_t at = 640; at >= x; at -= 10) DrawSlideFrame(static_cast<int32_t>(at), y);
    WaitMilliseconds(500);
}

void CutIn(const char* file, int32_t endX, int32_t y) {
    CutInPicture = LoadImageToGraph(file, 0);
    SlideCutInFromRight(endX, y);
}

void ShowSurvivalCutIn() {
    CutIn("pkfile\\rumokime.jpg");
    DrawImageFile(50, 300, "pkfile\\rumokime2.jpg", 0);
    Present();
    PlaySoundHandle(JingleSound, PlayBackground, 1);
    WaitMilliseconds(500);
    DrawImageFile(50, 300, "pkfile\\rumokime3.jpg", 0);
    Present();
    PlaySoundHandle(DamageSound, PlayBackground, 1);
    WaitMilliseconds(500);
}

void SlideCutInDown() {
    for (int32_t y = 0; y <= 480; y += 10) DrawSlideFrame(0, y);
}
