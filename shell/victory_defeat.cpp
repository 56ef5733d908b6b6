// The two checks that end a battle: the victory and the defeat screens, with the story's next
// stage or the versus continue prompt.
#include <cstdint>

#include "battle/battle.h"
#include "game/game_state.h"
#include "kit/kit.h"
#include "shell/shell.h"

namespace {

bool VersusWinCounted = false;
bool DefeatRecordSent = false;

const char* LevelUpPicture(int32_t stage) {
    switch (stage) {
        case 103:
            return "pkfile\\lvup0.jpg";
        case 107:
            return "pkfile\\lvup1.jpg";
        case 109:
            return "pkfile\\lvup2.jpg";
        default:
            return nullptr;
    }
}

const char* GameOverPicture(int32_t pick) {
    switch (pick) {
        case 0:
            return "pkfile\\gameover0.jpg";
        case 1:
            return "pkfile\\gameover1.jpg";
        case 2:
            return "pkfile\\gameover2.jpg";
        case 3:
            return "pkfile\\gameover3.jpg";
        default:
            return nullptr;
    }
}

// Kept on purpose: docs/quirks.md#versus-prompt-repeats
// Read once, without waiting: Z back to the title, X (winning over Z) ends the program; with
// neither the battle goes on and the same screen comes again next frame.
void AskVersusContinue() {
    DrawImageFile(180, 300, "pkfile\\tudukeru.jpg", 1);
    Present();
    int mask = GetPadInputMask(InputKeyboardAndPad1);
    if (mask & InputZ) FlowState = FlowContinue;
    if (mask & InputX) FlowState = FlowQuit;
}

// A defeat outside an exchange (top-out, discarded rows, time-outs, reactions) would otherwise
// never reach the peer: one record with this side's HP goes out when the defeat first shows.
void SendDefeatRecord() {
    const VersusRecord record{PlayerHp, PlayerGauge, 0, 0, SpecialState, 0};
    uint8_t bytes[VersusRecordBytes];
    EncodeVersusRecord(record, bytes);
    NetWorkSend(NetHandle, bytes, VersusRecordBytes);
}

}  // namespace

void ResetBattleEndChecks() {
    VersusWinCounted = false;
    DefeatRecordSent = false;
}

void CheckVictory() {
    if (OpponentHp > 0) return;
    DrawBattleScreen();
    DrawImageFile(180, 200, "pkfile\\clear.bmp", 1);
    Present();
    HaltMusic();
    WaitAnyInput();
    if (IsStoryMode == 1) {
        const int32_t stageBefore = StoryStage;
        StoryStage = SaturatingAdd(StoryStage, 1);
        FlowState = FlowNextBattle;
        // Kept on purpose: docs/quirks.md#challenge-wins
        if (const char* picture = LevelUpPicture(StoryStage)) {
            DrawImageFile(0, 0, picture, 0);
            Present();
            PlaySoundHandle(JingleSound, PlayBackground, 1);
            WaitAnyInput();
        }
        // A challenge moves the story on only from stage 10 to 11, the hidden boss's scene.
        if (ChallengeMode == 1 && StoryStage != 11) StoryStage = stageBefore;
    } else if (IsStoryMode == 0) {
        if (!VersusWinCounted) {
            VersusWins = SaturatingAdd(VersusWins, 1);
            VersusWinCounted = true;
        }
        AskVersusContinue();
    }
    WriteSaveFile();
}

void CheckDefeat() {
    if (PlayerHp > 0) return;
    WriteSaveFile();
    DrawBattleScreen();
    DrawImageFile(180, 200, "pkfile\\gameover.bmp", 1);
    Present();
    HaltMusic();
    if (IsStoryMode == 0 && !DefeatRecordSent) {
        SendDefeatRecord();
        DefeatRecordSent = true;
    }
    WaitAnyInput();
    if (IsStoryMode == 1) {
        FlowState = FlowToTitle;
        if (const char* picture = GameOverPicture(PickRandomNumber(3))) {
            DrawImageFile(0, 0, picture, 0);
        }
        Present();
        WaitAnyInput();
    } else if (IsStoryMode == 0) {
        AskVersusContinue();
    }
}
