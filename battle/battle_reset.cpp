// Puts every value of the battle back as it is at program start.
#include "battle/battle.h"
#include "game/game_state.h"
#include "story/story.h"

void ResetBattleGlobals() {
    ResetBoardGlobals();
    ResetFrameGlobals();
    ResetPlayerStatsGlobals();
    ResetChainGlobals();
    ResetExchangeGlobals();
    ResetScreenGlobals();
    ResetSetupGlobals();
    ResetOpponentStatsGlobals();
    SpecialState = SpecialNone;
    SpecialUses = 0;
}
