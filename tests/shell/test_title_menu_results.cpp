// The title, the mode select with its erase-data screen, and the results screen, through the
// kit's test backend.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "shell/shell.h"
#include "support/game_test.h"
#include "support/support.h"
#include "support/trace.h"

namespace {

using kittest::TraceEvent;
using support::ScriptPolls;

// "op arg arg ..." for the calls of the given kinds, BlitGraph's handle written "*".
constexpr auto Calls = support::LinesOfHidingBlitHandles;

using support::CountOf;

// A number drawn by DrawNumber: its digit pictures at one y, left to right.
struct DrawnNumber {
    // Rebuilt from the digits in x order. Leading zeros leave no mark, so digits 0, 0, 7 also read
    // as 7.
    int64_t value;
    // Left edge of the leftmost digit found in the row.
    int x;
    // Width of that leftmost digit alone; the widths of the other digits in the row are not
    // compared with it.
    int size;
};

// Reads the numbers that DrawNumber drew from the trace: digit pictures stretched to squares,
// grouped by their row.
std::map<int, DrawnNumber> DrawnNumbers() {
    // Inverse of DigitPictures, from handle to digit. If two digits shared a handle, the later one
    // would replace the earlier, so the lookup relies on the distinct handles that
    // SetStartupHandles gives out.
    std::map<int, int> digitOf;
    for (int d = 0; d < 10; ++d) digitOf[DigitPictures[d]] = d;
    // Both maps are ordered, so digits come out left to right whatever order they were drawn in. A
    // second digit at the same place replaces the first instead of lengthening the number.
    std::map<int, std::map<int, std::pair<int, int>>> rows;  // y -> x -> (digit, size)
    for (const TraceEvent& e : kittest::Trace()) {
        // The picture handle is read from args[4], so an event with fewer than five arguments is
        // skipped before anything is indexed.
        if (e.op != "BlitGraphStretched" || e.args.size() < 5) continue;
        auto it = digitOf.find(std::stoi(e.args[4]));
        // Stretched pictures that are not digits don't count as part of a number.
        if (it == digitOf.end()) continue;
        int x1 = std::stoi(e.args[0]), y1 = std::stoi(e.args[1]), x2 = std::stoi(e.args[2]);
        rows[y1][x1] = {it->second, x2 - x1};
    }
    std::map<int, DrawnNumber> out;
    for (const auto& [y, digits] : rows) {
        // A row comes into being only together with its first digit, so digits is not empty here
        // and begin() can be read.
        DrawnNumber n{0, digits.begin()->first, digits.begin()->second.second};
        // Digits 1, 2, 3 give 0*10+1 = 1, then 12, then 123. The x gaps are not looked at, so two
        // numbers drawn at the same y would merge into one value.
        for (const auto& [x, ds] : digits) n.value = n.value * 10 + ds.first;
        out[y] = n;
    }
    return out;
}

// Handles of the start-up assets that these screens use, distinct so that the trace tells
// them apart whatever the asset folder holds.
void SetStartupHandles() {
    // Handles 9000 to 9009 stand clear of the three below. Tests here that restart the game or
    // reset its globals call this function again before they run a screen.
    for (int d = 0; d < 10; ++d) DigitPictures[d] = 9000 + d;
    MenuCursorPicture = 501;
    DamageSound = 502;
    JingleSound = 503;
}

class Screens : public support::GameTest {
  protected:
    void SetUp() override {
        // A fatal failure in the base SetUp would otherwise return only from that function and let
        // this one carry on. The macro ends this SetUp as well.
        ASSERT_NO_FATAL_FAILURE(support::GameTest::SetUp());
        SetStartupHandles();
        // Cleared last, so that calls made while setting up don't count in a test's exact lists.
        kittest::ClearTrace();
    }
};

// ---- Title ----

TEST_F(Screens, TitleMusicFollowsTheStage) {
    // The switch lies between 99 and 100. Negative stages, down to INT32_MIN, belong with the low
    // ones, and nothing above 100 switches again, up to INT32_MAX.
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {0, "pkfile\\openinga.mp3"},        {99, "pkfile\\openinga.mp3"},
        {-5, "pkfile\\openinga.mp3"},       {INT32_MIN, "pkfile\\openinga.mp3"},
        {100, "pkfile\\opening.mp3"},       {500, "pkfile\\opening.mp3"},
        {INT32_MAX, "pkfile\\opening.mp3"},
    };
    for (const auto& [stage, music] : cases) {
        // Calls reads the whole trace, so without this the second case would also see the first
        // case's music lines and the exact comparison would fail.
        kittest::ClearTrace();
        ScriptPolls({});
        StoryStage = stage;
        RunTitleScreen();
        const auto calls = Calls({"StartMusicFile", "ChangeMusicVolume"});
        EXPECT_EQ(calls, (std::vector<std::string>{"StartMusicFile " + music + " 3",
                                                   "ChangeMusicVolume 200"}))
            << "stage " << stage;
    }
}

