// The whole game in the replay tool: the real `replay` binary runs GameMain from a script, and
// its trace (with every write of "save.bin") and the final save are read back.
//
// How the scripts win: a long run of scripted zero random results makes every piece all red, so
// each landing is a vertical three that clears at once and attacks; zeros also keep the CPU's
// attacks at zero damage. The pieces fall by themselves, which leaves the gauge time to pay for
// each clear. Holding A discards the bottom row at a cost of HP every frame: the defeat.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "shell/shell.h"
#include "story/story.h"
#include "support/replay_run.h"
#include "support/support.h"

namespace {

using Event = support::TracedCall;
using support::Hex;
using support::LittleEndian;

// A milestone of the run: an operation whose arguments start with `args` ("*" matches any).
struct Mark {
    std::string op;
    std::vector<std::string> args;
};

bool Matches(const Event& e, const Mark& m) {
    if (e.op != m.op || e.args.size() < m.args.size()) return false;
    for (size_t i = 0; i < m.args.size(); ++i) {
        if (m.args[i] != "*" && e.args[i] != m.args[i]) return false;
    }
    return true;
}

size_t FindFrom(const std::vector<Event>& trace, const Mark& m, size_t from) {
    for (size_t i = from; i < trace.size(); ++i) {
        if (Matches(trace[i], m)) return i;
    }
    return trace.size();
}

size_t CountBetween(const std::vector<Event>& trace, const Mark& m, size_t from, size_t to) {
    size_t n = 0;
    for (size_t i = from; i < to && i < trace.size(); ++i) n += Matches(trace[i], m);
    return n;
}

Mark Loaded(const std::string& file) {
    return {"LoadImageToGraph", {"pkfile\\" + file}};
}
Mark Drawn(const std::string& file) {
    return {"DrawImageFile", {"*", "*", "pkfile\\" + file}};
}
Mark SaveWritten(const std::vector<int64_t>& fields) {
    return {"FileWritten", {"save.bin", Hex(LittleEndian(fields))}};
}

// Checks that the milestones come in this order; returns the index of each.
std::vector<size_t> ExpectInOrder(const std::vector<Event>& trace, const std::vector<Mark>& marks) {
    std::vector<size_t> at;
    size_t from = 0;
    for (const Mark& m : marks) {
        const size_t i = FindFrom(trace, m, from);
        std::string what = m.op;
        for (const std::string& a : m.args) what += " " + a;
        EXPECT_LT(i, trace.size()) << "missing, or out of order: " << what;
        at.push_back(i);
        if (i < trace.size()) from = i + 1;
    }
    return at;
}

// The clears a story battle needs: all-red vertical threes of `player` against `opponent`.
size_t ClearsToWin(int32_t player, int32_t opponent) {
    ResetGameGlobals();
    PlayerCharacter = player;
    StoryStage = 0;
    ApplyPlayerStats();
    OpponentCharacter = opponent;
    ApplyOpponentStats();
    const int32_t perClear = 3 * RedBlockDamage;
    return static_cast<size_t>((OpponentMaxHp + perClear - 1) / perClear);
}

const std::string kBlack = "0";  // black in the 16-bit screen's colour values

// The black marks of a clearing pass at the spawn column (4) on the bottom three rows.
size_t ClearingPasses(const std::vector<Event>& trace, size_t from, size_t to) {
    const std::string left = std::to_string(210 + 24 * 4);
    const std::string right = std::to_string(234 + 24 * 4);
    size_t marks = 0;
    for (int row = 13; row < 16; ++row) {
        marks += CountBetween(
            trace,
            {"DrawRectangle",
             {left, std::to_string(50 + 24 * row), right, std::to_string(74 + 24 * row), kBlack}},
            from, to);
    }
    return marks / 3;
}

struct ToolRun {
    int status = -1;
    std::string out;
    std::vector<Event> trace;
    std::string finalSave;
};

ToolRun RunScript(const std::string& script) {
    ToolRun run;
    EXPECT_TRUE(support::WriteFileBytes("script.txt", script));
    run.status = support::RunReplayTool("--dir game --save-out final.bin script.txt");
    run.out = support::ReadFileBytes("out.txt");
    run.trace = support::ReadTraceFile("game/trace.txt");
    run.finalSave = support::ReadFileBytes("final.bin");
    EXPECT_EQ(run.status, 0) << support::ReadFileBytes("err.txt");
    EXPECT_NE(run.out.find("GameMain returned 0"), std::string::npos) << run.out;
    return run;
}

class ReplayGame : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(support::EnterScratchDir().empty()); }
};

