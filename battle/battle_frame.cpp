// The battle's start, the keys of every frame with the pause menu, and the battle clocks.
#include "battle/battle.h"
#include "game/game_state.h"
#include "kit/kit.h"
#include "shell/shell.h"

// Runs a battle's start, its keys and its clocks over shared globals. StartBattle chooses the
// music and puts the fight's values at their start. HandlePlayerInput then turns each pad mask
// into piece moves and colour rotations, or opens the pause menu. UpdateBattleClocks adds the
// elapsed milliseconds to four timers, which drop the piece, fill the gauge and end timed
// specials. The pause menu hands its duration over in PausedMs, which the next clock update takes
// and zeroes. StartBattle has to come before the first clock update, because it stamps the
// LastFrameTime from which elapsed time is measured.
int32_t FallTimer = 0;
int32_t GaugeTimer = 0;
int32_t LastFrameTime = 0;
uint8_t MusicToggle = 0;
uint8_t SpecialUses = 0;

namespace {

// Time spent in the pause menu since the last clock update: the CPU's clock does not count it.
uint32_t PausedMs = 0;

void StartBattleMusic() {
    const int32_t s = StoryStage;
    const int32_t o = OpponentCharacter;
    const int32_t p = PlayerCharacter;
    // normalRules and otherWorld can't both hold. In a plain story at stage 112 or above neither
    // does, so only the rules on opponent 12, 14 or 100 can match there.
    const bool normalRules = s < 100 || ChallengeMode == 1 || IsStoryMode == 0;
    const bool otherWorld = 100 <= s && s <= 111 && IsStoryMode == 1 && ChallengeMode == 0;
    const bool peerOrChallenge = IsStoryMode == 0 || ChallengeMode == 1;
    const char* music = nullptr;
    // The rules run in this order and the last one that matches decides.
    auto rule = [&music](bool applies, const char* file) {
        if (applies) music = file;
    };
    rule(normalRules && o < 10 && o != 3, "pkfile\\two.mp3");
    rule(normalRules && o == 3, "pkfile\\oukaa.mp3");
    rule(normalRules && o == 10, "pkfile\\oukaka.mp3");
    rule(normalRules && o == 11, "pkfile\\two.mp3");
    rule(o == 12, "pkfile\\one.mp3");
    rule(o == 100, "pkfile\\two.mp3");
    rule(otherWorld && o < 10 && o != 3, "pkfile\\sentou.mp3");
    rule(otherWorld && o == 11, "pkfile\\sentou.mp3");
    rule(otherWorld && o == 3, "pkfile\\uraokuta.mp3");
    rule(otherWorld && o == 10, "pkfile\\urarafuta.mp3");
    rule(otherWorld && o == 12, "pkfile\\urabekku.mp3");
    rule(o == 14, "pkfile\\ouka0a.mp3");
    // These two come last so that the player's own theme beats the opponent's: in versus, player 3
    // against opponent 12 first gets one.mp3, then oukaa.mp3.
    rule(peerOrChallenge && p == 3, "pkfile\\oukaa.mp3");
    rule(peerOrChallenge && p == 10, "pkfile\\oukaka.mp3");
    if (music != nullptr) StartMusicFile(music, PlayLoop);
    ChangeMusicVolume(200);
}

// Rotates the colours one place up, the top one wrapping to the bottom: {1, 2, 3} becomes {3, 1,
// 2}. The occupied cells stay the same, so no collision test is needed.
void ColoursUp() {
    int8_t bottom = PieceColors[0];
    int8_t middle = PieceColors[1];
    int8_t top = PieceColors[2];
    PieceColors[0] = top;
    PieceColors[1] = bottom;
    PieceColors[2] = middle;
}

// The exact inverse of ColoursUp: {1, 2, 3} becomes {2, 3, 1}. The pause menu's Z key depends on
// the two cancelling out.
void ColoursDown() {
    int8_t bottom = PieceColors[0];
    int8_t middle = PieceColors[1];
    int8_t top = PieceColors[2];
    PieceColors[0] = middle;
    PieceColors[1] = top;
    PieceColors[2] = bottom;
}

// Returns whether the menu closes.
bool PauseSpecials() {
    // Needs a gauge of exactly 300. The state test keeps a second press from restarting the
    // 70-second deadline that RunTimeOuts counts on SpecialTimer.
    if (PlayerCharacter == 11 && PlayerGauge == 300 && SpecialState != SpecialDeadline) {
        SpecialState = SpecialDeadline;
        StartMusicFile("pkfile\\gekitei.mid", PlayBackground);
        ChangeMusicVolume(200);
        CutIn("pkfile\\mirukime.jpg", 0, 0);
        SpecialTimer = 0;
        ExchangeDamage();
        WaitMilliseconds(7000);
        return true;
    }
    if (PlayerCharacter == 10 && MusicToggle == 0) {
        // MusicToggle goes 0, 2, 1, 0. The 2 keeps the test for 1 further down from undoing the
        // switch in this same call; RunPauseMenu then turns it into 1, so the next use of S
        // switches back.
        MusicToggle = 2;
        StartMusicFile("pkfile\\borare.mp3", PlayLoop);
        ChangeMusicVolume(200);
        GaugeFillInterval = 20;
    }
    if (PlayerCharacter == 7 && SpecialUses == 0) {
        CutIn("pkfile\\tarukime.jpg", 0, 0);
        PlaySoundHandle(JingleSound, PlayWait, 1);
        PlayerMaxHp = 5000;
        PlayerHp = 5000;
        SpecialTimer = 0;
        // Marks the special as spent and also arms the 100-second limit for character 7 in
        // RunTimeOuts. The function still returns false here, so the menu stays open.
        SpecialUses = 1;
    }
    // Kept on purpose: docs/quirks.md#character-10-music-toggle
    if (MusicToggle == 1) {
        MusicToggle = 0;
        StartMusicFile("pkfile\\oukaka.mp3", PlayLoop);
        ChangeMusicVolume(200);
        GaugeFillInterval = 50;
        return true;
    }
    return false;
}

// The menu holds its frame until Z, X, S (for some characters), a knockout in versus mode or
// the window closing. Returns the last mask it read, or `input` when it read none.
int32_t RunPauseMenu(int32_t input) {
    const uint32_t opened = static_cast<uint32_t>(GetMillisecondCount(0));
    BlitGraph(0, 0, PausePicture, 0);
    Present();
    bool closed = false;
    while (!closed && ProcessMessage() == 0) {
        if (IsStoryMode == 0) {
            // The exchange with the peer goes on during a pause, so the player can be knocked out
            // while the menu is open; the HP test then closes it.
            ExchangeDamage();
            if (PlayerHp < 1) closed = true;
        }
        const int32_t m = GetPadInputMask(InputKeyboardAndPad1);
        input = m;
        if (m & InputX) {
            WriteSaveFile();
            FlowState = FlowToTitle;
            closed = true;
        }
        // Kept on purpose: docs/quirks.md#pause-menu
        if (m & InputZ) {
            // The same Z press still counts as a new edge when HandlePlayerInput gets the mask
            // back, and there it runs ColoursDown. The two rotations cancel, so closing the menu
            // with a fresh press leaves the piece as it was.
            ColoursUp();
            closed = true;
        }
        if ((m & InputS) && PauseSpecials()) closed = true;
        if (MusicToggle == 2) {
            MusicToggle = 1;
            closed = true;
        }
        // About one frame per pass, without presenting: the pause picture stays on the screen,
        // and a versus peer gets one record per frame rather than a flood.
        WaitMilliseconds(16);
    }
    // The subtraction is unsigned, so the duration stays right when the millisecond counter wraps
    // during the pause.
    PausedMs += static_cast<uint32_t>(GetMillisecondCount(0)) - opened;
    return input;
}

int32_t AddElapsed(int32_t clock, uint32_t elapsed) {
    return SaturatingAdd(clock, static_cast<int64_t>(elapsed));
}

void EndPresetMode() {
    // With the number back at 0, DealPieceColors deals random colours again, and with SpecialUses
    // at 0 ResolveChain no longer places a preset board after every landing.
    PresetBoardNumber = 0;
    PlayerGauge = 0;
    SpecialState = SpecialNone;
    SpecialUses = 0;
    const bool peerOrChallenge = ChallengeMode == 1 || IsStoryMode == 0;
    const char* music = nullptr;
    if (StoryStage == 112 && peerOrChallenge) music = "pkfile\\oukaa.mp3";
    // Kept on purpose: docs/quirks.md#music-rule
    if (ChallengeMode == 0 || IsStoryMode == 1) music = "pkfile\\urabekku1.mp3";
    if (StoryStage == 113 && peerOrChallenge) music = "pkfile\\ouka0a.mp3";
    if (music != nullptr) StartMusicFile(music, PlayLoop);
    ChangeMusicVolume(200);
    SpecialTimer = 0;
}

// Kept on purpose: docs/quirks.md#hp-above-maximum
void EndTransformation() {
    // Writes fixed values instead of restoring saved ones. PlayerHp is left alone; the next
    // clearing pass in RunPass caps it to the new maximum. SpecialUses stays 1.
    RedBlockDamage = 3;
    BlueBlockDamage = 100;
    YellowBlockDamage = 7;
    OrangeBlockDamage = 14;
    CyanBlockHeal = 14;
    FallInterval = 700;
    PlayerMaxHp = 1220;
    PlayerGaugeMax = 200;
    GaugeFillInterval = 110;
    LoadPortraitSet(PlayerPortraits, "peruto");
    SpecialState = SpecialNone;
    SpecialTimer = 0;
}

// All timed specials share SpecialTimer, so a limit counts from whichever event last zeroed it. A
// branch that zeroes it also keeps the tests after it from firing in the same call.
void RunTimeOuts() {
    if (SpecialState == SpecialPresetMode && SpecialTimer > 40000) EndPresetMode();
    // Kept on purpose: docs/quirks.md#deadline-knockouts
    if (SpecialState == SpecialDeadline && SpecialTimer > 70000) {
        PlayerHp = 0;
        SpecialTimer = 0;
    }
    if (SpecialUses == 1) {
        if (PlayerCharacter == 9 && SpecialTimer > 25000) {
            SpecialUses = 0;
            SpecialState = SpecialNone;
            SpecialTimer = 0;
        } else if (PlayerCharacter == 1 && SpecialTimer > 30000) {
            // Kept on purpose: docs/quirks.md#transformation-end-repeats
            EndTransformation();
        } else if (PlayerCharacter == 7 && SpecialTimer > 100000) {
            // Kept on purpose: docs/quirks.md#deadline-knockouts
            PlayerHp = 0;
            SpecialTimer = 0;
        }
    }
    // Kept on purpose: docs/quirks.md#character-0-time-up
    if (PlayerCharacter == 0 && SpecialTimer >= 300000) {
        // Needs no special in use: for character 0, 300 seconds since the last reset of
        // SpecialTimer are enough.
        CutIn("pkfile\\serukime.jpg", 250, 100);
        SpecialState = SpecialTimeUp;
        PlayerHp = -9999;
    }
    if (SpecialTimer > 400000) SpecialTimer = 0;
}

}  // namespace