// The expected frames, built from the rules: blend off, title, blend k, 60 ms, then the stamp
// and/or the black box, then the present.
std::vector<std::string> ExpectedTitle(int32_t clearLevel) {
    const std::string box = "DrawRectangle 0 0 641 481 " + std::to_string(BlackColor) + " 1";
    // The plain title is presented before the key wait; the sounds and fades below come only after
    // the wait has ended.
    std::vector<std::string> e = {"BlitGraph 0 0 * 0", "ShowBackScreen", "WipeDrawTarget",
                                  "WaitAnyInput"};
    if (clearLevel == 2) {
        e.push_back("PlayOneShotFile pkfile\\gamestart.wav 1");
        // Ten frames, k = 0, 5, ... 45, each with the stamp drawn over the title while blend k is
        // on.
        for (int k = 0; k <= 45; k += 5) {
            for (std::string s :
                 {std::string("ChooseBlend 0 0"), std::string("BlitGraph 0 0 * 0"),
                  "ChooseBlend 1 " + std::to_string(k), std::string("WaitMilliseconds 60"),
                  std::string("BlitGraph 410 350 * 1")}) {
                e.push_back(s);
            }
            // Of the ten k values only 0, 15, 30 and 45 divide by 3, so four frames get the box.
            // It goes over the stamp, within the same blend.
            if (k % 3 == 0) e.push_back(box);
            e.push_back("ShowBackScreen");
            e.push_back("WipeDrawTarget");
        }
    }
    // Level 2 has already played its own sound above. Levels over 2 play neither, while negative
    // ones count as below 2 and do play this.
    if (clearLevel < 2) e.push_back("PlayOneShotFile pkfile\\select.wav 1");
    // Twenty frames, k = 0 to 190, for every level. At 60 ms each they take 1200 ms, and at level
    // 2 they follow the ten stamped frames.
    for (int k = 0; k <= 190; k += 10) {
        for (std::string s :
             {std::string("ChooseBlend 0 0"), std::string("BlitGraph 0 0 * 0"),
              "ChooseBlend 1 " + std::to_string(k), std::string("WaitMilliseconds 60"), box,
              std::string("ShowBackScreen"), std::string("WipeDrawTarget")}) {
            e.push_back(s);
        }
    }
    // The last fade frame leaves blend 190 on, so the closing steps end by turning blending off.
    // The first wipe repeats the one that ended the loop, hence two wipes in a row in the list.
    for (const char* s :
         {"WipeDrawTarget", "ShowBackScreen", "WipeDrawTarget", "ChooseBlend 0 0"}) {
        e.push_back(s);
    }
    return e;
}

