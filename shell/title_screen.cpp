// The title: music by stage, a key, the stamp flash once the true ending was seen, the fade.
#include <cstdint>

#include "game/game_state.h"
#include "kit/kit.h"
#include "shell/shell.h"

namespace {

void FillBlack() {
    DrawRectangle(0, 0, 641, 481, BlackColor, 1);
}

}  // namespace

void RunTitleScreen() {
    const int title = LoadImageToGraph("pkfile\\opening.jpg", 0);
    const int stamp = LoadImageToGraph("pkfile\\opening2.bmp", 0);
    StartMusicFile(StoryStage < 100 ? "pkfile\\openinga.mp3" : "pkfile\\opening.mp3", PlayLoop);
    ChangeMusicVolume(200);
    BlitGraph(0, 0, title, 0);
    Present();
    WaitAnyInput();

    if (ClearLevel == ClearTrueEnding) {
        PlayOneShotFile("pkfile\\gamestart.wav", PlayBackground);
        // Kept on purpose: docs/quirks.md#title-fade
        // The stamp never passes opacity 45; the black box on every third step makes it flicker.
        for (int k = 0; k <= 45; k += 5) {
            ChooseBlend(0, 0);
            BlitGraph(0, 0, title, 0);
            ChooseBlend(1, k);
            WaitMilliseconds(60);
            BlitGraph(410, 350, stamp, 1);
            if (k % 3 == 0) FillBlack();
            Present();
        }
    }
    // Kept on purpose: docs/quirks.md#odd-clear-level
    if (ClearLevel < ClearTrueEnding) PlayOneShotFile("pkfile\\select.wav", PlayBackground);

    // Kept on purpose: docs/quirks.md#title-fade
    // Each frame redraws the title opaque first, so the box never builds up; the last frame
    // stops at 190 and the black frame below follows.
    for (int k = 0; k <= 190; k += 10) {
        ChooseBlend(0, 0);
        BlitGraph(0, 0, title, 0);
        ChooseBlend(1, k);
        WaitMilliseconds(60);
        FillBlack();
        Present();
    }
    WipeDrawTarget();
    Present();
    ChooseBlend(0, 0);
}
