// The story: opponent stats, the scene engine and its script, the lessons and the endings.
#pragma once

#include <cstdint>

// ---- Opponent stats ----
extern int32_t OpponentMaxHp;
extern int32_t OpponentStartGauge;
void ApplyOpponentStats();

// ---- Scenes, lessons and endings ----
void RunStoryScene();
void ShowLessonScreen();
void RunNormalEnding();
void RunTrueEnding();