TEST_F(Screens, TitleStampOnlyAtTrueEndingAndTheFadeFrames) {
    // 3, -1 and 7 lie outside 0 to 2. They show that the stamp needs exactly 2, not "2 or more",
    // and that the long fade runs whatever the level.
    for (int32_t level : {0, 1, 2, 3, -1, 7}) {
        kittest::ClearTrace();
        ScriptPolls({});
        ClearLevel = level;
        RunTitleScreen();
        // The kinds are collected together in trace order, so a call of these kinds that is extra,
        // absent or out of place breaks the match, not just a wrong count.
        const auto calls =
            Calls({"BlitGraph", "ChooseBlend", "DrawRectangle", "WaitMilliseconds",
                   "ShowBackScreen", "WipeDrawTarget", "WaitAnyInput", "PlayOneShotFile"});
        EXPECT_EQ(calls, ExpectedTitle(level)) << "ClearLevel " << level;
        EXPECT_EQ(CountOf(calls, "BlitGraph 410 350 * 1"), level == 2 ? 10u : 0u);
    }
}

TEST_F(Screens, TitleLoadsBothPicturesEveryTime) {
    // The trace is not cleared between the passes. A picture kept from the first pass would leave
    // the list short of its four lines.
    for (int pass = 0; pass < 2; ++pass) {
        ScriptPolls({});
        RunTitleScreen();
    }
    const auto loads = Calls({"LoadImageToGraph"});
    EXPECT_EQ(loads, (std::vector<std::string>{
                         "LoadImageToGraph pkfile\\opening.jpg 0",
                         "LoadImageToGraph pkfile\\opening2.bmp 0",
                         "LoadImageToGraph pkfile\\opening.jpg 0",
                         "LoadImageToGraph pkfile\\opening2.bmp 0",
                     }));
}

// ---- Mode select ----

TEST_F(Screens, ModeSelectHeldKeysChooseTheMode) {
    // Each entry of polls is the key mask of one menu pass. A pass with Z ends the menu before
    // drawing and any other pass draws one frame, so menuFrames is one less than the number of
    // polls: {0, Down, 0, Up, Z} gives 4.
    struct Case {
        int32_t modeBefore;
        std::vector<int> polls;
        int32_t modeAfter;
        size_t menuFrames;
    };
    const std::vector<Case> cases = {
        {1, {InputZ}, 1, 0},                            // Z held on entry: no menu, mode kept
        {0, {InputZ | InputUp}, 0, 0},                  // ... even with Up held
        {1, {InputDown, InputZ}, 0, 1},                 // Down: versus
        {0, {InputUp, InputZ}, 1, 1},                   // Up: story
        {1, {InputUp | InputDown, InputZ}, 0, 1},       // both: Down wins
        {1, {0, InputDown, 0, InputUp, InputZ}, 1, 4},  // the last held key counts
        {0, {0, 0, InputZ | InputDown}, 0, 2},          // Z pass acts on nothing
    };
    for (const Case& c : cases) {
        // Versus mode runs the connect screen, whose reads close the window once the script
        // runs out: every case starts with a fresh kit.
        ASSERT_NO_FATAL_FAILURE(support::RestartGameOnTestBackend(true));
        SetStartupHandles();
        kittest::ClearTrace();
        ScriptPolls(c.polls);
        IsStoryMode = c.modeBefore;
        RunModeSelect();
        EXPECT_EQ(IsStoryMode, c.modeAfter);
        // In versus mode the connect screen follows and draws frames of its own.
        if (c.modeAfter == 1) {
            const auto calls = Calls({"BlitGraph", "ShowBackScreen"});
            EXPECT_EQ(CountOf(calls, "BlitGraph 0 0 * 0"), c.menuFrames);
            EXPECT_EQ(CountOf(calls, "ShowBackScreen"), c.menuFrames);
        }
        // Closing steps: the select sound, then half a second.
        const auto tail = Calls({"PlayOneShotFile", "WaitMilliseconds"});
        // Guards the index below: size() is unsigned, so size() - 2 on a shorter list would wrap
        // round to a huge number.
        ASSERT_GE(tail.size(), 2u);
        EXPECT_EQ(tail[tail.size() - 2], "PlayOneShotFile pkfile\\select.wav 1");
        EXPECT_EQ(tail.back(), "WaitMilliseconds 500");
    }
}

