// Placeholders until the story engine lands.
#include "story/story.h"
#include "shell/shell.h"

void RunStoryScene() { }
void ShowLessonScreen() { }
void RunNormalEnding() { }
void RunTrueEnding() { }
void ResetStoryGlobals() {}
