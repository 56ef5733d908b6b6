// The story scene engine: the page loop of a stage's scene, what every pass draws beneath the
// page (bar picture, background, speech frame, both figures), the steps of the pages, and what
// comes after the pages (the lesson, the endings, the hidden route's picture, the final choice).
#include <cstddef>
#include <variant>

#include "battle/battle.h"
#include "game/game_state.h"
#include "kit/kit.h"
#include "shell/shell.h"
#include "story/story.h"

namespace {

constexpr int32_t PageCount = 20;  // the page counter runs from 0 to 19
constexpr int32_t LastPage = PageCount - 1;

const std::vector<StoryStageScript>* ScriptForTest = nullptr;

// A picture drawn by file name or, for the loaded portraits, by handle, at (x, y) with its
// transparent colour left out. One row covers the stages and page counters from first to last.
struct FigureRow {
    int32_t FirstStage;
    int32_t LastStage;
    int32_t FirstPage;
    int32_t LastPage;
    const char* File;       // drawn with DrawImageFile when set
    const int32_t* Handle;  // otherwise drawn with BlitGraph
    int32_t X;
    int32_t Y;
};

constexpr const char* Peruto0 = "pkfile\\peruto0.bmp";
constexpr const char* Miruda0 = "pkfile\\miruda0.bmp";
constexpr const char* Okuta0 = "pkfile\\okuta0.bmp";
constexpr const char* Rumobekku0 = "pkfile\\rumobekku0.bmp";
constexpr const char* Rumobekku20 = "pkfile\\rumobekku20.bmp";
constexpr const char* Rumobekku30 = "pkfile\\rumobekku30.bmp";

// The first row that covers (stage, page counter) is drawn; no row, no figure.
const FigureRow LeftFigures[] = {
    {0, 0, 0, LastPage, "pkfile\\dorube0.bmp", nullptr, 0, 280},
    {1, 5, 0, LastPage, nullptr, &PlayerPortraits[0], 0, 280},
    {7, 7, 0, LastPage, nullptr, &PlayerPortraits[0], 0, 280},
    {6, 6, 0, LastPage, "pkfile\\pirune.bmp", nullptr, 0, 280},
    {8, 8, 0, LastPage, "pkfile\\buramu.bmp", nullptr, 0, 280},
    {9, 9, 0, LastPage, "pkfile\\bolka0.bmp", nullptr, 0, 280},
    {10, 10, 0, LastPage, Rumobekku0, nullptr, 0, 280},
    {-1, -1, 0, LastPage, Okuta0, nullptr, 0, 280},
    {100, 110, 0, LastPage, Peruto0, nullptr, 0, 280},
    {111, 111, 0, 7, Peruto0, nullptr, 0, 280},
    {111, 111, 11, LastPage, Peruto0, nullptr, 0, 280},
    {112, 112, 0, 7, Peruto0, nullptr, 0, 280},
    {112, 112, 8, LastPage, Miruda0, nullptr, 0, 280},
    {113, 114, 0, LastPage, Peruto0, nullptr, 0, 280},
};

const FigureRow RightFigures[] = {
    {-1, 12, 0, LastPage, nullptr, &OpponentPortraits[0], 400, 280},
    {100, 109, 0, LastPage, Miruda0, nullptr, 400, 280},
    {110, 110, 0, 7, "pkfile\\kesijo.bmp", nullptr, 400, 283},
    {110, 110, 8, LastPage, Okuta0, nullptr, 400, 280},
    {111, 111, 0, 10, Miruda0, nullptr, 400, 280},
    {111, 111, 11, LastPage, Rumobekku0, nullptr, 400, 280},
    {112, 112, 0, 1, Rumobekku0, nullptr, 400, 280},
    {112, 112, 2, LastPage, Rumobekku20, nullptr, 400, 280},
    {113, 113, 0, 5, Miruda0, nullptr, 400, 280},
    {113, 113, 6, 7, Rumobekku20, nullptr, 400, 280},
    {113, 113, 8, 8, Rumobekku30, nullptr, 400, 280},
    {114, 114, 0, 13, Miruda0, nullptr, 400, 280},
    {114, 114, 14, 17, "pkfile\\zanta0.bmp", nullptr, 400, 280},
    {114, 114, 18, 18, Miruda0, nullptr, 400, 280},
    {114, 114, 19, 19, "pkfile\\zanta0.bmp", nullptr, 400, 280},
};

// The backgrounds of the other-world stages and of the final stages, opaque at (0, 0).
struct BackgroundRow {
    int32_t FirstStage;
    int32_t LastStage;
    int32_t FirstPage;
    int32_t LastPage;
    const char* File;
};
const BackgroundRow Backgrounds[] = {
    {100, 100, 0, LastPage, "pkfile\\mezame.jpg"},
    {109, 109, 0, LastPage, "pkfile\\mezame.jpg"},
    {101, 101, 0, LastPage, "pkfile\\miti.jpg"},
    {107, 107, 0, LastPage, "pkfile\\miti.jpg"},
    {102, 103, 0, LastPage, "pkfile\\mati.jpg"},
    {104, 105, 0, LastPage, "pkfile\\doukutu.jpg"},
    {106, 106, 0, LastPage, "pkfile\\jinja.jpg"},
    {108, 108, 0, LastPage, "pkfile\\sinden.jpg"},
    {110, 110, 0, 7, "pkfile\\mezame.jpg"},
    {110, 110, 8, LastPage, "pkfile\\miti.jpg"},
    {111, 111, 0, 10, "pkfile\\sinden.jpg"},
    {111, 111, 11, LastPage, "pkfile\\kuraponl.jpg"},
    {112, 114, 0, LastPage, "pkfile\\kuraponl.jpg"},
};

template <typename Row, std::size_t N>
const Row* FindRow(const Row (&rows)[N], int32_t stage, int32_t page) {
    for (const Row& row : rows) {
        if (stage >= row.FirstStage && stage <= row.LastStage && page >= row.FirstPage &&
            page <= row.LastPage) {
            return &row;
        }
    }
    return nullptr;
}

void DrawFigure(const FigureRow* row) {
    if (row == nullptr) return;
    if (row->File != nullptr) {
        DrawImageFile(row->X, row->Y, row->File, 1);
    } else {
        BlitGraph(row->X, row->Y, *row->Handle, 1);
    }
}

bool HasBarPicture(int32_t stage) {
    return stage < 100 || (stage >= 112 && stage <= 114);
}

bool HasSpeechFrame(int32_t stage) {
    return stage >= 100 && stage <= 114;
}

// The bar picture chosen by page parity, with the narration bar over the even one on page 0.
void DrawBarPicture(int32_t page) {
    DrawImageFile(0, 0, page % 2 == 0 ? "pkfile\\kuraponk2.jpg" : "pkfile\\kuraponk1.jpg", 0);
    if (page == 0) DrawImageFile(0, 0, "pkfile\\kuraponk3.jpg", 0);
}

void DrawSpeechFrame(int32_t page) {
    DrawImageFile(0, 0, page % 2 == 0 ? "pkfile\\k2.bmp" : "pkfile\\k1.bmp", 1);
    if (page == 0) DrawImageFile(0, 0, "pkfile\\k3.bmp", 1);
}

// Kept on purpose: docs/quirks.md#reloaded-pictures
// Everything a pass draws that does not come from the page itself.
void DrawPassPictures(int32_t stage, int32_t page) {
    if (HasBarPicture(stage)) DrawBarPicture(page);
    if (const BackgroundRow* background = FindRow(Backgrounds, stage, page)) {
        DrawImageFile(0, 0, background->File, 0);
    }
    if (HasSpeechFrame(stage)) DrawSpeechFrame(page);
    DrawFigure(FindRow(LeftFigures, stage, page));
    DrawFigure(FindRow(RightFigures, stage, page));
}

void ShowAndWaitForKey() {
    Present();
    WaitAnyInput();
}

void RunStep(const PageText& step) {
    for (const StoryLine& line : step.Lines) PrintTextAt(10, line.Y, BlackColor, line.Text);
}
void RunStep(const PageWaitKey&) {
    ShowAndWaitForKey();
}
void RunStep(const PagePicture& step) {
    DrawImageFile(step.X, step.Y, step.File, step.Transparent);
}
void RunStep(const PageCutIn& step) {
    CutInPicture = LoadImageToGraph(step.File, 0);
    CutInOnly = 1;
    SlideCutInDown();
    CutInOnly = 0;
}
void RunStep(const PageSound& step) {
    PlayOneShotFile(step.File, step.PlayType);
}
// Kept on purpose: docs/quirks.md#page-music-volume
void RunStep(const PageMusicStart& step) {
    StartMusicFile(step.File, step.PlayType);
}
void RunStep(const PageMusicHalt&) {
    HaltMusic();
}
void RunStep(const PagePictureSequence& step) {
    for (const SequenceFrame& frame : step.Frames) {
        for (const SequencePicture& picture : frame.Pictures) {
            DrawImageFile(picture.X, picture.Y, picture.File, picture.Transparent);
        }
        if (frame.Show == FrameShow::Presented) {
            Present();
        } else {
            CopyBackScreenToWindow();
        }
        if (frame.Sound != nullptr) PlaySoundHandle(*frame.Sound, PlayWait, 1);
        WaitMilliseconds(frame.WaitMs);
    }
}

const StoryPage* FindPage(const std::vector<StoryPage>* pages, int32_t number) {
    if (pages == nullptr) return nullptr;
    for (const StoryPage& page : *pages) {
        if (page.PageNumber == number) return &page;
    }
    return nullptr;
}

const std::vector<StoryPage>* FindStagePages(const std::vector<StoryStageScript>& script,
                                             int32_t stage) {
    for (const StoryStageScript& entry : script) {
        if (entry.Stage == stage) return &entry.Pages;
    }
    return nullptr;
}

void RunPages(int32_t stage) {
    const std::vector<StoryPage>* pages = StoryScript(stage);
    int32_t page = 0;
    while (page < PageCount) {
        if (ProcessMessage() != 0) break;
        DrawPassPictures(stage, page);
        const StoryPage* current = FindPage(pages, page);
        if (current != nullptr) {
            for (const StoryStep& step : current->Steps) {
                std::visit([](const auto& s) { RunStep(s); }, step);
            }
        }
        ShowAndWaitForKey();
        int32_t skip = current != nullptr ? current->Skip : 0;
        // A skip past the end (or a nonsensical negative one) ends the pages.
        if (skip < 0 || skip >= PageCount) break;
        page += 1 + skip;
    }
}

void ShowHiddenRoutePicture() {
    DrawImageFile(0, 0, "pkfile\\ura2.jpg", 0);
    Present();
    WaitMilliseconds(1000);
    WaitAnyInput();
}

// Stages 112 and 113: the player picks the character for the boss's last two forms here, after
// the dialogue, and the battle is set up again for that choice.
void RunFinalChoice() {
    NestedBattleSetup = 1;
    RunCharacterSelect();
    PrepareNextBattle();
    ApplyPlayerStats();
    NestedBattleSetup = 0;
}

}  // namespace