TEST_F(Screens, ModeSelectCursorAndMusic) {
    struct Case {
        int32_t stage;
        std::vector<int> polls;
        std::vector<std::string> cursors;
        std::string music;
    };
    // Row 170 is story and row 320 is versus. In the 99 case the Down pass already draws its
    // cursor at 320, so a key acts on the frame of its own pass, and the Z pass draws no cursor at
    // all.
    const std::vector<Case> cases = {
        {0, {0, InputZ}, {"BlitGraph 50 170 * 0"}, "pkfile\\selecta.mp3"},
        {99,
         {InputDown, InputUp, InputZ},
         {"BlitGraph 50 320 * 0", "BlitGraph 50 170 * 0"},
         "pkfile\\selecta.mp3"},
        {100, {0, InputZ}, {"BlitGraph 50 170 * 0"}, "pkfile\\select.mp3"},
        {-3, {0, InputZ}, {"BlitGraph 50 170 * 0"}, "pkfile\\selecta.mp3"},
    };
    for (const Case& c : cases) {
        kittest::ClearTrace();
        ScriptPolls(c.polls);
        IsStoryMode = 1;
        StoryStage = c.stage;
        RunModeSelect();
        std::vector<std::string> cursors;
        for (const std::string& call : Calls({"BlitGraph"})) {
            // rfind with position 0 tests for a prefix. The x of 50 tells the cursor from the menu
            // picture, which is drawn at 0 0.
            if (call.rfind("BlitGraph 50 ", 0) == 0) cursors.push_back(call);
        }
        EXPECT_EQ(cursors, c.cursors) << "stage " << c.stage;
        const auto music = Calls({"StartMusicFile", "ChangeMusicVolume"});
        EXPECT_EQ(music, (std::vector<std::string>{"StartMusicFile " + c.music + " 3",
                                                   "ChangeMusicVolume 200"}));
    }
}

TEST_F(Screens, ChallengeOnlyOnceSomethingWasCleared) {
    struct Case {
        int32_t clearLevel;
        int32_t mode;
        std::vector<int> polls;
        int32_t challenge;
        int32_t opponent;
        size_t jingles;
    };
    // Built once from the handle set in SetUp. It stays valid after the resets in the loop because
    // SetStartupHandles puts the same handle back.
    const std::string jingle = "PlaySoundHandle " + std::to_string(JingleSound) + " 0 1";
    // ClearLevel must be above 0, and 7 serves as well as 1. In the three-pass row the mode and
    // opponent stay at 1 and 12 while only the jingle repeats.
    const std::vector<Case> cases = {
        {0, 1, {InputS, InputZ}, 0, 0, 0},
        {-1, 1, {InputS, InputZ}, 0, 0, 0},
        {1, 1, {InputS, InputZ}, 1, 12, 1},
        {2, 1, {InputS, InputS, InputS, InputZ}, 1, 12, 3},  // held S: the jingle every pass
        {7, 1, {InputS, InputZ}, 1, 12, 1},
        {1, 1, {InputZ | InputS}, 0, 0, 0},  // Z on entry: no pass at all
    };
    for (const Case& c : cases) {
        kittest::ClearTrace();
        // Earlier rows leave ChallengeMode 1 and opponent 12 behind. The last row expects 0 for
        // both, so each case starts from reset globals.
        ResetGameGlobals();
        SetStartupHandles();
        ScriptPolls(c.polls);
        ClearLevel = c.clearLevel;
        IsStoryMode = c.mode;
        RunModeSelect();
        EXPECT_EQ(ChallengeMode, c.challenge) << "ClearLevel " << c.clearLevel;
        EXPECT_EQ(OpponentCharacter, c.opponent);
        EXPECT_EQ(IsStoryMode, c.mode);
        EXPECT_EQ(CountOf(Calls({"PlaySoundHandle"}), jingle), c.jingles);
    }
}

