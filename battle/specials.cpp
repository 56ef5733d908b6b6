// The special moves started by holding S in a battle frame, then the reactions to the peer's.
#include <cstdint>

#include "battle/battle.h"
#include "game/game_state.h"
#include "kit/kit.h"
#include "shell/shell.h"

namespace {

// UpdateSpecialMoves first runs the player's own move while S is held, then the reactions to the
// peer's state. A move plays its pictures and sounds in place, rewrites the shared rates, HP or
// gauge, and sets SpecialState, which the next versus record carries to the peer. Since a held key
// passes the test on frame after frame, repeats are limited by SpecialUses, by a full gauge or by
// the change of SpecialState.
void Transform() {
    CutIn("pkfile\\bakkasu.jpg");
    RedBlockDamage = 22;
    BlueBlockDamage = 66;
    YellowBlockDamage = 33;
    OrangeBlockDamage = 111;
    CyanBlockHeal = 11;
    FallInterval = 666;
    PlayerMaxHp = 7777;
    PlayerHp = 7777;
    PlayerGaugeMax = 888;
    GaugeFillInterval = 22;
    LoadPortraitSet(PlayerPortraits, "bakkasu");
    SpecialUses = 1;
    SpecialTimer = 0;
    SpecialState = SpecialTransformed;
}

void Knockout() {
    CutIn("pkfile\\vekukime.jpg");
    PlaySoundHandle(JingleSound, PlayBackground, 1);
    WaitMilliseconds(500);
    // Replaces SpecialTransformed, so the test in RunSpecialKey fails from now on and the move
    // does not repeat while S stays down. OpponentHp is not touched here; the peer acts on the
    // state in the record.
    SpecialState = SpecialKnockout;
}

void CancelDamage() {
    CutIn("pkfile\\kesikime.jpg");
    PlaySoundHandle(JingleSound, PlayBackground, 1);
    WaitMilliseconds(500);
    // Emptying the gauge is what stops a repeat, since this move does not count its uses. The
    // pending damage is dropped, not sent back.
    PlayerGauge = 0;
    PendingDamage = 0;
    SpecialState = SpecialDamageCancel;
}

struct Panel {
    int X;
    int Y;
    const char* File;
};

constexpr Panel kBuildUpPanels[4] = {
    {120, 100, "pkfile\\zuberikime3.bmp"},
    {350, 100, "pkfile\\zuberikime4.bmp"},
    {120, 300, "pkfile\\zuberikime5.bmp"},
    {350, 300, "pkfile\\zuberikime6.bmp"},
};
// The last frame: a backdrop beneath, and panels 4 and 5 change places.
constexpr Panel kLastPanels[5] = {
    {50, 80, "pkfile\\zuberikime7.bmp"},   {120, 100, "pkfile\\zuberikime3.bmp"},
    {120, 300, "pkfile\\zuberikime4.bmp"}, {350, 100, "pkfile\\zuberikime5.bmp"},
    {350, 300, "pkfile\\zuberikime6.bmp"},
};

// Draws the whole frame anew, backdrop first and then the panels in array order, so later ones lie
// on top. The count must not exceed the length of the array.
void DrawPanelFrame(const Panel* panels, int count) {
    DrawImageFile(0, 0, "pkfile\\zuberikime2.jpg", 0);
    for (int i = 0; i < count; ++i) DrawImageFile(panels[i].X, panels[i].Y, panels[i].File, 1);
    Present();
}

// Kept on purpose: docs/quirks.md#peer-specials-in-story
void RunSpecialKey() {
    if (!(GetPadInputMask(InputKeyboardAndPad1) & InputS)) return;
    // Kept on purpose: docs/quirks.md#deadline-boards
    if (SpecialState == SpecialDeadline) PlacePresetBoard();
    // Kept on purpose: docs/quirks.md#character-5-drain-set
    if (PlayerCharacter == 5 && SpecialUses < 3) UseGaugeDrainSpecial();
    // The waiting damage must be greater than HP: with HP 1200, 1201 allows the move and 1200 does
    // not.
    if (PlayerCharacter == 6 && SpecialUses == 0 && PendingDamage > PlayerHp) UseMaxRatesSpecial();
    if (PlayerCharacter == 8 && SpecialUses == 0 && PlayerHp <= 1000) UseHalfHpSpecial();
    // Uses are not tested here; UseRowCurseSpecial itself returns when SpecialUses is 1.
    if (PlayerCharacter == 9) UseRowCurseSpecial();
    if (PlayerCharacter == 10 && SpecialUses == 0 && OpponentCharacter == 2) UseExtraDrainSpecial();
    if (PlayerCharacter == 1 && SpecialUses == 0) {
        if (StoryStage > 108 || ClearLevel == ClearTrueEnding) Transform();
    }
    if (PlayerCharacter == 100 && PlayerGauge == PlayerGaugeMax) {
        CancelDamage();
        return;  // a cancel is never followed by the knockout in the same frame
    }
    // Reads the values that Transform may have just set, so in that frame the gauge would have to
    // equal the new maximum of 888.
    if (SpecialState == SpecialTransformed && PlayerGauge == PlayerGaugeMax &&
        OpponentCharacter == 9) {
        Knockout();
    }
}

}  // namespace

