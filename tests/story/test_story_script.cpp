// The whole story script as data: every stage's pages, steps and skips against the scene tables,
// the limits of every line (CP932 bytes, full-width characters, rendered width), the lines that
// several pages share, the names of the cast, and the files that the steps open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "battle/battle.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "shell/shell.h"
#include "story/cast.h"
#include "story/story.h"
#include "support/game_test.h"
#include "support/support.h"
#include "support/text.h"
#include "tools/assetgen/asset_names.h"

namespace {

// Marks the page that ends its scene. RunCounter stops at a skip below 0 or from 20 up, so the
// value has to lie outside 0 to 19; inside that range it would count as an ordinary jump.
constexpr int32_t E = SkipToEnd;

// ---- Describing the script's steps as short words ----

std::string PlayName(int32_t type) {
    // A type without a word here comes out as its number, so a failed comparison still shows which
    // value the step held.
    switch (type) {
        case PlayWait:
            return "Wait";
        case PlayBackground:
            return "Background";
        case PlayLoop:
            return "Loop";
        default:
            return std::to_string(type);
    }
}

// Visitor with one overload for each kind of step. std::visit must be able to call it for every
// alternative of StoryStep, so a new kind of step without a matching overload stops the build
// instead of slipping through untested.
struct StepWords {
    // Records only the Y of each line: two lines at 10 and 42 give "Text 10 42". The wording is
    // left out on purpose of the tables; the line tests further down check it.
    std::string operator()(const PageText& s) const {
        std::string out = "Text";
        for (const StoryLine& line : s.Lines) {
            out += ' ';
            out += std::to_string(line.Y);
        }
        return out;
    }
    std::string operator()(const PageWaitKey&) const { return "WaitKey"; }
    // The numbers are X, Y and the transparency flag in that order, so "0 280 1" is a transparent
    // picture at the left edge, 280 down.
    std::string operator()(const PagePicture& s) const {
        return "Picture " + std::string(s.File) + " " + std::to_string(s.X) + " " +
               std::to_string(s.Y) + " " + std::to_string(s.Transparent);
    }
    std::string operator()(const PageCutIn& s) const { return "CutIn " + std::string(s.File); }
    std::string operator()(const PageSound& s) const {
        return "Sound " + std::string(s.File) + " " + PlayName(s.PlayType);
    }
    std::string operator()(const PageMusicStart& s) const {
        return "Music " + std::string(s.File) + " " + PlayName(s.PlayType);
    }
    std::string operator()(const PageMusicHalt&) const { return "Halt"; }
    // Only the number of frames goes into the word. What each frame draws, sounds and waits is
    // compared in the FinishingPose test.
    std::string operator()(const PagePictureSequence& s) const {
        return "Sequence " + std::to_string(s.Frames.size());
    }
};

// Keeps the order of the steps, so a table row also fails when the right steps stand in the wrong
// order, such as music after the text instead of before it.
std::vector<std::string> Words(const StoryPage& page) {
    std::vector<std::string> out;
    for (const StoryStep& step : page.Steps) out.push_back(std::visit(StepWords{}, step));
    return out;
}

// Looks a page up by its number, which differs from its place in the list once a scene has passed
// over a number. Callers take null to mean that the stage has no such page.
const StoryPage* FindPage(int32_t stage, int32_t number) {
    return support::FindStoryPage(stage, number);
}

// The lines of a page's text steps, in drawing order.
std::vector<StoryLine> LinesOf(const StoryPage& page) {
    std::vector<StoryLine> out;
    for (const StoryStep& step : page.Steps) {
        // get_if gives null for other kinds of step, which are stepped over. If a page has several
        // text steps, their lines run on in one list, and the line indexes used below count across
        // all of them.
        if (const auto* text = std::get_if<PageText>(&step)) {
            out.insert(out.end(), text->Lines.begin(), text->Lines.end());
        }
    }
    return out;
}

// ---- The scene tables ----

struct PageCase {
    // The number the counter must reach, not the position in the list: in stage 4 the second entry
    // is page 2.
    int32_t number;
    std::vector<std::string> steps;
    // How many numbers are passed over after this page, on top of the usual step of 1. With 1 on
    // page 0 the next page is 2.
    int32_t skip;
};

struct StageCase {
    int32_t stage;
    // In the order of the script, since the test compares the two lists entry by entry.
    std::vector<PageCase> pages;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of StageCase. It
// makes a failing case show its stage number.
void PrintTo(const StageCase& c, std::ostream* os) {
    *os << "stage " << c.stage;
}

// The tables below join these strings while they are being constructed. Objects in one source file
// are constructed from top to bottom, so these must stay above the tables that use them.
const std::string Bolka = "pkfile\\bolkakime.jpg";
const std::string Seru = "pkfile\\serukime.jpg";

// One entry per stage, each page as number, steps and skip. In stage 4, page 0 has skip 1, so the
// list goes on with page 2, and page 5 closes the scene with E.
const std::vector<StageCase> NormalRouteCases = {
    {0,
     {{0, {"Text 10 42"}, 0},
      {1, {"Text 10 42"}, 0},
      {2, {"Text 10"}, 0},
      {3, {"Text 10"}, 0},
      {4, {"Text 10 42", "WaitKey", "Sequence 6"}, 0},
      {5, {"Text 10 42"}, E}}},
    {1, {{0, {"Text 10 42"}, 0}, {1, {"Text 10"}, 0}, {2, {"Text 10"}, E}}},
    {2,
     {{0, {"Text 10 42 74"}, 0},
      {1, {"Text 10"}, 0},
      {2, {"Text 10", "WaitKey", "Picture " + Bolka + " 0 0 0", "WaitKey", "CutIn " + Bolka}, 0},
      {3, {"Text 10 42 74"}, E}}},
    {3,
     {{0, {"Text 10 42"}, 0},
      {1, {"Text 10"}, 0},
      {2, {"Text 10"}, 0},
      {3, {"Text 10"}, 0},
      {4, {"Text 10"}, 0},
      {5, {"Text 10"}, 0},
      {6, {"Text 10"}, 0},
      {7, {"Text 10 42"}, E}}},
    {4,
     {{0, {"Text 10 42"}, 1},
      {2, {"Text 10"}, 0},
      {3, {"Text 10"}, 0},
      {4, {"Text 10"}, 0},
      {5, {"Text 10"}, E}}},
    {5,
     {{0, {"Text 10 42"}, 0},
      {1, {"Text 10"}, 0},
      {2, {"Text 10"}, 0},
      {3, {"Text 10 42"}, 0},
      {4, {"Text 10 42 74"}, E}}},
    {6,
     {{0, {"Text 10 42"}, 0},
      {1, {"Text 10 42"}, 0},
      {2, {"Text 10"}, 0},
      {3, {"Text 10"}, 0},
      {4, {"Text 10 42"}, E}}},
    {7,
     {{0, {"Text 10 42", "WaitKey", "Picture " + Seru + " 0 0 0", "WaitKey", "CutIn " + Seru}, 1},
      {2, {"Text 10"}, E}}},
    {8, {{0, {"Text 10 42 74"}, 1}, {2, {"Text 10"}, E}}},
    {9,
     {{0, {"Text 10 42 74"}, 0},
      {1, {"Text 10"}, 0},
      {2, {"Text 10", "Sound pkfile\\borare.wav Background"}, 0},
      {3, {"Text 10 42"}, 0},
      {4, {"Text 10"}, 0},
      {5, {"Text 10 42"}, E}}},
    {10,
     {{0, {"Text 10 42 74"}, 1},
      {2, {"Text 10"}, 0},
      {3, {"Text 10"}, 0},
      {4, {"Text 10"}, 0},
      {5, {"Text 10"}, 0},
      {6, {"Text 10 42"}, E}}},
    {11, {{0, {"Text 10 42"}, 1}, {2, {"Text 10"}, 0}, {3, {"Text 10"}, E}}},
    {-1,
     {{0, {"Text 10 42 74"}, 0},
      {1, {"Text 10"}, 0},
      {2, {"Text 10"}, 0},
      {3, {"Text 10"}, 0},
      {4, {"Text 10"}, E}}},
};

// Rows mostly lie 32 apart, at 10, 42, 74 and 106, but not everywhere: stage 100 page 0 puts its
// second line at 100, stage 102 page 8 its third at 76, and stage 104 page 7 leaves out row 42.
// The tables therefore hold the exact Y of every line.
const std::vector<StageCase> OtherWorldFirstCases = {
    {100,
     {{0, {"Text 10 100"}, 1},
      {2, {"Text 10"}, 0},
      {3, {"Text 10 42"}, 0},
      {4, {"Text 10 42 74"}, 0},
      {5, {"Text 10"}, 1},
      {7, {"Text 10"}, 0},
      {8, {"Text 10 42 74"}, 0},
      {9, {"Text 10 42"}, 0},
      {10, {"Text 10"}, 0},
      {11, {"Text 10"}, 0},
      {12, {"Text 10 42 74"}, 0},
      {13, {"Text 10"}, 0},
      {14, {"Text 10 42"}, E}}},
    {101,
     {{0, {"Text 10 42 74"}, 0},
      {1, {"Text 10 42"}, 0},
      {2, {"Text 10"}, 0},
      {3, {"Text 10"}, 0},
      {4, {"Text 10 42 74 106"}, 0},
      {5, {"Text 10"}, 0},
      {6, {"Text 10 42 74 106"}, 0},
      {7, {"Text 10 42 74 106"}, 0},
      {8, {"Text 10 42"}, E}}},
    {102,
     {{0, {"Text 10 42 74"}, 0},
      {1, {"Text 10 42 74 106"}, 0},
      {2, {"Text 10 42"}, 0},
      {3, {"Text 10"}, 0},
      {4, {"Text 10 42 74 106"}, 0},
      {5, {"Text 10"}, 0},
      {6, {"Text 10 42 74 106"}, 0},
      {7, {"Text 10"}, 0},
      {8, {"Text 10 42 76"}, E}}},
    {103,
     {{0, {"Text 10 42 74"}, 0},
      {1, {"Text 10 42 74"}, 0},
      {2, {"Text 10 42"}, 0},
      {3, {"Text 10 42"}, 0},
      {4, {"Text 10 42 74 106"}, 0},
      {5, {"Text 10"}, 0},
      {6, {"Text 10 42 74 106"}, 0},
      {7, {"Text 10 42"}, 0},
      {8, {"Text 10 42"}, E}}},
    {104,
     {{0, {"Text 10 42 74"}, 0},
      {1, {"Text 10 42 74"}, 0},
      {2, {"Text 10"}, 0},
      {3, {"Text 10"}, 0},
      {4, {"Text 10"}, 1},
      {6, {"Text 10"}, 0},
      {7, {"Text 10 74"}, 0},
      {8, {"Text 10"}, 0},
      {9, {"Text 10"}, 0},
      {10, {"Text 10 42"}, E}}},
    {105,
     {{0, {"Text 10 42 74"}, 0},
      {1, {"Text 10 42 74"}, 0},
      {2, {"Text 10"}, 0},
      {3, {"Text 10"}, 0},
      {4, {"Text 10"}, 0},
      {5, {"Text 10 42"}, E}}},
    {106,
     {{0, {"Text 10 42 74"}, 1},
      {2, {"Text 10 42"}, 0},
      {3, {"Text 10"}, 0},
      {4, {"Text 10 42 74"}, 0},
      {5, {"Text 10"}, 0},
      {6, {"Text 10 42 74 106"}, 0},
      {7, {"Text 10 42 74"}, 0},
      {8, {"Text 10 42"}, 0},
      {9, {"Text 10 42"}, 0},
      {10, {"Text 10 42"}, E}}},
    {107,
     {{0, {"Text 10 42 74"}, 1},
      {2, {"Text 10 42"}, 0},
      {3, {"Text 10 42"}, 0},
      {4, {"Sound pkfile\\borare.wav Wait", "Text 10"}, 0},
      {5, {"Text 10"}, 0},
      {6, {"Sound pkfile\\pukkari.wav Wait"}, 0},
      {7, {"Text 10 42"}, 0},
      {8, {"Text 10"}, E}}},
};

// Each of these two opens the music on two pages. Like the file names above, they must be defined
// before the table that copies them.
const std::string Urabekkukaiwa = "Music pkfile\\urabekkukaiwa.mp3 Loop";
const std::string Uraend = "Music pkfile\\uraend.mp3 Loop";

// Here steps stand before the text as well, and their order counts: pictures and music come first,
// then the lines. Stage 112 page 6 and stage 114 page 19 hold no text at all, and stage 114 ends
// with skip 0 where the other stages end with E.
const std::vector<StageCase> OtherWorldSecondCases = {
    {108,
     {{0, {"Text 10 42 74"}, 0},
      {1, {"Text 10 42 74"}, 0},
      {2, {"Text 10 42"}, 0},
      {3, {"Text 10 42"}, 0},
      {4, {"Text 10 42 74"}, 0},
      {5, {"Text 10"}, 0},
      {6, {"Text 10 42 74 106"}, 0},
      {7, {"Text 10 42"}, 0},
      {8, {"Text 10 42 74"}, 0},
      {9, {"Text 10"}, E}}},
    {109,
     {{0, {"Text 10 42 76"}, 1},
      {2, {"Text 10 42 76"}, 0},
      {3, {"Text 10 42"}, 0},
      {4, {"Text 10"}, 0},
      {5, {"Text 10 42"}, 0},
      {6, {"Text 10 42"}, E}}},
    {110,
     {{0, {"Text 10 42 76"}, 0},
      {1, {"Text 10 42"}, 0},
      {2, {"Text 10"}, 0},
      {3, {"Text 10"}, 0},
      {4, {"Text 10 42"}, 0},
      {5, {"Text 10"}, 1},
      {7, {"Text 10 42 76"}, 0},
      {8,
       {"Picture pkfile\\miti.jpg 0 0 0", "Picture pkfile\\k3.bmp 0 0 1",
        "Picture pkfile\\peruto0.bmp 0 280 1", "Picture pkfile\\miruda0.bmp 400 280 1",
        "Text 10 42 76"},
       1},
      {10, {"Text 10 42"}, 0},
      {11, {"Text 10"}, 0},
      {12, {"Text 10 42 76"}, 0},
      {13, {"Text 10"}, 0},
      {14, {"Text 10 42"}, E}}},
    {111,
     {{0, {"Text 10 42 76"}, 0},
      {1, {"Text 10 42"}, 0},
      {2, {"Text 10"}, 0},
      {3, {"Text 10 42"}, 0},
      {4, {"Text 10 42"}, 0},
      {5, {"Text 10"}, 0},
      {6, {"Text 10 42"}, 0},
      {7, {"Text 10 42"}, 0},
      {8, {"Text 10"}, 1},
      {10, {"Text 10 76"}, 0},
      {11, {Urabekkukaiwa, "Text 10 42"}, 0},
      {12, {"Text 10 42"}, 0},
      {13, {"Text 10"}, 0},
      {14, {"Text 10 42"}, 1},
      {16, {"Text 10 42"}, 0},
      {17, {"Text 10"}, E}}},
    {112,
     {{0, {Urabekkukaiwa, "Text 10 42 76"}, 0},
      {1, {"Text 10"}, 0},
      {2, {"Text 10"}, 0},
      {3, {"Text 10 42"}, 0},
      {4, {"Text 10 42 76"}, 0},
      {5, {"Text 10"}, 0},
      {6, {"Halt", "Picture pkfile\\souha.jpg 0 0 0"}, 0},
      {7, {"Music pkfile\\urabekku1.mp3 Loop", "Text 10"}, 1},
      {9, {"Text 10 42 76"}, 0},
      {10, {"Text 10 42 76"}, 0},
      {11, {"Text 10 42 76"}, 0},
      {12, {"Text 10"}, 0},
      {13, {"Text 10 42 74"}, E}}},
    {113,
     {{0, {Uraend, "Text 10 42"}, 0},
      {1, {"Text 10"}, 0},
      {2, {"Text 10 42 74"}, 0},
      {3, {"Text 10"}, 0},
      {4, {"Text 10"}, 0},
      {5, {"Halt", "Text 10"}, 0},
      {6, {"Text 10"}, 0},
      {7, {"Text 10"}, 0},
      {8, {"Text 10 42 74"}, E}}},
    {114,
     {{0, {Uraend, "Text 10 42 74"}, 0},
      {1, {"Text 10"}, 0},
      {2, {"Text 10 42 74"}, 0},
      {3, {"Text 10"}, 0},
      {4, {"Text 10 42"}, 0},
      {5, {"Text 10"}, 0},
      {6, {"Text 10"}, 0},
      {7, {"Text 10 42 74"}, 0},
      {8, {"Text 10"}, 1},
      {10, {"Text 42"}, 0},
      {11, {"Text 10"}, 0},
      {12, {"Text 10 42"}, 0},
      {13,
       {"Picture pkfile\\izakaya.jpg 0 0 0", "WaitKey", "Picture pkfile\\kuraponl.jpg 0 0 0",
        "Picture pkfile\\peruto0.bmp 0 280 1", "Picture pkfile\\zanta.bmp 400 280 1",
        "Picture pkfile\\k1.bmp 0 0 1", "Music pkfile\\minamoa.mp3 Loop", "Text 10"},
       0},
      {14, {"Text 10"}, 0},
      {15, {"Text 10"}, 0},
      {16, {"Text 10"}, 0},
      {17, {"Text 10"}, 0},
      {18, {"Text 10 42"}, 0},
      {19, {"Picture pkfile\\saigoni.jpg 0 0 0"}, 0}}},
};

// Runs the test below once for each stage, so one wrong scene does not hide the result of the
// others.
class ScenePages : public ::testing::TestWithParam<StageCase> {};

TEST_P(ScenePages, HoldEveryPageWithItsStepsAndSkipInOrder) {
    const StageCase& c = GetParam();
    const std::vector<StoryPage>* pages = StoryScript(c.stage);
    // Both checks must stop the test: the loop reads through the pointer and uses the table's
    // indexes on the script's list, which is only in bounds when the sizes agree.
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->size(), c.pages.size());
    for (size_t i = 0; i < c.pages.size(); ++i) {
        const StoryPage& page = (*pages)[i];
        const PageCase& want = c.pages[i];
        SCOPED_TRACE("page " + std::to_string(want.number));
        // The number is compared as well as the position, because a page in the right place with
        // the wrong number would not be found by the counter.
        EXPECT_EQ(page.PageNumber, want.number);
        EXPECT_EQ(Words(page), want.steps);
        EXPECT_EQ(page.Skip, want.skip);
    }
}

// GoogleTest numbers the cases by their place in the table, not by stage: case 12 of NormalRoute
// is stage -1. The three prefixes keep equal indexes of the three tables apart.
INSTANTIATE_TEST_SUITE_P(NormalRoute, ScenePages, ::testing::ValuesIn(NormalRouteCases));
INSTANTIATE_TEST_SUITE_P(OtherWorldFirstHalf, ScenePages,
                         ::testing::ValuesIn(OtherWorldFirstCases));
INSTANTIATE_TEST_SUITE_P(OtherWorldSecondHalf, ScenePages,
                         ::testing::ValuesIn(OtherWorldSecondCases));

// ---- The summary of every scene: what the page counter shows ----

struct Summary {
    int32_t stage;
    // Counter values at which a page is shown, in order.
    std::vector<int32_t> shown;
    // Numbers that a skip jumps across. No page may be stored under them, as it would not be
    // shown.
    std::vector<int32_t> passedOver;
    bool endsBySkip;  // the last page skips to the end; otherwise the counter's bound ends it
};

using support::Join;
using support::Range;

// States the result of the skips independently of the tables above, so the two must be changed
// together. Range includes both its ends. In stage 104, page 4 has skip 1: number 5 is passed over
// and the scene goes on at 6, hence 0 to 4 joined with 6 to 10.
const std::vector<Summary> Summaries = {
    {0, Range(0, 5), {}, true},
    {1, Range(0, 2), {}, true},
    {2, Range(0, 3), {}, true},
    {3, Range(0, 7), {}, true},
    {4, {0, 2, 3, 4, 5}, {1}, true},
    {5, Range(0, 4), {}, true},
    {6, Range(0, 4), {}, true},
    {7, {0, 2}, {1}, true},
    {8, {0, 2}, {1}, true},
    {9, Range(0, 5), {}, true},
    {10, {0, 2, 3, 4, 5, 6}, {1}, true},
    {11, {0, 2, 3}, {1}, true},
    {-1, Range(0, 4), {}, true},
    {100, Join({{0}, Range(2, 5), Range(7, 14)}), {1, 6}, true},
    {101, Range(0, 8), {}, true},
    {102, Range(0, 8), {}, true},
    {103, Range(0, 8), {}, true},
    {104, Join({Range(0, 4), Range(6, 10)}), {5}, true},
    {105, Range(0, 5), {}, true},
    {106, Join({{0}, Range(2, 10)}), {1}, true},
    {107, Join({{0}, Range(2, 8)}), {1}, true},
    {108, Range(0, 9), {}, true},
    {109, Join({{0}, Range(2, 6)}), {1}, true},
    {110, Join({Range(0, 5), {7, 8}, Range(10, 14)}), {6, 9}, true},
    {111, Join({Range(0, 8), Range(10, 14), {16, 17}}), {9, 15}, true},
    {112, Join({Range(0, 7), Range(9, 13)}), {8}, true},
    {113, Range(0, 8), {}, true},
    {114, Join({Range(0, 8), Range(10, 19)}), {9}, false},
};

// The page counter of a scene: from 0, each pass adds 1 and the Skip of the page it showed.
struct CounterRun {
    std::vector<int32_t> shown;    // counter values that held a page
    std::vector<int32_t> missing;  // counter values that held none (an empty pass)
    // Numbers jumped by a Skip. The skip that ends a scene adds nothing here.
    std::vector<int32_t> passedOver;
};

// Walks a scene through its page numbers. In stage 4 it shows page 0, whose skip of 1 records
// number 1 as passed over and moves the counter to 2; pages 2 to 5 follow, and page 5 stops the
// walk.
CounterRun RunCounter(int32_t stage) {
    CounterRun run;
    int32_t counter = 0;
    // The counter's bound: 19 is the last number that can show a page. Stage 114 ends this way, as
    // its page 19 has skip 0 and takes the counter to 20.
    while (counter < 20) {
        const StoryPage* page = FindPage(stage, counter);
        (page ? run.shown : run.missing).push_back(counter);
        // An empty pass has no skip of its own, so the counter moves on by 1 and the walk
        // continues.
        int32_t skip = page ? page->Skip : 0;
        // Must come before the loop that records the passed numbers, or ending a scene would be
        // taken for a jump over further pages.
        if (skip < 0 || skip >= 20) break;
        for (int32_t k = 1; k <= skip; ++k) run.passedOver.push_back(counter + k);
        counter += 1 + skip;
    }
    return run;
}

// Checks each scene from both sides: the counter must meet the expected pages, and the script may
// hold no page beyond those the counter meets.
TEST(SceneSummary, EveryStageShowsItsPagesPassesOverItsNumbersAndEndsOnItsLastPage) {
    for (const Summary& s : Summaries) {
        SCOPED_TRACE("stage " + std::to_string(s.stage));
        CounterRun run = RunCounter(s.stage);
        EXPECT_EQ(run.shown, s.shown);
        EXPECT_TRUE(run.missing.empty()) << "a pass without a page";
        EXPECT_EQ(run.passedOver, s.passedOver);
        const std::vector<StoryPage>* pages = StoryScript(s.stage);
        ASSERT_NE(pages, nullptr);
        // No page lies where the counter never comes.
        EXPECT_EQ(pages->size(), s.shown.size());
        // Needed before back(), which is undefined on an empty list.
        ASSERT_FALSE(s.shown.empty());
        const StoryPage* last = FindPage(s.stage, s.shown.back());
        ASSERT_NE(last, nullptr);
        if (s.endsBySkip) {
            EXPECT_EQ(last->Skip, SkipToEnd);
        } else {
            // The one other way to end: on page 19 a skip of 0 is enough, because the next value,
            // 20, is past the bound.
            EXPECT_EQ(last->PageNumber, 19);
            EXPECT_EQ(last->Skip, 0);
        }
        // Only the last page ends the scene.
        for (const StoryPage& page : *pages) {
            // Compares addresses, not contents. This works because FindPage points into the same
            // list that StoryScript returned; if it handed out a copy, the last page would no
            // longer be recognised and its own E would fail below.
            if (&page == last) continue;
            EXPECT_NE(page.Skip, SkipToEnd) << "page " << page.PageNumber;
        }
    }
}

// The lists are compared with their order, so stage -1 has to come after 11 and before 100, not
// first.
TEST(SceneSummary, TheScriptHoldsExactlyTheStagesWithScenes) {
    std::vector<int32_t> stages;
    for (const StoryStageScript* s : StoryScriptStages()) stages.push_back(s->Stage);
    std::vector<int32_t> want = Join({Range(0, 11), {-1}, Range(100, 114)});
    EXPECT_EQ(stages, want);
    for (const Summary& s : Summaries) EXPECT_NE(StoryScript(s.stage), nullptr) << s.stage;
    // Stages without a scene must give null and not an empty list. The plain numbers include the
    // neighbours of the second range: 99 lies just before 100 and 115 just after 114.
    for (int32_t stage : {StageHiddenBossBeaten, StageAfterTrueEnding, 13, 99, 115, -3}) {
        EXPECT_EQ(StoryScript(stage), nullptr) << stage;
    }
    // Each of the three script lists holds its own stages.
    auto stagesOf = [](const std::vector<StoryStageScript>& list) {
        std::vector<int32_t> out;
        for (const StoryStageScript& s : list) out.push_back(s.Stage);
        return out;
    };
    // Checking the lists one by one also fixes where they divide: moving stage 107 into the second
    // half would leave the joined order above unchanged but fail here.
    EXPECT_EQ(stagesOf(NormalRouteScript), Join({Range(0, 11), {-1}}));
    EXPECT_EQ(stagesOf(OtherWorldScriptFirstHalf), Range(100, 107));
    EXPECT_EQ(stagesOf(OtherWorldScriptSecondHalf), Range(108, 114));
}

// ---- The finishing pose of stage 0, page 4 ----

TEST(FinishingPose, SixFramesPileUpThePanelsWithTheirSoundsAndWaits) {
    const StoryPage* page = FindPage(0, 4);
    ASSERT_NE(page, nullptr);
    // The steps are the text, the wait for a key and the sequence, so the sequence is at index 2.
    // The size is asserted first so that this index is in bounds.
    ASSERT_EQ(page->Steps.size(), 3u);
    const auto* sequence = std::get_if<PagePictureSequence>(&page->Steps[2]);
    ASSERT_NE(sequence, nullptr);

    // Every frame names the whole background again before its panels, so each frame's list
    // describes a complete picture.
    const std::string base = "pkfile\\zuberikime2.jpg 0 0 0";
    // Keyed by the digit in the file name; the values use the same form as the strings built from
    // the script below.
    const std::map<int, std::string> panels = {{3, "pkfile\\zuberikime3.bmp 120 100 1"},
                                               {4, "pkfile\\zuberikime4.bmp 350 100 1"},
                                               {5, "pkfile\\zuberikime5.bmp 120 300 1"},
                                               {6, "pkfile\\zuberikime6.bmp 350 300 1"},
                                               {7, "pkfile\\zuberikime7.bmp 50 80 1"}};
    struct FrameCase {
        // Panel numbers in the order of the frame's picture list, after the background. The order
        // is compared too: the last frame puts 7 ahead of 3 to 6.
        std::vector<int> panels;
        FrameShow show;
        // Points at the sound variable itself; null stands for a silent frame.
        const int32_t* sound;
        int32_t waitMs;
    };
    // Panels add up from none to four, one per frame, each with the damage sound. The last frame
    // brings in panel 7, and it alone has the jingle and is copied where the others are presented.
    const std::vector<FrameCase> frames = {
        {{}, FrameShow::Presented, nullptr, 1000},
        {{3}, FrameShow::Presented, &DamageSound, 300},
        {{3, 4}, FrameShow::Presented, &DamageSound, 300},
        {{3, 4, 5}, FrameShow::Presented, &DamageSound, 300},
        {{3, 4, 5, 6}, FrameShow::Presented, &DamageSound, 300},
        {{7, 3, 4, 5, 6}, FrameShow::Copied, &JingleSound, 300},
    };
    // Equal sizes are required before the loop, which indexes both lists with the same i.
    ASSERT_EQ(sequence->Frames.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        const SequenceFrame& got = sequence->Frames[i];
        std::vector<std::string> drawn;
        for (const SequencePicture& p : got.Pictures) {
            drawn.push_back(std::string(p.File) + " " + std::to_string(p.X) + " " +
                            std::to_string(p.Y) + " " + std::to_string(p.Transparent));
        }
        std::vector<std::string> want = {base};
        // at() throws for a number without an entry, so a mistyped panel fails the test;
        // operator[] could not be used on this const map.
        for (int n : frames[i].panels) want.push_back(panels.at(n));
        EXPECT_EQ(drawn, want);
        EXPECT_EQ(got.Show, frames[i].show);
        // Two pointers are compared, so the frame must refer to that very variable. Another
        // variable holding the same number would not do.
        EXPECT_EQ(got.Sound, frames[i].sound);
        EXPECT_EQ(got.WaitMs, frames[i].waitMs);
    }
    // The page plays the sequence that the game names for it.
    EXPECT_EQ(sequence->Frames.size(), FinishingPoseSequence.Frames.size());
}

// ---- Text of every line ----

struct ScriptLine {
    int32_t stage;
    int32_t page;
    // Counts from 0 over all text lines of the page, so it matches the indexes used with LinesOf.
    size_t index;  // within the page
    StoryLine line;
};

// Flattens the script into one list, in the order of stages, pages and lines. The tests on limits,
// indents, names and width all walk this list, so a new page is covered by them without a new
// table row.
std::vector<ScriptLine> AllLines() {
    std::vector<ScriptLine> out;
    for (const StoryStageScript* s : StoryScriptStages()) {
        for (const StoryPage& page : s->Pages) {
            std::vector<StoryLine> lines = LinesOf(page);
            for (size_t i = 0; i < lines.size(); ++i) {
                out.push_back({s->Stage, page.PageNumber, i, lines[i]});
            }
        }
    }
    return out;
}

// Names the place and quotes the line, because a failure inside a loop over the whole script would
// otherwise not tell which line broke the rule.
std::string Where(const ScriptLine& l) {
    return "stage " + std::to_string(l.stage) + " page " + std::to_string(l.page) + " line " +
           std::to_string(l.index) + ": " + l.line.Text;
}

using support::ToCp932;

// The UTF-8 text cut into its characters.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char lead = static_cast<unsigned char>(text[i]);
        // The first byte tells the length: "a" is below 0x80 and takes 1 byte, あ starts with 0xE3
        // and takes 3, and an emoji starting with 0xF0 takes 4. The text must be valid UTF-8,
        // since a stray continuation byte would be read as the start of a 2-byte character.
        size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// The number of characters, or -1 when one of them is not a double-byte CP932 character.
int FullWidthLength(const std::string& text) {
    // Gives 0 for empty text, which is different from -1, so callers that need at least one
    // character must ask for that themselves.
    int n = 0;
    for (const std::string& c : Characters(text)) {
        bool ok = false;
        // The call stands on the left of || so that it has written ok before ok is read. Both
        // conditions are needed: two bytes alone do not prove that the character could be mapped.
        if (ToCp932(c, ok).size() != 2 || !ok) return -1;
        ++n;
    }
    return n;
}

// Tests the helpers themselves first, since the limit tests below are worth nothing if these let
// bad text through.
TEST(LineMeasures, CatchHalfWidthOverlongAndUnmappableText) {
    bool ok = false;
    // Five double-byte characters and five ASCII letters: 5 × 2 + 5 = 15 bytes.
    EXPECT_EQ(ToCp932("ぺ～ると！Crazy", ok).size(), 15u);
    EXPECT_TRUE(ok);
    ToCp932("酒🍺", ok);
    EXPECT_FALSE(ok);
    // Two ideographic spaces, three kanji, two ellipsis characters, two marks and two parentheses
    // make 11. The leading spaces count as characters like the rest.
    EXPECT_EQ(FullWidthLength("　　異世界……！？（）"), 11);
    EXPECT_EQ(FullWidthLength("ｼﾞﾙｳﾞｧ"), -1);  // half-width kana are single bytes
    EXPECT_EQ(FullWidthLength("OK。"), -1);
    EXPECT_EQ(FullWidthLength("🍺"), -1);
    EXPECT_EQ(Characters("あaい").size(), 3u);
}

TEST(LineLimits, NormalRouteLinesFitIn37Cp932BytesAndThreeRows) {
    size_t lines = 0;
    for (const ScriptLine& l : AllLines()) {
        // Stage -1 is below 100 and so falls under the limits of the normal route.
        if (l.stage >= 100) continue;
        ++lines;
        bool ok = false;
        std::string sjis = ToCp932(l.line.Text, ok);
        EXPECT_TRUE(ok) << Where(l);
        // The limit is in bytes because these lines may mix widths: 18 double-byte characters and
        // one ASCII letter make exactly 37.
        EXPECT_LE(sjis.size(), 37u) << Where(l);
        // The index starts at 0, so below 3 means at most three lines on a page.
        EXPECT_LT(l.index, 3u) << Where(l);
        // Searching single bytes is sound in UTF-8: every byte of a longer character is 0x80 or
        // above, so none of them can pass for a percent sign.
        EXPECT_EQ(std::strchr(l.line.Text, '%'), nullptr) << Where(l);
    }
    // Guards against an empty run: without it the test would pass if the loop found no lines of
    // these stages.
    EXPECT_GT(lines, 80u);
}

TEST(LineLimits, OtherWorldLinesAreFullWidthWithinTheirLengthsAndFourRows) {
    size_t lines = 0;
    for (const ScriptLine& l : AllLines()) {
        if (l.stage < 100) continue;
        ++lines;
        // Stages 100 to 107 need at least 3 characters a line, the later ones only 1. Empty text
        // has length 0 and fails in both groups.
        const int shortest = l.stage <= 107 ? 3 : 1;
        int length = FullWidthLength(l.line.Text);
        EXPECT_GE(length, shortest) << Where(l);  // -1: not full-width
        // Must be read together with the lower bound, because the -1 for text that is not
        // full-width would pass this check alone. 17 characters are 34 CP932 bytes.
        EXPECT_LE(length, 17) << Where(l);
        EXPECT_LT(l.index, 4u) << Where(l);
        EXPECT_EQ(std::strchr(l.line.Text, '%'), nullptr) << Where(l);
    }
    EXPECT_GT(lines, 250u);
}

TEST(LineLimits, OnlyTheTwoSilentPagesOfStage4HaveEmptyText) {
    // Holds pages, not lines, so two empty lines on one page would appear once. The loop at the
    // end therefore also checks that each of these pages has a single line.
    std::set<std::pair<int32_t, int32_t>> empty;
    for (const ScriptLine& l : AllLines()) {
        if (l.line.Text[0] == '\0') empty.insert({l.stage, l.page});
    }
    EXPECT_EQ(empty, (std::set<std::pair<int32_t, int32_t>>{{4, 2}, {4, 4}}));
    for (int32_t page : {2, 4}) {
        const StoryPage* p = FindPage(4, page);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(LinesOf(*p).size(), 1u) << page;
    }
}

// Where a line is set in: leading ideographic spaces, then no further one.
struct IndentCase {
    int32_t stage;
    int32_t page;
    size_t index;
    // The exact number of spaces: the character after them must be something else.
    int spaces;
};

TEST(LineLimits, IndentedLinesOpenWithTheirIdeographicSpaces) {
    const IndentCase cases[] = {{100, 0, 1, 5}, {114, 10, 0, 1}};
    // U+3000, the full-width space, which takes three bytes in UTF-8. An ASCII space would not
    // match it.
    const std::string space = "\u3000";
    for (const IndentCase& c : cases) {
        const StoryPage* page = FindPage(c.stage, c.page);
        ASSERT_NE(page, nullptr);
        std::vector<StoryLine> lines = LinesOf(*page);
        ASSERT_GT(lines.size(), c.index);
        std::vector<std::string> chars = Characters(lines[c.index].Text);
        // Strictly more characters than spaces, because the character right after the indent is
        // read below. It also rules out a line made of spaces alone.
        ASSERT_GT(chars.size(), static_cast<size_t>(c.spaces));
        for (int i = 0; i < c.spaces; ++i) EXPECT_EQ(chars[i], space) << c.stage << " " << i;
        EXPECT_NE(chars[c.spaces], space) << c.stage;
    }
    // No other line opens with one.
    for (const ScriptLine& l : AllLines()) {
        // These exceptions repeat the two rows of the table above. A newly indented line has to be
        // entered in both places, or the check below rejects it.
        bool indented =
            (l.stage == 100 && l.page == 0 && l.index == 1) || (l.stage == 114 && l.page == 10);
        if (indented) continue;
        // rfind with position 0 can match only at the very start, so it answers whether the text
        // begins with a space and ignores spaces further in.
        EXPECT_NE(std::string(l.line.Text).rfind(space, 0), 0u) << Where(l);
    }
}

// Asides and inner thoughts stand between full-width parentheses, from the first line given to
// the last.
struct ParenthesesCase {
    int32_t stage;
    int32_t page;
    size_t first;
    size_t last;
};

TEST(LineLimits, AsidesAndThoughtsStandInFullWidthParentheses) {
    const ParenthesesCase cases[] = {{5, 4, 1, 1}, {5, 4, 2, 2}, {108, 1, 0, 2}, {114, 17, 0, 0}};
    for (const ParenthesesCase& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + " page " + std::to_string(c.page));
        const StoryPage* page = FindPage(c.stage, c.page);
        ASSERT_NE(page, nullptr);
        std::vector<StoryLine> lines = LinesOf(*page);
        ASSERT_GT(lines.size(), c.last);
        // front() and back() need at least one character, so the table may only name lines that
        // hold text.
        std::vector<std::string> first = Characters(lines[c.first].Text);
        std::vector<std::string> last = Characters(lines[c.last].Text);
        EXPECT_EQ(first.front(), "（");
        EXPECT_EQ(last.back(), "）");
    }
    // Stage 5's aside is the narrator's, not the speaker's first line.
    const StoryPage* page = FindPage(5, 4);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(Characters(LinesOf(*page)[0].Text).front(), "（");
}