TEST_F(Screens, OtherWorldKeyOnlyAtStageTwelve) {
    struct Case {
        int32_t stage;
        std::vector<int> polls;
        int32_t stageAfter;
        size_t otherWorldMusic;
    };
    // Stages below 100 enter with the other tune, so at stage 12 the one counted start comes from
    // the key. That press moves the stage to 100, which is why a second press no longer matches
    // 12.
    const std::vector<Case> cases = {
        {12, {InputEscape, InputZ}, 100, 1},
        {12, {InputEscape, InputEscape, InputZ}, 100, 1},  // a second press does nothing
        {11, {InputEscape, InputZ}, 11, 0},
        {13, {InputEscape, InputZ}, 13, 0},
        {100, {InputEscape, InputZ}, 100, 1},  // the entry music only
        {12, {0, InputZ}, 12, 0},
    };
    for (const Case& c : cases) {
        kittest::ClearTrace();
        ScriptPolls(c.polls);
        StoryStage = c.stage;
        RunModeSelect();
        EXPECT_EQ(StoryStage, c.stageAfter) << "stage " << c.stage;
        EXPECT_EQ(CountOf(Calls({"StartMusicFile"}), "StartMusicFile pkfile\\select.mp3 3"),
                  c.otherWorldMusic);
    }
}

// ---- Erase data ----

using Saved = support::SavedFields;

void SetSaved(const Saved& s) {
    support::SetSavedFields(s);
}
// Gives the five values in the order in which SetSaved takes them, so a braced Saved and this
// vector can be compared place by place.
std::vector<int32_t> SavedNow() {
    return support::SavedFieldsNow();
}

TEST_F(Screens, EraseDataKeys) {
    struct Case {
        const char* what;
        std::vector<int> polls;  // menu pass, then the erase screen's passes, then the menu
        std::vector<int32_t> after;
        size_t damageSounds;
    };
    // Five different values, none of them zero, so a field that was erased, kept or swapped by
    // mistake shows up in the comparison.
    const Saved before{7, 105, 1, 9, 4321};
    // Z clears the second value with one sound and S clears all five with five sounds. Held
    // together they run both, 1 + 5 = 6. X doesn't stop Z from acting in the same pass.
    const std::vector<Case> cases = {
        {"X leaves", {InputX, InputX, InputZ}, {7, 105, 1, 9, 4321}, 0},
        {"Z erases progress", {InputX, InputZ, InputZ}, {7, 0, 1, 9, 4321}, 1},
        {"X with Z still erases", {InputX, InputX | InputZ, InputZ}, {7, 0, 1, 9, 4321}, 1},
        {"S erases everything", {InputX, InputS, InputZ}, {0, 0, 0, 0, 0}, 5},
        {"Z with S runs both", {InputX, InputZ | InputS, InputZ}, {0, 0, 0, 0, 0}, 6},
        {"waits for a key", {InputX, 0, 0, InputS, InputZ}, {0, 0, 0, 0, 0}, 5},
    };
    const std::string damage = "PlaySoundHandle " + std::to_string(DamageSound) + " 0 1";
    for (const Case& c : cases) {
        kittest::ClearTrace();
        ScriptPolls(c.polls);
        SetSaved(before);
        RunModeSelect();
        EXPECT_EQ(SavedNow(), c.after) << c.what;
        EXPECT_EQ(CountOf(Calls({"PlaySoundHandle"}), damage), c.damageSounds) << c.what;
        // 300 ms before and after the screen, then the closing 500.
        const auto waits = Calls({"WaitMilliseconds"});
        // The whole list is compared, so the idle passes of the last case must not add waits of
        // their own.
        EXPECT_EQ(waits, (std::vector<std::string>{"WaitMilliseconds 300", "WaitMilliseconds 300",
                                                   "WaitMilliseconds 500"}))
            << c.what;
    }
}

