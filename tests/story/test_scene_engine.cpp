// The story scene engine: what a pass draws, the page steps, skips and empty pages, the scenes
// that show nothing, and what follows the pages.
#include <ostream>

#include "support/story_test.h"

namespace {

using storytest::Calls;
using storytest::Passes;
using storytest::Picture;
using storytest::Text;

// The calls that end a page: present the back screen, wipe it, wait for a key. A PageWaitKey step
// in the middle of a page produces the same three, so they can occur more than once in a pass.
const std::vector<std::string> CloseOfPass = {"ShowBackScreen", "WipeDrawTarget", "WaitAnyInput"};

// Flattens its parts into one list, so an expected pass can be written as shared pieces and single
// calls side by side.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Removes calls by operation name, whatever their arguments, and keeps the order of the rest.
std::vector<std::string> Without(const std::vector<std::string>& calls,
                                 std::initializer_list<const char*> ops) {
    std::vector<std::string> out;
    for (const std::string& c : calls) {
        bool drop = false;
        for (const char* op : ops) {
            std::string prefix = op;
            // The name must be the whole entry or be followed by a space. "HaltMusic" matches as
            // it stands and "PlaySoundHandle" matches "PlaySoundHandle 8001 0 1", while a longer
            // operation name that merely begins the same way is kept.
            if (c == prefix || c.rfind(prefix + " ", 0) == 0) drop = true;
        }
        if (!drop) out.push_back(c);
    }
    return out;
}

// Two spoken pages: 0 then 1, which ends the scene.
std::vector<StoryStageScript> TwoPagesAt(int32_t stage) {
    // Page 0 has skip 0 and so leads on to page 1, whose SkipToEnd stops the scene before the
    // empty pages that would otherwise follow up to page 19. One even and one odd page are enough
    // to see both bar or frame pictures.
    return {{stage,
             {{0, {PageText{{{10, "一行目"}, {42, "二行目"}}}}, 0},
              {1, {PageText{{{10, "奇数ページ"}}}}, SkipToEnd}}}};
}

class SceneEngine : public ::testing::Test {
  protected:
    void SetUp() override { storytest::StartKit(); }
    void TearDown() override {
        // Test scripts are mostly locals of the test body and are gone by now, so the built-in
        // script is put back before anything can play again.
        UseStoryScriptForTest(nullptr);
        kittest::Reset();
    }
    // Stage and script must both be set before the scene runs. A null script selects the built-in
    // one, whereas an empty list means a script without pages for any stage. The script has to
    // outlive the call.
    void Play(int32_t stage, const std::vector<StoryStageScript>* script) {
        StoryStage = stage;
        UseStoryScriptForTest(script);
        RunStoryScene();
    }
};

struct PassCase {
    const char* name;
    int32_t stage;
    std::vector<std::string> page0;  // the pictures beneath the text of page 0, in order
    std::vector<std::string> page1;
};
void PrintTo(const PassCase& c, std::ostream* os) {
    *os << c.name;
}

class PassDrawingOrder : public SceneEngine, public ::testing::WithParamInterface<PassCase> {};

// Passes() leaves out the music start before the first page and the lesson or ending after the
// last one, so each pass runs from its ProcessMessage to its closing key wait. The figures are
// expected before the text, so the text lies on top.
TEST_P(PassDrawingOrder, DrawsBarBackgroundFrameAndFiguresThenTextThenWaits) {
    const PassCase& c = GetParam();
    auto script = TwoPagesAt(c.stage);
    Play(c.stage, &script);
    auto passes = Passes(Calls());
    // Fatal, because both passes are indexed below.
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(
        passes[0],
        Join({{"ProcessMessage"}, c.page0, {Text(10, "一行目"), Text(42, "二行目")}, CloseOfPass}));
    EXPECT_EQ(passes[1],
              Join({{"ProcessMessage"}, c.page1, {Text(10, "奇数ページ")}, CloseOfPass}));
}

// The left figure stands at x 0 and the right one at x 400, both at y 280. These two strings are
// for portraits drawn from a handle already in memory; figures loaded from a file are written with
// Picture() in the cases.
const std::string PlayerLeft = "BlitGraph 0 280 7001 1";
const std::string OpponentRight = "BlitGraph 400 280 7002 1";

// One case for each way of composing the screen. Stage 3 has bars and two portraits from memory,
// stage 9 and stage -1 take the left figure from a file, and stage 104 has a background and frame
// but no bars. Stage 113 has both, with the bars first, then the background, then the frame. The
// third bar or frame picture appears on page 0 only.
INSTANTIATE_TEST_SUITE_P(
    Stages, PassDrawingOrder,
    ::testing::Values(
        PassCase{"NormalRoute",
                 3,
                 {Picture(0, 0, "kuraponk2.jpg", 0), Picture(0, 0, "kuraponk3.jpg", 0), PlayerLeft,
                  OpponentRight},
                 {Picture(0, 0, "kuraponk1.jpg", 0), PlayerLeft, OpponentRight}},
        PassCase{
            "NormalRouteFileFigure",
            9,
            {Picture(0, 0, "kuraponk2.jpg", 0), Picture(0, 0, "kuraponk3.jpg", 0),
             Picture(0, 280, "bolka0.bmp", 1), OpponentRight},
            {Picture(0, 0, "kuraponk1.jpg", 0), Picture(0, 280, "bolka0.bmp", 1), OpponentRight}},
        PassCase{"OtherWorld",
                 104,
                 {Picture(0, 0, "doukutu.jpg", 0), Picture(0, 0, "k2.bmp", 1),
                  Picture(0, 0, "k3.bmp", 1), Picture(0, 280, "peruto0.bmp", 1),
                  Picture(400, 280, "miruda0.bmp", 1)},
                 {Picture(0, 0, "doukutu.jpg", 0), Picture(0, 0, "k1.bmp", 1),
                  Picture(0, 280, "peruto0.bmp", 1), Picture(400, 280, "miruda0.bmp", 1)}},
        PassCase{"Final",
                 113,
                 {Picture(0, 0, "kuraponk2.jpg", 0), Picture(0, 0, "kuraponk3.jpg", 0),
                  Picture(0, 0, "kuraponl.jpg", 0), Picture(0, 0, "k2.bmp", 1),
                  Picture(0, 0, "k3.bmp", 1), Picture(0, 280, "peruto0.bmp", 1),
                  Picture(400, 280, "miruda0.bmp", 1)},
                 {Picture(0, 0, "kuraponk1.jpg", 0), Picture(0, 0, "kuraponl.jpg", 0),
                  Picture(0, 0, "k1.bmp", 1), Picture(0, 280, "peruto0.bmp", 1),
                  Picture(400, 280, "miruda0.bmp", 1)}},
        PassCase{
            "HiddenBossIntro",
            -1,
            {Picture(0, 0, "kuraponk2.jpg", 0), Picture(0, 0, "kuraponk3.jpg", 0),
             Picture(0, 280, "okuta0.bmp", 1), OpponentRight},
            {Picture(0, 0, "kuraponk1.jpg", 0), Picture(0, 280, "okuta0.bmp", 1), OpponentRight}}),
    [](const auto& info) { return std::string(info.param.name); });

// The figures and backgrounds of the last stages by page counter, at every switch.
struct SwitchCase {
    int32_t stage;
    int32_t page;
    const char* background;  // "" for none
    const char* left;        // "" for none
    const char* right;
    // 280 like the left figure, except for kesijo.bmp, which stands 3 px lower at 283.
    int32_t rightY;
};
void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << "stage " << c.stage << " page " << c.page;
}