void StartBattle() {
    BlockSound = LoadSoundFile("pkfile\\kako.wav", 3, -1);
    StartBattleMusic();
    PlayerHp = PlayerMaxHp;
    // Integer division: a maximum of 200 starts the gauge at 40.
    PlayerGauge = PlayerGaugeMax / 5;
    OpponentGauge = OpponentStartGauge;
    // Kept on purpose: docs/quirks.md#stale-opponent-values
    OpponentHp = OpponentMaxHp;
    SpecialTimer = 0;
    MusicToggle = 0;
    OpponentChainLevel = 0;
    PendingDamage = 0;
    SpecialState = SpecialNone;
    OpponentSpecialState = 0;
    AttackTotal = 0;
    GaugeDrainOut = 0;
    ChainCount = 0;
    SpecialUses = 0;
    OpponentSpecialSeen = 0;
    PresetBoardNumber = 0;
    // Kept on purpose: docs/quirks.md#clocks-carry-over
    LastFrameTime = GetMillisecondCount(0);
    PausedMs = 0;
    PieceColumn = BoardColumns / 2;
    PieceRow = 2;
    // Has to follow the reset of PresetBoardNumber, since a positive number would deal the fixed
    // preset colours.
    DealPieceColors();
    for (int8_t& cell : Board) cell = BlockEmpty;
}