// ---- Lines said twice ----

struct SharedLine {
    int32_t stage;
    int32_t page;
    size_t index;
};

// Gives null both for a page that does not exist and for an index past its last line, so one check
// in the caller covers a wrong entry of either sort.
const char* TextAt(const SharedLine& at) {
    const StoryPage* page = FindPage(at.stage, at.page);
    if (page == nullptr) return nullptr;
    std::vector<StoryLine> lines = LinesOf(*page);
    return at.index < lines.size() ? lines[at.index].Text : nullptr;
}

TEST(SharedLines, LinesSaidOnSeveralPagesAreTheSameText) {
    // Each group lists every place where one line is expected, as stage, page and line index. The
    // first entry serves as the model for the others. The last four rows pair the same pages of
    // stages 113 and 114.
    const std::vector<std::vector<SharedLine>> groups = {
        {{0, 2, 0}, {4, 3, 0}, {4, 5, 0}, {6, 2, 0}},               // silence
        {{4, 2, 0}, {4, 4, 0}},                                     // the unshown jokes
        {{3, 2, 0}, {3, 4, 0}, {5, 2, 0}, {10, 3, 0}, {10, 5, 0}},  // gulping
        {{10, 4, 0}, {-1, 3, 0}},                                   // the chant of ルモベック
        {{113, 2, 0}, {114, 2, 0}},
        {{113, 2, 1}, {114, 2, 1}},
        {{113, 2, 2}, {114, 2, 2}},
        {{113, 3, 0}, {114, 3, 0}},
    };
    std::set<std::string> texts;
    for (const auto& group : groups) {
        const char* first = TextAt(group.front());
        ASSERT_NE(first, nullptr) << group.front().stage << " " << group.front().page;
        for (const SharedLine& at : group) {
            const char* text = TextAt(at);
            ASSERT_NE(text, nullptr) << at.stage << " " << at.page;
            // Compares the characters, not the addresses, so pages may share one constant or each
            // hold their own copy.
            EXPECT_STREQ(text, first) << "stage " << at.stage << " page " << at.page;
        }
        // One text per group goes into the set, so two groups with the same wording would shrink
        // it and fail the count below. The empty text of stage 4 counts as a text of its own.
        texts.insert(first);
    }
    // The groups are different lines: the farewell is three lines, not one said thrice.
    EXPECT_EQ(texts.size(), groups.size());
}