void UpdateSpecialMoves() {
    RunSpecialKey();
    ReactToOpponentSpecial();
}

void UseGaugeDrainSpecial() {
    // Lets the uses 1 to 3 through and stops the fourth, the same limit as in RunSpecialKey.
    if (SpecialUses > 2) return;
    SpecialUses = static_cast<uint8_t>(SpecialUses + 1);
    SpecialState = SpecialGaugeDrain;
    CutIn("pkfile\\dorbkime.jpg");
    PlaySoundHandle(JingleSound, PlayWait, 1);
    // Kept on purpose: docs/quirks.md#character-5-drain-set
    // Set, not added: uses between two exchanges drain only once.
    GaugeDrainOut = 999;
}

void UseMaxRatesSpecial() {
    CutIn("pkfile\\zubekime.jpg");
    CutIn("pkfile\\zuberikime2.jpg");
    // Each round shows one panel more, from the first alone up to all four.
    for (int k = 1; k <= 4; ++k) {
        DrawPanelFrame(kBuildUpPanels, k);
        PlaySoundHandle(DamageSound, PlayWait, 1);
        WaitMilliseconds(300);
    }
    DrawPanelFrame(kLastPanels, 5);
    PlaySoundHandle(JingleSound, PlayWait, 1);
    WaitMilliseconds(300);
    // PlayerHp, PlayerMaxHp and PendingDamage are left alone, so the hit that allowed the move
    // still waits for the next exchange.
    RedBlockDamage = 99;
    BlueBlockDamage = 99;
    YellowBlockDamage = 99;
    OrangeBlockDamage = 99;
    CyanBlockHeal = 99;
    FallInterval = 900;
    PlayerGaugeMax = 999;
    PlayerGauge = 999;
    GaugeFillInterval = 20;
    SpecialState = SpecialRatesMaxed;
    SpecialUses = 1;
}

void UseHalfHpSpecial() {
    SpecialState = SpecialHalfHp;
    CutIn("pkfile\\bolkakime.jpg");
    WaitMilliseconds(300);
    // Slides the picture that CutIn has just loaded into CutInPicture, so it must come after that
    // call.
    SlideCutInDown();
    PlaySoundHandle(JingleSound, PlayWait, 1);
    // Whole-number division rounds down: 999 leaves 499.
    PlayerHp = PlayerHp / 2;
    SpecialUses = 1;
    RedBlockDamage = 12;
    BlueBlockDamage = 52;
    YellowBlockDamage = 28;
    OrangeBlockDamage = 60;
    CyanBlockHeal = 48;
    PlayerGaugeMax = 960;
    GaugeFillInterval = 25;
}

void UseRowCurseSpecial() {
    if (SpecialUses == 1) return;
    SpecialState = SpecialRowCurse;
    // The board is stored column by column, so the last row of column c is the last cell of its
    // stretch. With 16 rows, column 2 gives index 2 * 16 + 15 = 47.
    for (int32_t c = 0; c < BoardColumns; ++c) Board[c * BoardRows + BoardRows - 1] = BlockEmpty;
    PlaySoundHandle(PageTurnSound, PlayWait, 1);
    // Kept on purpose: docs/quirks.md#character-9-negative-gauge
    // No floor: the gauge may go below 0 and refills from there.
    PlayerGauge = SaturatingAdd(PlayerGauge, -8);
    // Runs after the row is emptied, when the blocks above it have a gap beneath them.
    SettleBoard(false);
    PlaySoundHandle(BlockSound, PlayWait, 1);
    SpecialUses = 1;
    SpecialTimer = 0;
}

void UseExtraDrainSpecial() {
    SpecialState = SpecialExtraDrain;
    SpecialUses = 1;
    CutIn("pkfile\\rafutakime.jpg");
    PlaySoundHandle(JingleSound, PlayWait, 1);
    CutIn("pkfile\\rafutakime2.jpg");
    // Added to any drain still waiting for the exchange, unlike the fixed amount of the gauge
    // drain.
    GaugeDrainOut = SaturatingAdd(GaugeDrainOut, 300);
}

void ResetSpecialGlobals() {
    ResetVersusLinkGlobals();
}