void HandlePlayerInput() {
    int32_t input = GetPadInputMask(InputKeyboardAndPad1);
    // Down acts for as long as it is held, one row per frame, while the sideways moves need a new
    // press. It runs first, so when the piece lands here, Left or Right already moves the next
    // piece.
    if (input & InputDown) PieceFallStep();
    const int32_t edge = input & ~PreviousInput;
    // The edge of the board is tested first because PieceBlockedAt doesn't check its column.
    if ((edge & InputLeft) && PieceColumn > 0 && PieceBlockedAt(PieceRow, PieceColumn - 1) != -1) {
        PieceColumn -= 1;
    }
    if ((edge & InputRight) && PieceColumn < BoardColumns - 1 &&
        PieceBlockedAt(PieceRow, PieceColumn + 1) != -1) {
        PieceColumn += 1;
    }
    if (edge & InputEscape) input = RunPauseMenu(input);
    // The edges are worked out again because the menu may have replaced the mask; PreviousInput
    // still holds the last frame's keys at this point.
    if (input & ~PreviousInput & InputX) ColoursUp();
    const int32_t zEdge = input & ~PreviousInput & InputZ;
    PreviousInput = input;
    if (zEdge) ColoursDown();
}

void UpdateBattleClocks() {
    const int32_t now = GetMillisecondCount(0);
    // Unsigned arithmetic survives the counter's wrap: from 2147483647 to -2147483648 gives 1 ms.
    const uint32_t elapsed = static_cast<uint32_t>(now) - static_cast<uint32_t>(LastFrameTime);
    LastFrameTime = now;
    // Capped at elapsed so that the unsigned subtraction below can't wrap to a huge value. With
    // 5016 ms elapsed and 5000 of them paused, the CPU's clock gains 16 and the other three gain
    // 5016.
    const uint32_t paused = PausedMs < elapsed ? PausedMs : elapsed;
    PausedMs = 0;
    // Kept on purpose: docs/quirks.md#pause-menu
    CpuAttackTimer = AddElapsed(CpuAttackTimer, elapsed - paused);
    GaugeTimer = AddElapsed(GaugeTimer, elapsed);
    FallTimer = AddElapsed(FallTimer, elapsed);
    SpecialTimer = AddElapsed(SpecialTimer, elapsed);
    // Kept on purpose: docs/quirks.md#one-step-per-frame
    if (FallTimer > FallInterval) {
        PieceFallStep();
        FallTimer = 0;
    }
    // At most one point is added per frame, and the time beyond the interval is dropped, not
    // carried over.
    if (GaugeTimer > GaugeFillInterval) {
        PlayerGauge = SaturatingAdd(PlayerGauge, 1);
        GaugeTimer = 0;
    }
    if (PlayerGauge > PlayerGaugeMax) PlayerGauge = PlayerGaugeMax;
    RunTimeOuts();
}

void ResetFrameGlobals() {
    FallTimer = 0;
    GaugeTimer = 0;
    SpecialTimer = 0;
    CpuAttackTimer = 0;
    LastFrameTime = 0;
    PreviousInput = 0;
    MusicToggle = 0;
    PausedMs = 0;
}