// ---- Names ----

struct IntroductionCase {
    int32_t stage;
    int32_t member;  // the CharacterId the narration names in full
};

// Checks the opening line of page 0 on each stage listed. Stage 11 is not in the list, nor are the
// stages from 100 up.
TEST(Names, EveryNarrationButTheFinalesNamesItsMemberInFull) {
    const IntroductionCase cases[] = {{0, 6}, {1, 7}, {2, 8},  {3, 1},  {4, 5},  {5, 2},
                                      {6, 9}, {7, 0}, {8, 11}, {9, 10}, {10, 3}, {-1, 12}};
    for (const IntroductionCase& c : cases) {
        const CastMember* member = FindCastMember(c.member);
        ASSERT_NE(member, nullptr);
        const StoryPage* page = FindPage(c.stage, 0);
        ASSERT_NE(page, nullptr);
        std::vector<StoryLine> lines = LinesOf(*page);
        ASSERT_FALSE(lines.empty());
        // The name has to stand at the very start of the line; the same name later in the sentence
        // would not pass.
        EXPECT_EQ(std::string(lines[0].Text).rfind(member->FullName, 0), 0u)
            << "stage " << c.stage << ": " << lines[0].Text;
    }
}

// What a line says must use the cast's names: a name in the script is one of the cast's full
// names, surnames, given names or nicknames, or a figure outside the roster.
TEST(Names, TheScriptsNicknamesAreTheCasts) {
    // Checked in two directions: the cast must hold exactly this nickname, and at least one line
    // of the script must use it.
    const std::map<int32_t, std::string> nicknames = {
        {7, "トロッピ"}, {10, "プッカー"}, {12, "ベックさん"}};
    for (const auto& [id, nickname] : nicknames) {
        const CastMember* member = FindCastMember(id);
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(member->Nickname, nickname);
        bool used = false;
        for (const ScriptLine& l : AllLines()) {
            used = used || std::strstr(l.line.Text, member->Nickname) != nullptr;
        }
        EXPECT_TRUE(used) << nickname;
    }
    const CastMember* hero = FindCastMember(1);
    ASSERT_NE(hero, nullptr);
    // Ties the name searched for in the next test to the cast: if the hero were renamed there,
    // this check would fail and point to the lines that still use the old name.
    EXPECT_EQ(std::string(hero->FullName).rfind("ジルヴァ・", 0), 0u);
}

