#include <SDL.h>

#include "kit/internal.h"
#include "kit/kit.h"

// SDL may rename main; the game's own entry is GameMain. The game finds its assets from wherever
// it is started.
int main(int, char**) {
    kit::EnterAssetFolder();
    return GameMain(nullptr, nullptr, nullptr, 0);
}
