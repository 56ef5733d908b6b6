// Placeholders until the special moves land.
#include "battle/battle.h"

void UpdateSpecialMoves() { }
void UseGaugeDrainSpecial() { }
void UseMaxRatesSpecial() { }
void UseHalfHpSpecial() { }
void UseRowCurseSpecial() { }
void UseExtraDrainSpecial() { }
void PlacePresetBoard() { }