// The guide calls the hero ジルヴァ and the hero calls the guide ミルダ: on the stages where the
// hero speaks on odd pages and the guide on even ones, neither calls himself by name.
TEST(Names, HeroAndGuideAddressEachOtherByTheirNames) {
    // These two record that each name does occur. Without them the test would also pass if nobody
    // said a name at all.
    bool guideNamesHero = false;
    bool heroNamesGuide = false;
    for (const ScriptLine& l : AllLines()) {
        // Page 0 is left out because it would count as even and so as the guide's. From stage 110
        // on the split into odd and even pages is not applied.
        if (l.stage < 100 || l.stage > 109 || l.page == 0) continue;
        // The split depends on the page numbers, and the skips keep it intact. On stage 100, page
        // 5 has skip 1, so page 7 follows: two odd pages in a row, both the hero's. Renumbering
        // pages to close such gaps would give lines to the wrong speaker.
        const bool hero = l.page % 2 == 1;
        const std::string text = l.line.Text;
        if (hero) {
            EXPECT_EQ(text.find("ジルヴァ"), std::string::npos) << Where(l);
            heroNamesGuide |= text.find("ミルダ") != std::string::npos;
        } else {
            EXPECT_EQ(text.find("ミルダ"), std::string::npos) << Where(l);
            guideNamesHero |= text.find("ジルヴァ") != std::string::npos;
        }
    }
    EXPECT_TRUE(guideNamesHero);
    EXPECT_TRUE(heroNamesGuide);
}

