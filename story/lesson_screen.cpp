// The lesson screen after the pages of every scene below stage 100: what to know about the
// coming opponent (at stage 11 the route's closing words), in the lesson face, with the player.
#include "game/game_state.h"
#include "kit/kit.h"
#include "story/story.h"

const char* const LessonFace = "HG創英角ｺﾞｼｯｸUB";
const char* const GameFace = "HG創英角ﾎﾟｯﾌﾟ体";

const std::vector<StoryLine>* LessonLines(int32_t stage) {
    for (const Lesson& lesson : Lessons) {
        if (lesson.Stage == stage) return &lesson.Lines;
    }
    return nullptr;
}

void ShowLessonScreen() {
    DrawImageFile(0, 0, "pkfile\\white.jpg", 0);
    SetStandardFontFace(LessonFace, DefaultCharSet);
    if (const std::vector<StoryLine>* lines = LessonLines(StoryStage)) {
        for (const StoryLine& line : *lines) PrintTextAt(10, line.Y, BlackColor, line.Text);
    }
    BlitGraph(300, 300, PlayerPortraits[0], 1);
    Present();
    // The game's face is back before the key wait: every later text uses it.
    SetStandardFontFace(GameFace, DefaultCharSet);
    WaitAnyInput();
}
