// Placeholders until the opponent stats land.
#include "story/story.h"

int32_t OpponentMaxHp{};
int32_t OpponentStartGauge{};
void ApplyOpponentStats() { }