// ---- Files that the steps open ----

struct FileUse {
    std::string file;
    // Follows from the kind of step that opens the file, not from the file's ending; the asset
    // list must agree with it.
    assets::AssetKind kind;
    // Stage and page, for the failure message.
    std::string where;
};

// Gathers one entry for each use, so a file named by several steps appears several times. Steps
// that open no file, such as text and key waits, add nothing.
std::vector<FileUse> AllFiles() {
    std::vector<FileUse> out;
    for (const StoryStageScript* s : StoryScriptStages()) {
        for (const StoryPage& page : s->Pages) {
            const std::string where =
                "stage " + std::to_string(s->Stage) + " page " + std::to_string(page.PageNumber);
            for (const StoryStep& step : page.Steps) {
                if (const auto* p = std::get_if<PagePicture>(&step)) {
                    out.push_back({p->File, assets::AssetKind::Picture, where});
                } else if (const auto* c = std::get_if<PageCutIn>(&step)) {
                    // A cut-in names a picture file too, so it is looked up under the same kind as
                    // an ordinary picture.
                    out.push_back({c->File, assets::AssetKind::Picture, where});
                } else if (const auto* snd = std::get_if<PageSound>(&step)) {
                    out.push_back({snd->File, assets::AssetKind::Sound, where});
                } else if (const auto* m = std::get_if<PageMusicStart>(&step)) {
                    out.push_back({m->File, assets::AssetKind::Music, where});
                } else if (const auto* seq = std::get_if<PagePictureSequence>(&step)) {
                    // A sequence is opened up into the pictures of its frames. The six frames of
                    // stage 0 page 4 give 21 entries: the background six times and 0 + 1 + 2 + 3 +
                    // 4 + 5 panels. Their sounds are variables, not file names, and are not
                    // gathered.
                    for (const SequenceFrame& f : seq->Frames) {
                        for (const SequencePicture& p : f.Pictures) {
                            out.push_back({p.File, assets::AssetKind::Picture, where});
                        }
                    }
                }
            }
        }
    }
    return out;
}

