#include <SDL.h>

#include "kit/kit.h"

// SDL may rename main; the game's own entry is GameMain.
int main(int, char**) {
    return GameMain(nullptr, nullptr, nullptr, 0);
}