// The keys of the pass that opened the erase screen count as empty afterwards.
TEST_F(Screens, EraseScreenEmptiesTheMenuPass) {
    ScriptPolls({InputX | InputS | InputA | InputEscape, InputX, InputZ});
    // With ClearLevel 1 the S key could start the challenge, and at stage 12 Escape could change
    // the stage. These settings make sure that the unchanged values below come from the emptied
    // keys and not from a closed condition.
    ClearLevel = 1;
    StoryStage = 12;
    RunModeSelect();
    EXPECT_EQ(ChallengeMode, 0);
    EXPECT_EQ(StoryStage, 12);
    EXPECT_EQ(CountOf(Calls({"DrawImageFile"}), "DrawImageFile 0 0 pkfile\\seiseki.jpg 0"), 0u);
}

// The erase changes memory only: the results show zeros at once, "save.bin" keeps the old values
// until the next save, and the next read brings them back.
TEST_F(Screens, EraseReachesTheFileOnlyAtTheNextSave) {
    SetSaved({12, 105, 2, 8, 5000});
    WriteSaveFile();
    // Taken before the erase, so the comparison below covers every byte of the file and not just
    // the five fields.
    const std::string old = support::ReadFileBytes("save.bin");
    kittest::ClearTrace();
    // X opens the erase screen, S clears everything, A opens the results from the menu and Z ends
    // it. The results are thus drawn after the erase and before any save.
    ScriptPolls({InputX, InputS, InputA, InputZ});
    RunModeSelect();
    EXPECT_EQ(SavedNow(), (std::vector<int32_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(support::ReadFileBytes("save.bin"), old);
    const auto numbers = DrawnNumbers();
    // The rows are best chain, best attack, progress and versus wins. Progress is drawn as 0, not
    // hidden, because level 0 at stage 0 counts as a share of 0.
    for (int y : {100, 200, 300, 400}) {
        ASSERT_TRUE(numbers.count(y)) << "y " << y;
        EXPECT_EQ(numbers.at(y).value, 0) << "y " << y;
    }
    ReadSaveFile();
    EXPECT_EQ(SavedNow(), (std::vector<int32_t>{12, 105, 2, 8, 5000}));
}

// ---- Results ----

TEST_F(Screens, ResultsProgressTable) {
    struct Case {
        int32_t clearLevel;
        int32_t stage;
        bool shown;
        int64_t value;
        int x;
        int size;
    };
    // At level 0 the values equal stage * 100 / 15 rounded down: 2 gives 200 / 15 = 13. At level 1
    // they are 87 below stage 100 and stage - 14 from there on: 113 gives 99. Level 2 is 100 in
    // smaller digits, and other levels draw nothing. A single digit starts at x 210, longer
    // numbers at 160.
    const std::vector<Case> cases = {
        {0, 0, true, 0, 210, 48},
        {0, 1, true, 6, 210, 48},
        {0, 2, true, 13, 160, 48},
        {0, 10, true, 66, 160, 48},
        {0, 99, true, 660, 160, 48},
        {0, 100, false, 0, 0, 0},
        {0, -5, false, 0, 0, 0},  // a negative share draws nothing
        {0, INT32_MAX, false, 0, 0, 0},
        {0, INT32_MIN, false, 0, 0, 0},
        {1, 50, true, 87, 160, 48},
        {1, 0, true, 87, 160, 48},
        {1, INT32_MIN, true, 87, 160, 48},
        {1, 100, true, 86, 160, 48},
        {1, 101, true, 87, 160, 48},
        {1, 113, true, 99, 160, 48},
        {1, INT32_MAX, true, int64_t{INT32_MAX} - 14, 160, 48},
        {2, 0, true, 100, 160, 32},
        {2, 113, true, 100, 160, 32},
        {2, -7, true, 100, 160, 32},
        {3, 10, false, 0, 0, 0},
        {-1, 10, false, 0, 0, 0},
        {7, 105, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        kittest::ClearTrace();
        ScriptPolls({});
        ClearLevel = c.clearLevel;
        StoryStage = c.stage;
        RunResultsScreen();
        const auto numbers = DrawnNumbers();
        EXPECT_EQ(numbers.count(300), c.shown ? 1u : 0u)
            << "ClearLevel " << c.clearLevel << " stage " << c.stage;
        // at() throws on an absent row, so the details are read only when the row is there; the
        // count above has already reported its absence.
        if (c.shown && numbers.count(300)) {
            EXPECT_EQ(numbers.at(300).value, c.value) << "stage " << c.stage;
            EXPECT_EQ(numbers.at(300).x, c.x) << "stage " << c.stage;
            EXPECT_EQ(numbers.at(300).size, c.size) << "stage " << c.stage;
        }
        // Level 2 draws its 100 with 32-pixel digits. The shared size must be back at 48
        // afterwards, or later numbers would shrink too.
        EXPECT_EQ(DigitSize, 48);
    }
}

TEST_F(Screens, ResultsRecordsAndVersusWins) {
    struct Case {
        int32_t wins;
        int x;
    };
    // The number moves left once, at 10, and no further: 123 and INT32_MAX still start at 250.
    const std::vector<Case> cases = {{0, 300}, {9, 300}, {10, 250}, {123, 250}, {INT32_MAX, 250}};
    for (const Case& c : cases) {
        // Level 2 draws the progress in small digits and level 0 doesn't; the wins must come out
        // at 48 in both.
        for (int32_t level : {0, 2}) {
            kittest::ClearTrace();
            ScriptPolls({});
            VersusWins = c.wins;
            BestChain = 4;
            BestAttack = 1234;
            ClearLevel = level;
            RunResultsScreen();
            const auto numbers = DrawnNumbers();
            ASSERT_TRUE(numbers.count(400) && numbers.count(100) && numbers.count(200));
            EXPECT_EQ(numbers.at(400).value, c.wins);
            EXPECT_EQ(numbers.at(400).x, c.x) << "wins " << c.wins;
            EXPECT_EQ(numbers.at(400).size, 48) << "ClearLevel " << level;
            EXPECT_EQ(numbers.at(100).value, 4);
            EXPECT_EQ(numbers.at(100).x, 210);
            EXPECT_EQ(numbers.at(200).value, 1234);
            EXPECT_EQ(numbers.at(200).x, 290);
        }
    }
}

TEST_F(Screens, ResultsPictureKeyAndWait) {
    ScriptPolls({});
    RunResultsScreen();
    const auto calls = Calls(
        {"DrawImageFile", "ShowBackScreen", "WipeDrawTarget", "WaitAnyInput", "WaitMilliseconds"});
    // The picture is presented before the key wait, and the 300 ms pause follows the key.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"DrawImageFile 0 0 pkfile\\seiseki.jpg 0", "ShowBackScreen",
                                        "WipeDrawTarget", "WaitAnyInput", "WaitMilliseconds 300"}));
}

TEST_F(Screens, ResultsFromTheMenuWithA) {
    ScriptPolls({InputA, 0, InputZ});
    StoryStage = 10;
    RunModeSelect();
    EXPECT_EQ(CountOf(Calls({"DrawImageFile"}), "DrawImageFile 0 0 pkfile\\seiseki.jpg 0"), 1u);
    const auto numbers = DrawnNumbers();
    ASSERT_TRUE(numbers.count(300));
    // Stage 10 at level 0: 10 * 100 / 15 = 66, the same value as when the screen is run directly.
    EXPECT_EQ(numbers.at(300).value, 66);
}

}  // namespace