TEST(Files, EveryFileAStepNamesIsAGeneratedAssetOfItsKind) {
    std::vector<FileUse> files = AllFiles();
    // Makes sure that the gathering found something before the loop judges it. The sequence alone
    // gives 21 entries, so the limit also needs the single pictures, sounds and music.
    ASSERT_GE(files.size(), 40u);
    const std::string folder = "pkfile\\";
    for (const FileUse& f : files) {
        SCOPED_TRACE(f.where + ": " + f.file);
        // The prefix must be there before it is cut off: "pkfile\\miti.jpg" becomes "miti.jpg",
        // the form in which the asset list holds its names.
        ASSERT_EQ(f.file.rfind(folder, 0), 0u);
        const std::string name = f.file.substr(folder.size());
        const assets::AssetName* found = nullptr;
        for (const assets::AssetName& a : assets::kAssetNames) {
            if (a.name == name) found = &a;
        }
        // Stops here for an unlisted file, as the next check reads through the pointer.
        ASSERT_NE(found, nullptr) << "not in the asset list";
        EXPECT_EQ(found->kind, f.kind);
        // Looks on disk, in the directory that the build passes in, so the assets have to be
        // generated before this test runs. The backslash went with the folder, so the path is
        // valid on systems that separate with a slash.
        EXPECT_TRUE(
            std::filesystem::is_regular_file(std::filesystem::path(PONTARA_ASSET_DIR) / name))
            << "not generated";
    }
}

