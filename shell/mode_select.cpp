// The mode select: story or versus on held keys, the erase-data screen, the challenge, the
// results and the other-world key; versus mode then runs the connect screen.
#include <cstdint>

#include "game/game_state.h"
#include "kit/kit.h"
#include "shell/shell.h"

namespace {

constexpr int32_t FirstOtherWorldStage = 100;

void StartMenuMusic(const char* file) {
    StartMusicFile(file, PlayLoop);
    ChangeMusicVolume(200);
}

// Kept on purpose: docs/quirks.md#erase-undone
// The globals change only in memory; "save.bin" follows at the next save.
void RunEraseDataScreen(int picture) {
    WaitMilliseconds(300);
    if (ProcessMessage() == 0) {
        bool leave = false;
        do {
            BlitGraph(0, 0, picture, 0);
            Present();
            const int mask = GetPadInputMask(InputKeyboardAndPad1);
            // Kept on purpose: docs/quirks.md#erase-screen
            // Every held key acts in the same pass: Z with S runs both erases, Z's first.
            if (mask & InputX) leave = true;
            if (mask & InputZ) {
                StoryStage = 0;
                PlaySoundHandle(DamageSound, PlayWait, 1);
                StartMenuMusic("pkfile\\selecta.mp3");
                leave = true;
            }
            if (mask & InputS) {
                StoryStage = 0;
                ClearLevel = 0;
                BestChain = 0;
                BestAttack = 0;
                VersusWins = 0;
                for (int i = 0; i < 5; ++i) PlaySoundHandle(DamageSound, PlayWait, 1);
                StartMenuMusic("pkfile\\selecta.mp3");
                leave = true;
            }
        } while (!leave && ProcessMessage() == 0);
    }
    WaitMilliseconds(300);
}

}  // namespace

void RunModeSelect() {
    const int erasePicture = LoadImageToGraph("pkfile\\syoukyo.jpg", 0);
    const int menuPicture = LoadImageToGraph("pkfile\\selectmode.jpg", 0);
    StartMenuMusic(StoryStage < 100 ? "pkfile\\selecta.mp3" : "pkfile\\select.mp3");

    // Kept on purpose: docs/quirks.md#held-z-on-entry
    // Held keys, not edges; a Z still held on entry confirms the mode of the last visit at once.
    int mask = GetPadInputMask(InputKeyboardAndPad1);
    while (ProcessMessage() == 0 && !(mask & InputZ)) {
        if (mask & InputUp) IsStoryMode = 1;
        // Kept on purpose: docs/quirks.md#down-wins
        if (mask & InputDown) IsStoryMode = 0;
        if (mask & InputX) {
            RunEraseDataScreen(erasePicture);
            mask = 0;
        }
        // Kept on purpose: docs/quirks.md#challenge-key
        if ((mask & InputS) && ClearLevel > 0) {
            OpponentCharacter = HiddenBoss;
            PlaySoundHandle(JingleSound, PlayWait, 1);
            ChallengeMode = 1;
        }
        if (mask & InputA) RunResultsScreen();
        if ((mask & InputEscape) && StoryStage == StageHiddenBossBeaten) {
            StoryStage = FirstOtherWorldStage;
            StartMenuMusic("pkfile\\select.mp3");
        }
        BlitGraph(0, 0, menuPicture, 0);
        BlitGraph(50, IsStoryMode == 1 ? 170 : 320, MenuCursorPicture, 0);
        Present();
        mask = GetPadInputMask(InputKeyboardAndPad1);
    }

    if (IsStoryMode == 0) RunNetworkConnect();
    PlayOneShotFile("pkfile\\select.wav", PlayBackground);
    WaitMilliseconds(500);
}