// Rebuilds the calls of a page without text from the rules for stages 110 to 114; it does not fit
// lower stages, which have no frame. The order of the pushes is the drawing order and so part of
// what is tested.
std::vector<std::string> ExpectedEmptyPass(const SwitchCase& c) {
    std::vector<std::string> out = {"ProcessMessage"};
    bool even = c.page % 2 == 0;
    // From stage 112 on the bars are drawn as well, beneath the background and frame.
    if (c.stage >= 112) {
        out.push_back(Picture(0, 0, even ? "kuraponk2.jpg" : "kuraponk1.jpg", 0));
        if (c.page == 0) out.push_back(Picture(0, 0, "kuraponk3.jpg", 0));
    }
    out.push_back(Picture(0, 0, c.background, 0));
    out.push_back(Picture(0, 0, even ? "k2.bmp" : "k1.bmp", 1));
    if (c.page == 0) out.push_back(Picture(0, 0, "k3.bmp", 1));
    // An empty name means that no figure is drawn on that side, so no call may appear for it.
    if (*c.left) out.push_back(Picture(0, 280, c.left, 1));
    if (*c.right) out.push_back(Picture(400, c.rightY, c.right, 1));
    out.insert(out.end(), CloseOfPass.begin(), CloseOfPass.end());
    return out;
}

class FigureSwitches : public SceneEngine, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(FigureSwitches, FollowThePageCounterOfEmptyPages) {
    const SwitchCase& c = GetParam();
    // An empty script, not a null one: the stage then has no pages, and the scene runs through its
    // empty ones.
    std::vector<StoryStageScript> noPages;
    Play(c.stage, &noPages);
    auto passes = Passes(Calls());
    ASSERT_EQ(passes.size(), 20u);
    // With no skips, pass and page counter are the same number, so the page can be used as the
    // index.
    EXPECT_EQ(passes[static_cast<size_t>(c.page)], ExpectedEmptyPass(c)) << "page " << c.page;
}

// The cases sit on both sides of the switches. At stage 110 background and right figure change
// between pages 7 and 8. At stage 111 the left figure is missing from page 8 and back on page 11,
// together with a new background. Stage 114 changes its right figure at 14, changes it back at 18
// and again at 19, so page 18 alone shows miruda0.bmp between two pages with zanta0.bmp.
INSTANTIATE_TEST_SUITE_P(
    LastStages, FigureSwitches,
    ::testing::Values(SwitchCase{110, 0, "mezame.jpg", "peruto0.bmp", "kesijo.bmp", 283},
                      SwitchCase{110, 7, "mezame.jpg", "peruto0.bmp", "kesijo.bmp", 283},
                      SwitchCase{110, 8, "miti.jpg", "peruto0.bmp", "okuta0.bmp", 280},
                      SwitchCase{110, 19, "miti.jpg", "peruto0.bmp", "okuta0.bmp", 280},
                      SwitchCase{111, 7, "sinden.jpg", "peruto0.bmp", "miruda0.bmp", 280},
                      SwitchCase{111, 8, "sinden.jpg", "", "miruda0.bmp", 280},
                      SwitchCase{111, 10, "sinden.jpg", "", "miruda0.bmp", 280},
                      SwitchCase{111, 11, "kuraponl.jpg", "peruto0.bmp", "rumobekku0.bmp", 280},
                      SwitchCase{112, 0, "kuraponl.jpg", "peruto0.bmp", "rumobekku0.bmp", 280},
                      SwitchCase{112, 1, "kuraponl.jpg", "peruto0.bmp", "rumobekku0.bmp", 280},
                      SwitchCase{112, 2, "kuraponl.jpg", "peruto0.bmp", "rumobekku20.bmp", 280},
                      SwitchCase{112, 7, "kuraponl.jpg", "peruto0.bmp", "rumobekku20.bmp", 280},
                      SwitchCase{112, 8, "kuraponl.jpg", "miruda0.bmp", "rumobekku20.bmp", 280},
                      SwitchCase{113, 5, "kuraponl.jpg", "peruto0.bmp", "miruda0.bmp", 280},
                      SwitchCase{113, 6, "kuraponl.jpg", "peruto0.bmp", "rumobekku20.bmp", 280},
                      SwitchCase{113, 7, "kuraponl.jpg", "peruto0.bmp", "rumobekku20.bmp", 280},
                      SwitchCase{113, 8, "kuraponl.jpg", "peruto0.bmp", "rumobekku30.bmp", 280},
                      SwitchCase{114, 13, "kuraponl.jpg", "peruto0.bmp", "miruda0.bmp", 280},
                      SwitchCase{114, 14, "kuraponl.jpg", "peruto0.bmp", "zanta0.bmp", 280},
                      SwitchCase{114, 17, "kuraponl.jpg", "peruto0.bmp", "zanta0.bmp", 280},
                      SwitchCase{114, 18, "kuraponl.jpg", "peruto0.bmp", "miruda0.bmp", 280},
                      SwitchCase{114, 19, "kuraponl.jpg", "peruto0.bmp", "zanta0.bmp", 280}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores. The numbers can be used
        // directly because no stage in this list is negative.
        return "Stage" + std::to_string(info.param.stage) + "Page" +
               std::to_string(info.param.page);
    });

