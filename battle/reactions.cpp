// The reactions to the peer's special state, shown on this side every battle frame: cut-ins,
// HP lost, the opponent's portraits changed. In story mode the peer's state stays 0 and nothing
// here runs.
#include <cstdint>

#include "battle/battle.h"
#include "game/game_state.h"
#include "kit/kit.h"

// Each test sees the values that the tests before it in the same call have left. A state that no
// test names (a hostile or broken peer's) shows nothing.
void ReactToOpponentSpecial() {
    // Kept on purpose: docs/quirks.md#knockout-no-effect
    // Honest records never get here: the peer's transformation is always seen first, and only a
    // state of 0 clears that mark.
    if (OpponentSpecialState == SpecialKnockout && OpponentSpecialSeen == 0) {
        OpponentSpecialSeen = 1;
        CutIn("pkfile\\vekuamakime.jpg");
        PlayerHp = 0;
    }
    if (OpponentSpecialState == SpecialRatesMaxed && OpponentSpecialSeen == 0) {
        CutIn("pkfile\\zuberikime.jpg");
        OpponentSpecialSeen = 1;
    }
    if (OpponentSpecialState == SpecialPresetMode && OpponentSpecialSeen == 0) {
        CutIn("pkfile\\okutakime.jpg");
        OpponentSpecialSeen = 1;
    }
    if (OpponentSpecialState == SpecialHalfHp && OpponentSpecialSeen == 0) {
        CutIn("pkfile\\bolkakime.jpg");
        SlideCutInDown();
        OpponentSpecialSeen = 1;
    }
    // Kept on purpose: docs/quirks.md#extra-drain-repeats
    if (OpponentSpecialState == SpecialExtraDrain && OpponentSpecialSeen == 0) {
        CutIn("pkfile\\rafutakime.jpg");
        CutIn("pkfile\\rafutakime2.jpg");
        PlayerHp = SaturatingAdd(PlayerHp, -2000);
    }
    if (OpponentSpecialState == SpecialGaugeDrain) {
        CutIn("pkfile\\dorbkime.jpg");
        // Cleared, so that the same record is not counted on the next frame.
        OpponentSpecialState = SpecialNone;
        OpponentSpecialSeen = SaturatingAdd(OpponentSpecialSeen, 1);
    }
    if (OpponentSpecialState == SpecialSurvived && OpponentSpecialSeen == 0) {
        ShowSurvivalCutIn();
        PlayerHp = 0;
        OpponentSpecialSeen = 1;
    }
    if (OpponentSpecialState == SpecialTransformed && OpponentSpecialSeen == 0) {
        CutIn("pkfile\\bakkasu.jpg");
        LoadPortraitSet(OpponentPortraits, "bakkasu");
        OpponentSpecialSeen = 1;
    }
    if (OpponentSpecialState == SpecialNone && OpponentSpecialSeen == 1 && OpponentCharacter == 1) {
        LoadPortraitSet(OpponentPortraits, "peruto");
    }
    // Kept on purpose: docs/quirks.md#character-0-time-up
    if (OpponentSpecialState == SpecialTimeUp) {
        CutIn("pkfile\\serukime.jpg", 250, 100);
    }
    if (OpponentSpecialState == SpecialDamageCancel && OpponentSpecialSeen == 0) {
        CutIn("pkfile\\kesikime.jpg");
        OpponentSpecialSeen = 1;
    }
    // Against character 5 the mark counts the peer's drains for the battle and is never cleared.
    if (OpponentSpecialState == SpecialNone && OpponentSpecialSeen == 1 && OpponentCharacter != 5) {
        OpponentSpecialSeen = 0;
    }
}
