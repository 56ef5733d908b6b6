/*
 * Shows the finished frame before wiping; the reverse order would lose it.
 */
#include "game/game_state.h"
#include "kit/kit.h"

void Present() {
    ShowBackScreen();
    WipeDrawTarget();
}
