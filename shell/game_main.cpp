// The program's entry: kit settings, the start-up assets and the three loops on FlowState.
#include <cstdint>
#include <initializer_list>

#include "battle/battle.h"
#include "game/game_state.h"
#include "kit/kit.h"
#include "shell/shell.h"
#include "story/story.h"

int32_t ClientNetHandle = 0;

// Kept on purpose: docs/quirks.md#black-before-start
// Runs before the kit starts, so black is the kit's "not started" colour value, 0.
void InitBlackColor() {
    BlackColor = MakeColorValue(0, 0, 0);
}

namespace {

// The constant exists for its initializer, whose comma expression calls InitBlackColor during
// static initialization, before GameMain runs.
[[maybe_unused]] const bool kBlackColorSet = (InitBlackColor(), true);

int32_t LoadStartupSound(const char* file) {
    return LoadSoundFile(file, 3, -1);
}
int32_t LoadStartupPicture(const char* file) {
    return LoadImageToGraph(file, 0);
}

// Kept on purpose: docs/quirks.md#lost-peer-win
// Only the battle's own connection ends a versus battle as a run-away; any other lost
// connection (a stray one, or one left from an earlier battle) is closed quietly.
void CheckLostPeer() {
    int32_t dropped = TakeDroppedConnection();
    if (dropped == -1) return;
    if (IsStoryMode != 0 || dropped != NetHandle) {
        if (dropped != NetHandle) CloseConnection(dropped);
        return;
    }
    // Kept on purpose: docs/quirks.md#connections-left-open
    CloseConnection(ClientNetHandle);
    DrawImageFile(0, 0, "pkfile\\nigeta.jpg", 0);
    Present();
    VersusWins = SaturatingAdd(VersusWins, 1);
    FlowState = FlowNetworkFailed;
    WriteSaveFile();
    WaitAnyInput();
}

// Each enclosing loop asks again, so leaving all three relies on ProcessMessage still returning
// nonzero at the next call.
bool Running() {
    return ProcessMessage() == 0;
}

void RunBattleFrames() {
    while (Running() && FlowState == FlowInBattle) RunBattleFrame();
}

}  // namespace

void LoadStartupAssets() {
    PageTurnSound = LoadStartupSound("pkfile\\mekuri.wav");
    DamageSound = LoadStartupSound("pkfile\\damage.wav");
    CounterSound = LoadStartupSound("pkfile\\power15.wav");
    CounterPicture = LoadStartupPicture("pkfile\\css.bmp");
    ChainPicture = LoadStartupPicture("pkfile\\sandabado.jpg");
    BigChainPicture = LoadStartupPicture("pkfile\\sandabado2.jpg");
    ChainSound = LoadStartupSound("pkfile\\sandabado.wav");
    MenuCursorPicture = LoadStartupPicture("pkfile\\yajirusi.bmp");
    CutInPicture = LoadStartupPicture("pkfile\\dorbkime.jpg");
    PausePicture = LoadStartupPicture("pkfile\\poozu.jpg");
    SpecialIcon = LoadStartupPicture("pkfile\\hissatu.bmp");
    JingleSound = LoadStartupSound("pkfile\\Kyupirn.wav");
    LoadSplitImageToGraphs("pkfile\\Num.bmp", 10, 10, 1, 120, 120, DigitPictures, 0);
    BattleBackground = LoadStartupPicture("pkfile\\kurapon.jpg");
}

void RunBattleFrame() {
    DiscardBottomRow();
    UpdateSpecialMoves();
    UpdateOpponent();
    HandlePlayerInput();
    UpdateBattleClocks();
    DrawBattleScreen();
    Present();
    EndBattleFrame();
}

void EndBattleFrame() {
    // Kept on purpose: docs/quirks.md#exact-zero-hp
    // A player knocked out at exactly 0 does not also win this frame; below 0 does.
    if (PlayerHp != 0) CheckVictory();
    CheckLostPeer();
    CheckDefeat();
}

int GameMain(void*, void*, char*, int) {
    ChangeWindowMode(1);
    SetScreenMode(640, 480, 16, 60);
    SetWindowCaption("ぽんたら☆きゅるる");
    EnableLogOutput(0);
    if (InitializeLibrary() == -1) return -1;
    SelectRenderTarget(BackScreen);
    SetStandardFontStyle(3);
    SetStandardFontFace("HG創英角ﾎﾟｯﾌﾟ体", DefaultCharSet);
    SetStandardFontSize(32);
    SetStandardFontWeight(1);
    EnableArchiveReading(1);
    SetArchiveFileSuffix("dat");
    SetRunWhenInactive(1);
    LoadStartupAssets();

    while (Running() && FlowState > FlowQuit) {
        ChallengeMode = 0;
        // Kept on purpose: docs/quirks.md#erase-undone
        ReadSaveFile();
        RunTitleScreen();
        FlowState = FlowNextBattle;
        // Cleared before RunModeSelect, because choosing the challenge there sets it to 12.
        OpponentCharacter = 0;
        RunModeSelect();
        // Plain story at stage 111 still goes in and gets character 1; at 112 the call is skipped
        // and PlayerCharacter keeps its value.
        if (StoryStage < 112 || ChallengeMode == 1 || IsStoryMode == 0) RunCharacterSelect();
        while (Running() && FlowState == FlowNextBattle) {
            // Set before the preparation, so a FlowState changed during it survives and
            // RunBattleFrames then runs no frame.
            FlowState = FlowInBattle;
            PrepareNextBattle();
            ApplyPlayerStats();
            StartBattle();
            ResetBattleEndChecks();
            RunBattleFrames();
        }
    }
    // Kept on purpose: docs/quirks.md#connections-left-open
    CloseConnection(ClientNetHandle);
    HaltMusic();
    ShutdownLibrary();
    return 0;
}

void ResetGameGlobals() {
    FlowState = FlowNextBattle;
    IsStoryMode = 1;
    ChallengeMode = 0;
    NetHandle = -1;
    ClientNetHandle = 0;
    PlayerCharacter = 0;
    OpponentCharacter = 0;
    InitBlackColor();
    VersusWins = 0;
    StoryStage = 0;
    ClearLevel = 0;
    BestChain = 0;
    BestAttack = 0;
    // The handles are overwritten, not unloaded, so LoadStartupAssets must run again before they
    // are used.
    for (int32_t* handle :
         {&PageTurnSound, &DamageSound, &CounterSound, &CounterPicture, &ChainPicture,
          &BigChainPicture, &ChainSound, &MenuCursorPicture, &CutInPicture, &PausePicture,
          &SpecialIcon, &JingleSound, &BattleBackground}) {
        *handle = -1;
    }
    for (int32_t& digit : DigitPictures) digit = -1;
    ResetBattleEndChecks();
    ResetBattleGlobals();
    ResetSpecialGlobals();
    ResetStoryGlobals();
}