std::vector<const StoryStageScript*> StoryScriptStages() {
    std::vector<const StoryStageScript*> stages;
    for (const std::vector<StoryStageScript>* part :
         {&NormalRouteScript, &OtherWorldScriptFirstHalf, &OtherWorldScriptSecondHalf}) {
        for (const StoryStageScript& entry : *part) stages.push_back(&entry);
    }
    return stages;
}

const std::vector<StoryPage>* StoryScript(int32_t stage) {
    if (ScriptForTest != nullptr) return FindStagePages(*ScriptForTest, stage);
    for (const std::vector<StoryStageScript>* part :
         {&NormalRouteScript, &OtherWorldScriptFirstHalf, &OtherWorldScriptSecondHalf}) {
        if (const std::vector<StoryPage>* pages = FindStagePages(*part, stage)) return pages;
    }
    return nullptr;
}

void UseStoryScriptForTest(const std::vector<StoryStageScript>* script) {
    ScriptForTest = script;
}

void RunStoryScene() {
    ApplyOpponentStats();
    if (IsStoryMode == 0) return;
    if (ChallengeMode == 1 && StoryStage != StageHiddenBossIntro) return;

    StartMusicFile(StoryStage < 100 ? "pkfile\\kaiwaa.mp3" : "pkfile\\kaiwaura.mp3", PlayLoop);
    ChangeMusicVolume(200);

    RunPages(StoryStage);
    if (StoryStage < 100) ShowLessonScreen();

    if (StoryStage == StageNormalFinale) RunNormalEnding();
    if (StoryStage == StageHiddenBossIntro) ShowHiddenRoutePicture();
    if (StoryStage == StageOtherWorldFinale) RunTrueEnding();
    if (StoryStage == 112 || StoryStage == 113) RunFinalChoice();
}

void ResetStoryGlobals() {
    ScriptForTest = nullptr;
    CutInOnly = 0;
}