// A new player: the title, story mode (Z held through the fade confirms it on entry), stage 0
// won, stage 1 set up, then lost by discarding rows, and back to the title.
TEST_F(ReplayGame, NewPlayerWinsStageZeroSetsUpStageOneLosesItAndReturnsToTheTitle) {
    const ToolRun run = RunScript(
        "watch save.bin\n"
        "random 0*100000\n"
        "press any          # the title\n"
        "hold Up+Z 30       # through the fade: story mode, confirmed at once\n"
        "press any 8        # stage 0's scene and lesson\n"
        "idle 1000000       # the battle: the pieces fall by themselves\n"
        "press any          # the victory screen\n"
        "press any 4        # stage 1's scene and lesson\n"
        "hold A 1000        # discard rows until the HP is gone\n"
        "press any 3        # the defeat, the game-over picture, the title\n");
    const std::vector<Event>& t = run.trace;
    ASSERT_FALSE(t.empty());
    const std::vector<size_t> at =
        ExpectInOrder(t, {Loaded("opening.jpg"),
                          Loaded("selectmode.jpg"),
                          Loaded("zanta0.bmp"),   // the normal route's fixed hero, 4
                          Loaded("zuberi0.bmp"),  // stage 0's opponent, 6
                          {"StartMusicFile", {"pkfile\\two.mp3"}},
                          Drawn("clear.bmp"),
                          SaveWritten({0, 1, 0, 0, 0}),
                          Loaded("tarumo0.bmp"),  // stage 1's opponent, 7
                          {"StartMusicFile", {"pkfile\\two.mp3"}},
                          Drawn("gameover.bmp"),
                          SaveWritten({0, 1, 0, 0, 0}),
                          Drawn("gameover0.jpg"),  // the scripted zero picks the first picture
                          Loaded("opening.jpg")});
    ASSERT_EQ(at.size(), 13u);
    for (size_t i : at) ASSERT_LT(i, t.size());

    // Z held on entry: the mode select never drew its menu.
    EXPECT_EQ(CountBetween(t, {"BlitGraph", {"50"}}, at[1], at[2]), 0u);
    // Nothing was saved before the victory, and nothing else after it.
    EXPECT_EQ(CountBetween(t, {"FileWritten", {}}, 0, at[5]), 0u);
    EXPECT_EQ(CountBetween(t, {"FileWritten", {}}, 0, t.size()), 2u);
    // Every clear of stage 0 was paid and attacked: exactly the clears that the opponent's HP
    // needs, and no failed chain.
    EXPECT_EQ(ClearingPasses(t, at[4], at[5]), ClearsToWin(4, 6));
    EXPECT_EQ(CountBetween(t, Drawn("callfalse.jpg"), at[4], at[5]), 0u);
    // The defeat came from the discarded rows, before any clear of stage 1 could win it.
    EXPECT_LT(ClearingPasses(t, at[8], at[9]), ClearsToWin(4, 7));

    EXPECT_EQ(run.finalSave, LittleEndian({0, 1, 0, 0, 0}));
}

// A returning player: the title's music for a stage below 100, the mode select walked with the
// cursor (Down to versus, Up back to story, then Z), the saved stage won, and the next stage set
// up with the other saved fields kept.
TEST_F(ReplayGame, SavedPlayerWalksTheMenuWinsTheSavedStageAndTheNextIsSetUp) {
    const ToolRun run = RunScript(
        "save 4 3 0 6 210\n"
        "watch save.bin\n"
        "random 0*100000\n"
        "press any          # the title\n"
        "hold Down 25       # through the fade, then the cursor on versus\n"
        "hold Up 3          # back on story\n"
        "hold Z 1\n"
        "press any 9        # stage 3's scene and lesson\n"
        "idle 1000000       # the battle\n"
        "press any          # the victory screen; stage 4's scene then ends the input\n");
    const std::vector<Event>& t = run.trace;
    ASSERT_FALSE(t.empty());
    const std::vector<size_t> at =
        ExpectInOrder(t, {Loaded("opening.jpg"),
                          {"StartMusicFile", {"pkfile\\openinga.mp3"}},
                          {"WaitAnyInput", {}},
                          {"PlayOneShotFile", {"pkfile\\select.wav"}},
                          Loaded("selectmode.jpg"),
                          {"BlitGraph", {"50", "320"}},
                          {"BlitGraph", {"50", "170"}},
                          {"PlayOneShotFile", {"pkfile\\select.wav"}},
                          Loaded("peruto0.bmp"),  // stage 3's opponent, 1
                          Drawn("clear.bmp"),
                          SaveWritten({4, 4, 0, 6, 210}),
                          Loaded("dorube0.bmp")});  // stage 4's opponent, 5
    ASSERT_EQ(at.size(), 12u);
    for (size_t i : at) ASSERT_LT(i, t.size());
    // The cursor stayed on story once Up was held.
    EXPECT_EQ(CountBetween(t, {"BlitGraph", {"50", "320"}}, at[6], at[7]), 0u);
    EXPECT_EQ(ClearingPasses(t, at[8], at[9]), ClearsToWin(4, 1));
    EXPECT_EQ(CountBetween(t, {"FileWritten", {}}, 0, t.size()), 1u);
    EXPECT_EQ(run.finalSave, LittleEndian({4, 4, 0, 6, 210}));
}

}  // namespace