TEST_F(SceneEngine, SwitchesAlsoOnPagesReachedByASkip) {
    // Stage 110: page 6 passes over 7, so page 8 comes straight after and shows the new figures.
    std::vector<StoryStageScript> script = {
        {110, {{6, {PageText{{{10, "六"}}}}, 1}, {8, {PageText{{{10, "八"}}}}, SkipToEnd}}}};
    Play(110, &script);
    auto passes = Passes(Calls());
    ASSERT_EQ(passes.size(), 8u);  // pages 0 to 6, then 8
    // The eighth pass has index 7 but page counter 8. The even frame k2.bmp and the background
    // miti.jpg show that the counter decides, since counting passes would give k1.bmp and
    // mezame.jpg here.
    EXPECT_EQ(passes[7], Join({{"ProcessMessage", Picture(0, 0, "miti.jpg", 0),
                                Picture(0, 0, "k2.bmp", 1), Picture(0, 280, "peruto0.bmp", 1),
                                Picture(400, 280, "okuta0.bmp", 1), Text(10, "八")},
                               CloseOfPass}));
}

// Stages that only a save file can hold: what no table covers is left out, and the 20 empty
// pages still come.
struct OddStageCase {
    int32_t stage;
    bool bars;
    bool lesson;
};

void PrintTo(const OddStageCase& c, std::ostream* os) {
    *os << "stage " << c.stage;
}

class OddStages : public SceneEngine, public ::testing::WithParamInterface<OddStageCase> {};

// Plays the built-in script on stages it has no pages for. No figure, background or frame is
// expected, only the bars where the case has them, and every page still waits for its key.
TEST_P(OddStages, ShowTwentyPagesOfWhatCoversThem) {
    const OddStageCase& c = GetParam();
    Play(c.stage, nullptr);
    auto calls = Calls();
    auto passes = Passes(calls);
    ASSERT_EQ(passes.size(), 20u);
    for (size_t i = 0; i < passes.size(); ++i) {
        std::vector<std::string> expected = {"ProcessMessage"};
        if (c.bars) {
            expected.push_back(Picture(0, 0, i % 2 ? "kuraponk1.jpg" : "kuraponk2.jpg", 0));
            if (i == 0) expected.push_back(Picture(0, 0, "kuraponk3.jpg", 0));
        }
        expected.insert(expected.end(), CloseOfPass.begin(), CloseOfPass.end());
        EXPECT_EQ(passes[i], expected) << "pass " << i;
    }
    // The lesson screen is recognised by its white background. It still appears at stages 50 and
    // -7, although they have no lesson lines, so the count of printed texts below stays 0 for them
    // too.
    EXPECT_EQ(storytest::CountOf(calls, Picture(0, 0, "white.jpg", 0)), c.lesson ? 1u : 0u);
    EXPECT_EQ(storytest::CountOp("PrintTextAt"), 0u);
}

INSTANTIATE_TEST_SUITE_P(FromASaveFile, OddStages,
                         ::testing::Values(OddStageCase{50, true, true},
                                           OddStageCase{-7, true, true},
                                           OddStageCase{115, false, false},
                                           OddStageCase{2000000000, false, false}));

// A page's skip is the number of counters passed over after it. The pages need not be consecutive;
// a counter that has no page and is not skipped comes up as an empty page.
struct SkipCase {
    const char* name;
    std::vector<StoryPage> pages;
    std::vector<int32_t> shown;  // page counter of every pass, in order
};
void PrintTo(const SkipCase& c, std::ostream* os) {
    *os << c.name;
}

class Skips : public SceneEngine, public ::testing::WithParamInterface<SkipCase> {};

// The bar picture tells the page counter's parity, the narration bar page 0, and the text the
// page that was played.
TEST_P(Skips, PlayThePagesShownAndPassOverTheRest) {
    const SkipCase& c = GetParam();
    std::vector<StoryStageScript> script = {{5, c.pages}};
    Play(5, &script);
    auto passes = Passes(Calls());
    ASSERT_EQ(passes.size(), c.shown.size());
    for (size_t i = 0; i < passes.size(); ++i) {
        int32_t page = c.shown[i];
        std::vector<std::string> expected = {"ProcessMessage"};
        expected.push_back(Picture(0, 0, page % 2 == 0 ? "kuraponk2.jpg" : "kuraponk1.jpg", 0));
        if (page == 0) expected.push_back(Picture(0, 0, "kuraponk3.jpg", 0));
        expected.push_back("BlitGraph 0 280 7001 1");
        expected.push_back("BlitGraph 400 280 7002 1");
        // Each scripted page prints its own number, so a wrong page played at the right counter is
        // noticed. A counter without a page adds no text.
        for (const StoryPage& p : c.pages) {
            if (p.PageNumber == page) expected.push_back(Text(10, std::to_string(page)));
        }
        expected.insert(expected.end(), CloseOfPass.begin(), CloseOfPass.end());
        EXPECT_EQ(passes[i], expected) << "pass " << i;
    }
}