// ---- Width in the game's font ----

class LineWidth : public ::testing::Test {
  protected:
    // The test backend is chosen before the library starts, and the font is set only after the
    // start has succeeded. The 630 pixel limit means something only with these settings: another
    // face, size or weight would give other widths.
    void SetUp() override {
        kittest::Reset();
        kittest::UseTestBackend();
        ASSERT_EQ(InitializeLibrary(), 0);
        SelectRenderTarget(BackScreen);
        SetStandardFontStyle(3);
        SetStandardFontFace(GameFace, DefaultCharSet);
        SetStandardFontSize(32);
        SetStandardFontWeight(1);
    }
    // The kit keeps its state outside this class, so it is reset here as well and the font and
    // target do not carry over into later tests.
    void TearDown() override { kittest::Reset(); }
};

// How far the text reaches right of its left edge, drawn at x 0 on white: the rightmost column
// with ink plus one, 640 when the line runs off the screen, 0 when nothing is drawn.
int InkWidth(const char* text) {
    // The column counts from 0, so ink in column 0 alone is a width of 1. With nothing drawn the
    // column is -1, which the addition turns into 0.
    return support::RightmostInk(0, text) + 1;
}

TEST_F(LineWidth, EveryLineRendersWithin630PixelsInTheGameFont) {
    // The measure itself: more characters reach further right; an overlong line is caught.
    const int one = InkWidth("酒");
    const int four = InkWidth("酒酒酒酒");
    ASSERT_GT(one, 0);
    // Three further characters must add more than 60 pixels. A measure that returned a constant
    // would fail here and could not wave every line through below.
    ASSERT_GT(four, one + 60);
    EXPECT_GT(InkWidth("酒酒酒酒酒酒酒酒酒酒酒酒酒酒酒酒酒酒酒酒酒酒"), 630);
    size_t measured = 0;
    for (const ScriptLine& l : AllLines()) {
        const int width = InkWidth(l.line.Text);
        // Empty text, as on the two silent pages of stage 4, rightly has width 0, so only lines
        // with text have to leave ink.
        if (l.line.Text[0] != '\0') {
            EXPECT_GT(width, 0) << Where(l) << ": nothing drawn";
            ++measured;
        }
        // The limit stays below 640, the value that a line running off the screen yields, so a
        // cut-off line cannot pass as one that just fits.
        EXPECT_LE(width, 630) << Where(l);
    }
    // Shows that the loop really measured the script and not just a handful of lines.
    EXPECT_GT(measured, 300u);
}

}  // namespace
