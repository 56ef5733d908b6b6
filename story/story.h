// The story: opponent stats, the scene engine and its script, the lessons and the endings.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "game/game_state.h"

// ---- Opponent stats (the values are in game/game_state.h) ----
void ApplyOpponentStats();
void ResetOpponentStatsGlobals();  // called by ResetBattleGlobals

// ---- Scene script ----
// A scene is plain data: per stage its pages, each {PageNumber, {steps in order}, Skip}, e.g.
//   {3, {{0, {PageText{{{10, "..."}, {42, "..."}}}}, 0},
//        {1, {PageText{{{10, Chant}}}, PageWaitKey{}, PageCutIn{"pkfile\\x.jpg"}}, SkipToEnd}}}
// Files are named with their folder ("pkfile\\name"). A line said twice is one named constant
// used twice. The engine draws the bar picture, background, frame and figures of every pass.
//
// One line of text: drawn with PrintTextAt(10, Y, BlackColor, Text) in the standard font.
struct StoryLine {
    int32_t Y;
    const char* Text;
};

// The step kinds of a page, in the order they run. A page is a list of these.
struct PageText {  // the page's lines, in drawing order
    std::vector<StoryLine> Lines;
};
struct PageWaitKey {  // show what is drawn so far, clear the back screen, wait for a key
};
struct PagePicture {  // DrawImageFile(X, Y, File, Transparent)
    const char* File;
    int32_t X;
    int32_t Y;
    int32_t Transparent;
};
struct PageCutIn {  // the picture alone slides down over a black screen
    const char* File;
};
struct PageSound {  // PlayOneShotFile(File, PlayType)
    const char* File;
    int32_t PlayType;
};
struct PageMusicStart {  // StartMusicFile(File, PlayType), no volume change
    const char* File;
    int32_t PlayType;
};
struct PageMusicHalt {  // HaltMusic
};
// One frame of a picture sequence: the pictures drawn in order, how the frame is shown, the
// start-up sound played to its end (nullptr: none), and the wait after it.
struct SequencePicture {
    const char* File;
    int32_t X;
    int32_t Y;
    int32_t Transparent;
};
enum class FrameShow {
    Presented,  // ShowBackScreen, then WipeDrawTarget
    Copied,     // CopyBackScreenToWindow: the back screen keeps the frame
};
struct SequenceFrame {
    std::vector<SequencePicture> Pictures;
    FrameShow Show;
    const int32_t* Sound;  // e.g. &DamageSound; played with PlaySoundHandle(*Sound, PlayWait, 1)
    int32_t WaitMs;
};
struct PagePictureSequence {
    std::vector<SequenceFrame> Frames;
};
using StoryStep = std::variant<PageText, PageWaitKey, PagePicture, PageCutIn, PageSound,
                               PageMusicStart, PageMusicHalt, PagePictureSequence>;

// What a page adds to the page counter besides 1: 0, 1 (the next number is passed over) or
// SkipToEnd (the counter passes 19 and the scene's pages end).
constexpr int32_t SkipToEnd = 20;

struct StoryPage {
    int32_t PageNumber;  // 0 to 19: the page counter value at which the page plays
    std::vector<StoryStep> Steps;
    int32_t Skip;
};
// The pages of one stage, in ascending PageNumber.
struct StoryStageScript {
    int32_t Stage;
    std::vector<StoryPage> Pages;
};
// The script in three files: stages 0 to 11 and -1, 100 to 107, 108 to 114.
extern const std::vector<StoryStageScript> NormalRouteScript;
extern const std::vector<StoryStageScript> OtherWorldScriptFirstHalf;
extern const std::vector<StoryStageScript> OtherWorldScriptSecondHalf;
// The picture sequence of stage 0, page 4 (character 6's finishing pose).
extern const PagePictureSequence FinishingPoseSequence;
// Every stage of the script, in the order of the three files.
std::vector<const StoryStageScript*> StoryScriptStages();
// The pages of a stage, or nullptr when the stage has none.
const std::vector<StoryPage>* StoryScript(int32_t stage);
// Tests only: play this script instead of the built-in one (nullptr: the built-in one again).
void UseStoryScriptForTest(const std::vector<StoryStageScript>* script);

// ---- Lessons ----
extern const char* const LessonHeading;  // "【本日の教訓】"
extern const char* const LessonFace;     // the lesson screen's font face
extern const char* const GameFace;       // the face of every other text
struct Lesson {
    int32_t Stage;
    std::vector<StoryLine> Lines;  // the heading first, where there is one
};
extern const std::vector<Lesson> Lessons;
// The lines of a stage's lesson, or nullptr when the stage has none.
const std::vector<StoryLine>* LessonLines(int32_t stage);

// ---- Scenes, lessons and endings ----
void RunStoryScene();
void ShowLessonScreen();
void RunNormalEnding();
void RunTrueEnding();
// The story's reset hook (ResetGameGlobals calls it).
void ResetStoryGlobals();

// ---- Endings ----
enum class SlideKind { Hold, Pan };
struct EndingSlide {
    const char* Frame;  // drawn over the photo, green left out
    int32_t Photo;      // the photo number N of "endp" N ".jpg" / "endpi" N ".jpg"
    SlideKind Kind;
    int32_t FirstX;  // a hold draws once at FirstX (0)
    int32_t LastX;   // a pan draws at every x from FirstX to LastX
    int32_t WaitMs;  // after each drawing: the hold time, or 16 for a pan
};
extern const std::vector<EndingSlide> EndingSlides;