// A StoryLine keeps only a pointer to its text. The strings are therefore static, so that the
// pointers stay valid after the call returns. The number must lie between 0 and 19, as it is used
// as an index without a check.
StoryPage Numbered(int32_t number, int32_t skip) {
    static const std::vector<std::string> texts = {"0",  "1",  "2",  "3",  "4",  "5",  "6",
                                                   "7",  "8",  "9",  "10", "11", "12", "13",
                                                   "14", "15", "16", "17", "18", "19"};
    return {number, {PageText{{{10, texts[static_cast<size_t>(number)].c_str()}}}}, skip};
}

// Both ends are included; from above to gives an empty list.
std::vector<int32_t> Range(int32_t from, int32_t to) {
    std::vector<int32_t> out;
    for (int32_t i = from; i <= to; ++i) out.push_back(i);
    return out;
}

// In TwoSkips, page 2 with skip 1 passes over 3 and leads to 2 + 1 + 1 = 4, and page 4 leads to 6
// in the same way. In the gap case pages 1 and 3 to 18 have no entry and no skip covers them, so
// they are shown empty. Page 19 needs no SkipToEnd because the counter ends there.
INSTANTIATE_TEST_SUITE_P(
    Pages, Skips,
    ::testing::Values(SkipCase{"SkipAfterNarration",
                               {Numbered(0, 1), Numbered(2, 0), Numbered(3, SkipToEnd)},
                               {0, 2, 3}},
                      SkipCase{"TwoSkips",
                               {Numbered(0, 0), Numbered(1, 0), Numbered(2, 1), Numbered(4, 1),
                                Numbered(6, SkipToEnd)},
                               {0, 1, 2, 4, 6}},
                      SkipCase{"GapWithoutSkipShowsEmptyPages",
                               {Numbered(0, 0), Numbered(2, 0), Numbered(19, 0)},
                               Range(0, 19)},
                      SkipCase{"LastPage19EndsByItself",
                               {Numbered(0, 0), Numbered(18, 0), Numbered(19, 0)},
                               Range(0, 19)},
                      SkipCase{"SkipToEndOnPageZero", {Numbered(0, SkipToEnd)}, {0}},
                      SkipCase{"NoPages", {}, Range(0, 19)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneEngine, StageTwelveShowsTwentyEmptyPagesAndAnEmptyLesson) {
    // Gives the first slot a player portrait, yet the passes below expect only the right-hand
    // figure. The portrait may not turn up before the lesson screen.
    PlayerPortraits[0] = storytest::PlayerPortraitHandle;
    Play(StageHiddenBossBeaten, nullptr);  // the built-in script has no pages for it
    auto calls = Calls();
    auto passes = Passes(calls);
    ASSERT_EQ(passes.size(), 20u);
    for (size_t i = 0; i < passes.size(); ++i) {
        std::vector<std::string> expected = {
            "ProcessMessage", Picture(0, 0, i % 2 ? "kuraponk1.jpg" : "kuraponk2.jpg", 0)};
        if (i == 0) expected.push_back(Picture(0, 0, "kuraponk3.jpg", 0));
        expected.push_back("BlitGraph 400 280 7002 1");
        expected.insert(expected.end(), CloseOfPass.begin(), CloseOfPass.end());
        EXPECT_EQ(passes[i], expected) << "pass " << i;
    }
    // Then the lesson screen without a line, and nothing more.
    size_t lesson = storytest::Find(calls, Picture(0, 0, "white.jpg", 0));
    // Find() returns the size of the list when there is no match, so this stops the test before
    // the iterator arithmetic below works with a missing entry.
    ASSERT_LT(lesson, calls.size());
    std::vector<std::string> rest(calls.begin() + static_cast<long>(lesson), calls.end());
    // Compares everything up to the end of the trace, so an ending or any other call after the
    // lesson's key wait would fail.
    EXPECT_EQ(rest, (std::vector<std::string>{
                        Picture(0, 0, "white.jpg", 0),
                        std::string("SetStandardFontFace ") + LessonFace + " -1",
                        "BlitGraph 300 300 7001 1", "ShowBackScreen", "WipeDrawTarget",
                        std::string("SetStandardFontFace ") + GameFace + " -1", "WaitAnyInput"}));
}

struct SilentCase {
    const char* name;
    int32_t storyMode;
    int32_t challenge;
    int32_t stage;
};
void PrintTo(const SilentCase& c, std::ostream* os) {
    *os << c.name;
}

class ShowsNothing : public SceneEngine, public ::testing::WithParamInterface<SilentCase> {};

// The script does hold two pages for the stage, so an empty trace can only come from the mode
// check and not from a lack of pages. It has to be entirely empty: even ProcessMessage and the
// music start would be entries.
TEST_P(ShowsNothing, NoMusicNoDrawingNoKeyWait) {
    const SilentCase& c = GetParam();
    IsStoryMode = c.storyMode;
    ChallengeMode = c.challenge;
    auto script = TwoPagesAt(c.stage);
    Play(c.stage, &script);
    EXPECT_EQ(Calls(), std::vector<std::string>{});
    // At stage 112 a scene that plays goes on to the character select with this flag set; a silent
    // one must leave it alone.
    EXPECT_EQ(NestedBattleSetup, 0);
}

// Versus play is silent at every stage listed, the hidden boss included. For challenge mode stage
// -1 is missing on purpose from this list: its scene does play, as the stats cases below show.
INSTANTIATE_TEST_SUITE_P(Modes, ShowsNothing,
                         ::testing::Values(SilentCase{"VersusStage0", 0, 0, 0},
                                           SilentCase{"VersusFinale", 0, 0, 11},
                                           SilentCase{"VersusTrueFinale", 0, 0, 114},
                                           SilentCase{"VersusFinalChoice", 0, 0, 112},
                                           SilentCase{"VersusHiddenBoss", 0, 0, -1},
                                           SilentCase{"ChallengeStage3", 1, 1, 3},
                                           SilentCase{"ChallengeStage10", 1, 1, 10},
                                           SilentCase{"ChallengeFinale", 1, 1, 11},
                                           SilentCase{"ChallengeFinalChoice", 1, 1, 112},
                                           SilentCase{"ChallengeOtherWorld", 1, 1, 105}),
                         [](const auto& info) { return std::string(info.param.name); });

// The opponent's stats come first at every call, whether the scene then plays or not.
struct StatsCase {
    const char* name;
    int32_t storyMode;
    int32_t challenge;
    int32_t stage;
    int32_t opponent;
    bool plays;
};
void PrintTo(const StatsCase& c, std::ostream* os) {
    *os << c.name;
}

struct OpponentValues {
    int32_t maxHp, startGauge, power, threshold, timer;
    // Compares all five fields, so a single stat left unset makes two snapshots differ.
    bool operator==(const OpponentValues&) const = default;
};
void PrintTo(const OpponentValues& v, std::ostream* os) {
    *os << v.maxHp << "/" << v.startGauge << "/" << v.power << "/" << v.threshold << "/" << v.timer;
}
// The fields are filled by position, so the order here must match the declaration above. Swapping
// two of them would go unnoticed by the compiler, as all have the same type.
OpponentValues CurrentOpponentValues() {
    return {OpponentMaxHp, OpponentStartGauge, CpuAttackPower, CpuAttackThreshold, CpuAttackTimer};
}
void SetOpponentValues(const OpponentValues& v) {
    OpponentMaxHp = v.maxHp;
    OpponentStartGauge = v.startGauge;
    CpuAttackPower = v.power;
    CpuAttackThreshold = v.threshold;
    CpuAttackTimer = v.timer;
}

class OpponentStatsFirst : public SceneEngine, public ::testing::WithParamInterface<StatsCase> {};

// Learns the right values by calling ApplyOpponentStats directly, then puts the wrong ones back.
// If the scene did not apply the stats itself, the stale values would still be there at the first
// wait and after the call.
TEST_P(OpponentStatsFirst, AreInForceBeforeTheFirstPageAndAfterTheCall) {
    const StatsCase& c = GetParam();
    IsStoryMode = c.storyMode;
    ChallengeMode = c.challenge;
    StoryStage = c.stage;
    OpponentCharacter = c.opponent;
    // Negative numbers that differ from each other, so they are easy to tell apart in a failure
    // message.
    const OpponentValues stale = {-11, -22, -33, -44, -55};
    SetOpponentValues(stale);
    ApplyOpponentStats();
    const OpponentValues applied = CurrentOpponentValues();
    // Without this the test would prove nothing: if applying the stats changed none of the values,
    // the comparisons below would hold even for a scene that never applied them.
    ASSERT_NE(applied, stale);
    SetOpponentValues(stale);

    // Shared ownership, because the kit holds on to the input script, and the script to these
    // values, independently of this function's locals.
    auto atFirstWait = std::make_shared<std::vector<OpponentValues>>();
    // Starts at the largest value, which no real count of key waits reaches, so the very first
    // query counts as a new wait.
    auto lastWait = std::make_shared<uint64_t>(~uint64_t{0});
    // Answers the first query of each wait with no key and later ones with InputZ. Each wait thus
    // sees the key up before it goes down, and a key still held from the previous wait does not
    // stand in for a new press.
    kittest::SetInputScript([atFirstWait, lastWait](const kittest::InputQuery& q) {
        // Records only once, during the first key wait, which closes page 0. By then the stats
        // must already be in force.
        if (q.inKeyWait && atFirstWait->empty()) atFirstWait->push_back(CurrentOpponentValues());
        if (q.keyWaits != *lastWait) {
            *lastWait = q.keyWaits;
            return 0;
        }
        return InputZ;
    });
    auto script = TwoPagesAt(c.stage);
    Play(c.stage, &script);
    // Checked for silent scenes too: the stats are applied even when nothing is shown.
    EXPECT_EQ(CurrentOpponentValues(), applied);
    if (c.plays) {
        ASSERT_EQ(atFirstWait->size(), 1u);
        EXPECT_EQ((*atFirstWait)[0], applied);
    } else {
        // A scene that is not shown never reaches a key wait, so nothing was recorded.
        EXPECT_TRUE(atFirstWait->empty());
    }
}

// Challenge mode appears both ways: the scene plays at stage -1 and stays silent at stage 3. The
// opponent is set freely and need not be the one the stage would have.
INSTANTIATE_TEST_SUITE_P(Modes, OpponentStatsFirst,
                         ::testing::Values(StatsCase{"StoryStage4", 1, 0, 4, 5, true},
                                           StatsCase{"StoryStage105", 1, 0, 105, 4, true},
                                           StatsCase{"ChallengeHiddenBoss", 1, 1, -1, 12, true},
                                           StatsCase{"VersusStage0", 0, 0, 0, 9, false},
                                           StatsCase{"VersusStage105", 0, 0, 105, 2, false},
                                           StatsCase{"ChallengeStage3", 1, 1, 3, 12, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// What follows the last page's key wait, by stage.
struct HandOverCase {
    const char* name;
    int32_t stage;
    int32_t challenge;
    bool lesson;
    std::vector<std::string> after;  // the calls after the lesson (or after the pages), in order
                                     // at their start; empty: nothing at all
};
void PrintTo(const HandOverCase& c, std::ostream* os) {
    *os << c.name;
}

class HandOvers : public SceneEngine, public ::testing::WithParamInterface<HandOverCase> {};

// Cuts the trace into pages, lesson and remainder, then compares the start of the remainder with
// the case. A null result is also an answer: at battle stages the call must return without doing
// anything further.
TEST_P(HandOvers, FollowThePages) {
    const HandOverCase& c = GetParam();
    ChallengeMode = c.challenge;
    auto script = TwoPagesAt(c.stage);
    Play(c.stage, &script);
    // Audio calls are dropped, so the positions counted below and the expected lists depend on
    // drawing and waiting only.
    auto calls = Without(Calls(), {"StartMusicFile", "ChangeMusicVolume", "PlaySoundHandle",
                                   "PlayOneShotFile", "HaltMusic"});
    ASSERT_EQ(Passes(calls).size(), 2u);
    // The end of the second pass: its text, then the closing key wait.
    size_t end = storytest::Find(calls, Text(10, "奇数ページ")) + 4;
    ASSERT_LE(end, calls.size());
    std::vector<std::string> rest(calls.begin() + static_cast<long>(end), calls.end());
    if (c.lesson) {
        ASSERT_FALSE(rest.empty());
        EXPECT_EQ(rest[0], Picture(0, 0, "white.jpg", 0));
        // The key wait is the lesson screen's last call, so everything up to and including it is
        // removed.
        size_t lessonEnd = storytest::Find(rest, "WaitAnyInput");
        rest.erase(rest.begin(), rest.begin() + static_cast<long>(lessonEnd) + 1);
    } else {
        EXPECT_EQ(storytest::Find(rest, Picture(0, 0, "white.jpg", 0)), rest.size());
    }
    if (c.after.empty()) {
        EXPECT_EQ(rest, std::vector<std::string>{});
    } else {
        // Only the beginning is compared, because an ending goes on for many more calls than the
        // case lists.
        ASSERT_GE(rest.size(), c.after.size());
        EXPECT_EQ(std::vector<std::string>(rest.begin(),
                                           rest.begin() + static_cast<long>(c.after.size())),
                  c.after);
    }
}

// The lesson belongs to the stages below 100 here and is missing at 105 and 114. The two finales
// start with the same two calls and part at the third, where one loads endp1.jpg and the other
// endpi1.jpg.
INSTANTIATE_TEST_SUITE_P(
    Stages, HandOvers,
    ::testing::Values(HandOverCase{"Battle", 3, 0, true, {}},
                      HandOverCase{"NormalFinale",
                                   11,
                                   0,
                                   true,
                                   {"SetColorKey 0 255 0", "LoadImageToGraph pkfile\\end3.bmp 0",
                                    "LoadImageToGraph pkfile\\endp1.jpg 0"}},
                      HandOverCase{"HiddenBossIntroAfterChallenge",
                                   -1,
                                   1,
                                   true,
                                   {Picture(0, 0, "ura2.jpg", 0), "ShowBackScreen",
                                    "WipeDrawTarget", "WaitMilliseconds 1000", "WaitAnyInput"}},
                      HandOverCase{"OtherWorldBattle", 105, 0, false, {}},
                      HandOverCase{"TrueFinale",
                                   114,
                                   0,
                                   false,
                                   {"SetColorKey 0 255 0", "LoadImageToGraph pkfile\\end3.bmp 0",
                                    "LoadImageToGraph pkfile\\endpi1.jpg 0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Complements the case above, which compares only the first calls after the lesson. Counting the
// picture itself, five calls remain: draw, present, wipe, timed wait and key wait. The trace must
// end there.
TEST_F(SceneEngine, HiddenBossIntroEndsAfterItsPicture) {
    ChallengeMode = 1;
    auto script = TwoPagesAt(-1);
    Play(-1, &script);
    auto calls = Calls();
    size_t picture = storytest::Find(calls, Picture(0, 0, "ura2.jpg", 0));
    ASSERT_LT(picture, calls.size());
    EXPECT_EQ(calls.size(), picture + 5);
}

// The parameter is the stage.
class FinalChoice : public SceneEngine, public ::testing::WithParamInterface<int32_t> {};

// Inputs read outside a key wait come from the character select, so the flag is sampled at each of
// those. Reading it after the call would not do, since by then it is back at 0.
TEST_P(FinalChoice, RunsTheCharacterSelectOnceWithTheNestedSetUp) {
    auto nestedAtPolls = std::make_shared<std::vector<int>>();
    auto lastWait = std::make_shared<uint64_t>(~uint64_t{0});
    kittest::SetInputScript([nestedAtPolls, lastWait](const kittest::InputQuery& q) {
        if (!q.inKeyWait) {
            // Samples before answering, so the value belongs to the very query that is being
            // served.
            nestedAtPolls->push_back(NestedBattleSetup);
            return InputZ;
        }
        if (q.keyWaits != *lastWait) {
            *lastWait = q.keyWaits;
            return 0;
        }
        return InputZ;
    });
    auto script = TwoPagesAt(GetParam());
    Play(GetParam(), &script);
    auto calls = Calls();
    EXPECT_EQ(storytest::CountOf(calls, Picture(0, 0, "hyousi2.jpg", 0)), 1u);
    EXPECT_EQ(storytest::CountOf(calls, "LoadImageToGraph pkfile\\mode0.jpg 0"), 1u);
    // The select comes after the last page, and every input it read saw the nested set-up.
    EXPECT_GT(storytest::Find(calls, "LoadImageToGraph pkfile\\mode0.jpg 0"),
              storytest::Find(calls, Text(10, "奇数ページ")));
    // The loop below would pass without a single check if the select had never asked for input.
    ASSERT_FALSE(nestedAtPolls->empty());
    for (int nested : *nestedAtPolls) EXPECT_EQ(nested, 1);
    EXPECT_EQ(NestedBattleSetup, 0);
    // Find() returning the size means no match: these stages go to the select without a lesson.
    EXPECT_EQ(storytest::Find(calls, Picture(0, 0, "white.jpg", 0)), calls.size());
}

INSTANTIATE_TEST_SUITE_P(Stages, FinalChoice, ::testing::Values(112, 113));

// Plays a single page that mixes pictures, texts and a wait. miti.jpg is expected twice, first as
// the stage's own background and then from the step, which therefore draws over the figures. The
// wait in the middle closes the screen but does not begin a new pass, so everything stays within
// one. What follows it is drawn on a wiped screen, without background or figures.
TEST_F(SceneEngine, EveryStepKindRunsItsKitCallsInOrder) {
    std::vector<StoryStageScript> script = {
        {101,
         {{0,
           {PagePicture{"pkfile\\miti.jpg", 0, 0, 0}, PageText{{{10, "上"}, {74, "下"}}},
            PageWaitKey{}, PagePicture{"pkfile\\k3.bmp", 5, 6, 1}, PageText{{{42, "後"}}}},
           SkipToEnd}}}};
    Play(101, &script);
    auto passes = Passes(Calls());
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0],
              Join({{"ProcessMessage", Picture(0, 0, "miti.jpg", 0), Picture(0, 0, "k2.bmp", 1),
                     Picture(0, 0, "k3.bmp", 1), Picture(0, 280, "peruto0.bmp", 1),
                     Picture(400, 280, "miruda0.bmp", 1), Picture(0, 0, "miti.jpg", 0),
                     Text(10, "上"), Text(74, "下")},
                    CloseOfPass,
                    {Picture(5, 6, "k3.bmp", 1), Text(42, "後")},
                    CloseOfPass}));
}

TEST_F(SceneEngine, CutInLoadsIntoTheCutInPictureAndSlidesAlone) {
    std::vector<StoryStageScript> script = {
        {7, {{0, {PageText{{{10, "決め"}}}, PageCutIn{"pkfile\\serukime.jpg"}}, SkipToEnd}}}};
    CutInPicture = 12345;  // a handle from before the scene
    Play(7, &script);
    auto calls = Calls();
    size_t load = storytest::Find(calls, "LoadImageToGraph pkfile\\serukime.jpg 0");
    ASSERT_LT(load, calls.size());
    // The steps run in the order they are listed, so the picture is loaded only after the page's
    // text was printed.
    EXPECT_GT(load, storytest::Find(calls, Text(10, "決め")));
    EXPECT_NE(CutInPicture, 12345);  // replaced by the handle of the loaded picture
    EXPECT_EQ(CutInOnly, 0);
    // The slide draws the cut-in alone, with no battle screen beneath it: 49 frames down to
    // y 480; then the pass closes and the lesson follows.
    std::vector<std::string> expected;
    // From 0 to 480 in steps of 10, both ends included, makes 480 / 10 + 1 = 49 frames. In the
    // last one the picture is already below the 480 px high screen.
    for (int y = 0; y <= 480; y += 10) {
        for (const std::string& c :
             {"BlitGraph 0 " + std::to_string(y) + " " + std::to_string(CutInPicture) + " 0",
              std::string("ShowBackScreen"), std::string("WipeDrawTarget"),
              std::string("WaitMilliseconds 16")}) {
            expected.push_back(c);
        }
    }
    // The lesson's first call is included to show that nothing stands between the page's close and
    // the lesson.
    expected = Join({expected, CloseOfPass, {Picture(0, 0, "white.jpg", 0)}});
    // Keeps the range copied below inside the trace. The extra 1 steps over the load itself.
    ASSERT_GE(calls.size(), load + 1 + expected.size());
    EXPECT_EQ(
        std::vector<std::string>(calls.begin() + static_cast<long>(load) + 1,
                                 calls.begin() + static_cast<long>(load + 1 + expected.size())),
        expected);
}

// The flag cannot be seen in the trace, so it is sampled from a sink that is called while the
// scene runs. This catches a flag that is set too late or cleared too early, which a check after
// the call would miss.
TEST_F(SceneEngine, CutInOnlyIsSetForTheWholeSlideAndOnlyThen) {
    // Seen from every present: 1 during the slide's 49 frames, 0 for the page's own present.
    auto seen = std::make_shared<std::vector<int32_t>>();
    kittest::SetTraceSink([seen](const kittest::TraceEvent& e) {
        if (e.op == "ShowBackScreen") seen->push_back(CutInOnly);
    });
    std::vector<StoryStageScript> script = {
        {2, {{0, {PageText{{{10, "決め"}}}, PageCutIn{"pkfile\\bolkakime.jpg"}}, SkipToEnd}}}};
    Play(2, &script);
    // Takes the sink out as soon as the scene is over, so later presents are not recorded.
    kittest::SetTraceSink({});
    std::vector<int32_t> expected(49, 1);
    expected.push_back(0);  // the page's closing present
    expected.push_back(0);  // the lesson screen
    EXPECT_EQ(*seen, expected);
}

// Every frame starts again from the base picture, since each present is followed by a wipe. The
// pictures are added one by one, and the sixth frame puts zuberikime7.bmp beneath the other four.
// That frame is copied to the window without a wipe, unlike the five before it.
TEST_F(SceneEngine, FinishingPoseSequencePlaysItsSixFrames) {
    std::vector<StoryStageScript> script = {
        {0, {{4, {PageText{{{10, "問い"}}}, PageWaitKey{}, FinishingPoseSequence}, SkipToEnd}}}};
    // Pages 0 to 3 are empty, page 4 holds the sequence.
    Play(0, &script);
    // The sounds lie between the present and the wait of a frame; they are removed here and
    // checked in a test of their own further down.
    auto passes = Passes(Without(Calls(), {"PlaySoundHandle"}));
    ASSERT_EQ(passes.size(), 5u);
    const std::string base = Picture(0, 0, "zuberikime2.jpg", 0);
    const std::string p3 = Picture(120, 100, "zuberikime3.bmp", 1);
    const std::string p4 = Picture(350, 100, "zuberikime4.bmp", 1);
    const std::string p5 = Picture(120, 300, "zuberikime5.bmp", 1);
    const std::string p6 = Picture(350, 300, "zuberikime6.bmp", 1);
    const std::string p7 = Picture(50, 80, "zuberikime7.bmp", 1);
    const std::vector<std::string> presented = {"ShowBackScreen", "WipeDrawTarget"};
    // Page 4 is even, hence kuraponk2.jpg, but not page 0, hence no kuraponk3.jpg. The PageWaitKey
    // step closes the screen once before the sequence, and the page closes it again afterwards.
    EXPECT_EQ(
        passes[4],
        Join({{"ProcessMessage", Picture(0, 0, "kuraponk2.jpg", 0),
               Picture(0, 280, "dorube0.bmp", 1), "BlitGraph 400 280 7002 1", Text(10, "問い")},
              CloseOfPass,
              {base},
              presented,
              {"WaitMilliseconds 1000"},
              {base, p3},
              presented,
              {"WaitMilliseconds 300"},
              {base, p3, p4},
              presented,
              {"WaitMilliseconds 300"},
              {base, p3, p4, p5},
              presented,
              {"WaitMilliseconds 300"},
              {base, p3, p4, p5, p6},
              presented,
              {"WaitMilliseconds 300"},
              {base, p7, p3, p4, p5, p6, "CopyBackScreenToWindow", "WaitMilliseconds 300"},
              CloseOfPass}));
    // The last frame is still on the back screen when the page's closing present shows it.
}

TEST_F(SceneEngine, ClosedWindowEndsThePagesButNotTheLessonAndEnding) {
    auto lastWait = std::make_shared<uint64_t>(~uint64_t{0});
    kittest::SetInputScript([lastWait](const kittest::InputQuery& q) {
        // Closes the window during the second key wait, which belongs to page 1. The script then
        // goes on answering, so the waits of the lesson and the ending still finish.
        if (q.inKeyWait && q.keyWaits == 2) kittest::CloseWindow();
        if (q.keyWaits != *lastWait) {
            *lastWait = q.keyWaits;
            return 0;
        }
        return InputZ;
    });
    std::vector<StoryStageScript> script = {
        {11, {Numbered(0, 0), Numbered(1, 0), Numbered(2, 0), Numbered(3, SkipToEnd)}}};
    ClearLevel = 0;
    Play(11, &script);
    auto calls = Calls();
    // ProcessMessage is called a third time and reports the closed window, so page 2 is left
    // before it prints its text.
    EXPECT_EQ(storytest::CountOf(calls, "ProcessMessage"), 3u);  // the third pass stops at once
    EXPECT_EQ(storytest::CountOf(calls, Text(10, "2")), 0u);
    size_t lesson = storytest::Find(calls, Picture(0, 0, "white.jpg", 0));
    EXPECT_LT(lesson, calls.size());
    // Searches from the lesson onwards, so an equal call made earlier could not satisfy the check.
    // A result below the size means that it was found.
    EXPECT_LT(storytest::Find(calls, "SetColorKey 0 255 0", lesson), calls.size());
    EXPECT_LT(storytest::Find(calls, Picture(0, 0, "ura.jpg", 0), lesson), calls.size());
}

// ---- Music and sounds: through the kit's audio ----

TEST_F(SceneEngine, SceneMusicStartsAtVolume200ByRoute) {
    // One stage on each side of 100, where the scene music changes.
    for (int32_t stage : {3, 105}) {
        // The calls are checked by position from the start of the trace, so those of the previous
        // round must go first.
        kittest::ClearTrace();
        auto script = TwoPagesAt(stage);
        Play(stage, &script);
        auto calls = Calls();
        ASSERT_GE(calls.size(), 3u);
        EXPECT_EQ(calls[0], std::string("StartMusicFile ") +
                                (stage < 100 ? "pkfile\\kaiwaa.mp3" : "pkfile\\kaiwaura.mp3") +
                                " 3");
        EXPECT_EQ(calls[1], "ChangeMusicVolume 200");
        // The music is started and its volume set before the first page is entered, not as part of
        // it.
        EXPECT_EQ(calls[2], "ProcessMessage");
    }
}

TEST_F(SceneEngine, SoundAndMusicStepsCallTheKitWithoutAVolumeChange) {
    std::vector<StoryStageScript> script = {
        {112,
         {{0,
           {PageMusicHalt{}, PageSound{"pkfile\\borare.wav", PlayBackground},
            PageMusicStart{"pkfile\\urabekku1.mp3", PlayLoop}, PageText{{{10, "音"}}}},
           SkipToEnd}}}};
    Play(112, &script);
    auto calls = Calls();
    size_t halt = storytest::Find(calls, "HaltMusic");
    // Leaves room for the three entries read after the halt.
    ASSERT_LT(halt, calls.size() - 3);
    // The trace shows the play mode as a number: 1 for PlayBackground here and 3 for PlayLoop in
    // the next line.
    EXPECT_EQ(calls[halt + 1], "PlayOneShotFile pkfile\\borare.wav 1");
    EXPECT_EQ(calls[halt + 2], "StartMusicFile pkfile\\urabekku1.mp3 3");
    EXPECT_EQ(calls[halt + 3], Text(10, "音"));
    // The music started by a step must not set the volume again, so the only change is the one
    // made at the start of the scene.
    EXPECT_EQ(storytest::CountOf(calls, "ChangeMusicVolume 200"), 1u);  // the scene music's only
}

TEST_F(SceneEngine, FinishingPoseSequencePlaysItsSoundsToTheEnd) {
    // Two different handles, so the trace tells which of the sounds was played.
    DamageSound = 8001;
    JingleSound = 8002;
    std::vector<StoryStageScript> script = {{0, {{0, {FinishingPoseSequence}, SkipToEnd}}}};
    Play(0, &script);
    auto calls = Calls();
    std::vector<std::string> sounds;
    for (const std::string& c : calls) {
        if (c.rfind("PlaySoundHandle", 0) == 0) sounds.push_back(c);
    }
    // The damage sound comes four times and the jingle once, as the last. All are played with the
    // same mode.
    EXPECT_EQ(sounds,
              (std::vector<std::string>{"PlaySoundHandle 8001 0 1", "PlaySoundHandle 8001 0 1",
                                        "PlaySoundHandle 8001 0 1", "PlaySoundHandle 8001 0 1",
                                        "PlaySoundHandle 8002 0 1"}));
    // Each sound comes after its frame is shown and before its wait.
    size_t copied = storytest::Find(calls, "CopyBackScreenToWindow");
    // Makes sure that both entries after the copy exist. The last frame is looked up by this call,
    // which is the only kind of present the sequence does not use for its other frames.
    ASSERT_LT(copied + 2, calls.size());
    EXPECT_EQ(calls[copied + 1], "PlaySoundHandle 8002 0 1");
    EXPECT_EQ(calls[copied + 2], "WaitMilliseconds 300");
}

}  // namespace
