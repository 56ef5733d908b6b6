// The character select through the kit's test backend: the route's fixed characters, the
// unlock rules of every ClearLevel as key sequences, the page turns and what is left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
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

// The three situations in which the select shows its pages. EnterMode turns each into the game's
// globals, and Name gives the text for failure messages.
enum class Mode { Challenge, Versus, FinalChoice };

// In versus mode the select ends in the character handshake, which waits for the peer's id with
// no time limit: a loopback peer has its id already on the way. Returns the peer's side (close
// it after the select), or -1 when the host offers no loopback.
int ConnectPeerWithId(int32_t peerId) {
    // The first port comes from the process id, so test processes running side by side mostly
    // start apart: pid 4321 gives 46000 + 321 = 46321. Being static, it moves up by one with each
    // call, so every versus case in this process asks for a port of its own.
    static int port = 46000 + static_cast<int>(::getpid() % 2000);
    const auto [client, server] = support::LoopbackPair(port++);
    if (client == -1 || server == -1) return -1;
    uint8_t bytes[4];
    // The id goes out as four bytes, lowest first: 9 becomes 9, 0, 0, 0 and 300 becomes 44, 1, 0,
    // 0. The cast to unsigned before the shift lets a negative id travel as its plain bit pattern.
    for (int b = 0; b < 4; ++b)
        bytes[b] = static_cast<uint8_t>(static_cast<uint32_t>(peerId) >> (8 * b));
    // Sent from the server end before the select runs, so the id arrives at the client end, which
    // becomes the game's own connection below. Without it the select would wait in the handshake
    // for ever, as the test runs on one thread.
    NetWorkSend(server, bytes, 4);
    NetHandle = client;
    ClientNetHandle = client;
    return server;
}

// Challenge and FinalChoice both count as story mode and differ in ChallengeMode and the stage.
// Stage 112 lies just past the stages where the route fixes the character (111 still does), so
// FinalChoice gets a real choice without ChallengeMode. Call it after ResetGameGlobals, and set
// any other stage after it, since it writes StoryStage itself.
void EnterMode(Mode mode) {
    IsStoryMode = mode == Mode::Versus ? 0 : 1;
    ChallengeMode = mode == Mode::Challenge ? 1 : 0;
    StoryStage = mode == Mode::FinalChoice ? 112 : 5;
}

const char* Name(Mode mode) {
    switch (mode) {
        case Mode::Challenge:
            return "challenge";
        case Mode::Versus:
            return "versus";
        case Mode::FinalChoice:
            return "stage 112";
    }
    return "";
}

class CharacterSelect : public support::GameTest {
  protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp only leaves that function; this wrapper makes it
        // end this SetUp too, before the kit is used.
        ASSERT_NO_FATAL_FAILURE(support::GameTest::SetUp());
        PageTurnSound = LoadSoundFile("pkfile\\mekuri.wav", 3, -1);
        // Clearing last keeps the calls made during set-up out of what the tests count.
        kittest::ClearTrace();
    }
};

constexpr int R = InputRight;
constexpr int L = InputLeft;
constexpr int A = InputA;

// Each element is the mask of one read, so Repeat(R, 3) is three reads with Right down and no
// release between them. The select steps on each of them.
std::vector<int> Repeat(int key, int n) {
    return std::vector<int>(static_cast<size_t>(n), key);
}
// The first list is taken by value, so the second is appended to a copy and calls can be nested:
// Then(Then({0}, keys), {InputZ}) is an idle read, the keys, then Z.
std::vector<int> Then(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(CharacterSelect, KeySequencesGiveTheUnlockedCharacters) {
    struct Case {
        int32_t clearLevel;
        Mode mode;
        std::vector<int> keys;  // one browser pass each; a Z pass follows
        int32_t expected;
        // A key that leaves the page where it is still plays a turn: nine Rights at ClearLevel 0
        // end on 9 with nine turns. The one exception in the table is A on 12 at ClearLevel 7,
        // where 13 keys give 12 turns.
        size_t pageTurns;
    };
    // With no key before Z the result is 0, even at ClearLevel 0 where no key leads to 0. Locked
    // ids are skipped both ways: Right, Right, Right, Left at ClearLevel 0 goes 1, 2, 4, 2. From
    // 100, Left and Right both go to the highest numbered page open there. At ClearLevel 0 that is
    // 10, which Right from 9 does not reach.
    const std::vector<Case> cases = {
        // ClearLevel 0: 1, 2, 4 to 9 and 100.
        {0, Mode::Challenge, {}, 0, 0},
        {0, Mode::Challenge, {R}, 1, 1},
        {0, Mode::Challenge, Repeat(R, 3), 4, 3},
        {0, Mode::Challenge, Repeat(R, 8), 9, 8},
        {0, Mode::Challenge, Repeat(R, 9), 9, 9},  // Right on 9 stays
        {0, Mode::Challenge, {L}, 1, 1},
        {0, Mode::Challenge, {R, L}, 1, 2},  // Left on 1 stays
        {0, Mode::Challenge, Then(Repeat(R, 3), {L}), 2, 4},
        {0, Mode::Challenge, {A}, 100, 1},
        {0, Mode::Challenge, {A, A}, 100, 2},
        {0, Mode::Challenge, {A, R}, 10, 2},
        {0, Mode::Challenge, {A, L}, 10, 2},
        {0, Mode::Challenge, {A, R, R}, 10, 3},  // Right on 10 stays
        {0, Mode::FinalChoice, Repeat(R, 9), 9, 9},
        {0, Mode::FinalChoice, {A, L}, 10, 2},
        {0, Mode::Versus, {A, R}, 10, 2},
        {0, Mode::Versus, Repeat(R, 12), 9, 12},
        // ClearLevel 1: 0 to 2, 4 to 11 and 100.
        {1, Mode::Challenge, {L}, 0, 1},
        {1, Mode::Challenge, Repeat(R, 3), 4, 3},
        {1, Mode::Challenge, Repeat(R, 10), 11, 10},
        {1, Mode::Challenge, Repeat(R, 11), 11, 11},  // Right on 11 where 12 is locked
        {1, Mode::Challenge, Then(Repeat(R, 3), {L}), 2, 4},
        {1, Mode::Challenge, {A, R}, 11, 2},
        {1, Mode::Challenge, {A, L}, 11, 2},
        {1, Mode::FinalChoice, Repeat(R, 11), 11, 11},
        {1, Mode::Versus, {A, L, L}, 10, 3},
        // ClearLevel 2: 0 to 12, 13 with A on 12, 100 with A elsewhere.
        {2, Mode::Challenge, Repeat(R, 3), 3, 3},
        {2, Mode::Challenge, Repeat(R, 12), 12, 12},
        {2, Mode::Challenge, Repeat(R, 13), 12, 13},  // Right on 12 stays
        {2, Mode::Challenge, Then(Repeat(R, 12), {A}), 13, 13},
        {2, Mode::Challenge, Then(Repeat(R, 12), {A, A}), 100, 14},
        {2, Mode::Challenge, Then(Repeat(R, 12), {A, A, A}), 100, 15},
        {2, Mode::Challenge, Then(Repeat(R, 12), {L}), 11, 13},
        {2, Mode::Challenge, {A, R}, 12, 2},
        {2, Mode::Challenge, {A, L}, 12, 2},
        {2, Mode::Challenge, {L}, 0, 1},
        {2, Mode::Versus, Then(Repeat(R, 12), {A}), 13, 13},
        // ClearLevel 2 at stages 112 and 113: 0 to 11 and 100.
        {2, Mode::FinalChoice, Repeat(R, 12), 11, 12},
        {2, Mode::FinalChoice, Then(Repeat(R, 11), {A}), 100, 12},
        {2, Mode::FinalChoice, {A, R}, 11, 2},
        {2, Mode::FinalChoice, {A, L}, 11, 2},
        // A ClearLevel no save should hold follows the rules as they stand.
        {7, Mode::Challenge, Repeat(R, 13), 12, 13},
        {7, Mode::Challenge, Then(Repeat(R, 12), {A}), 12, 12},  // A on 12 does nothing
        {7, Mode::Challenge, {L}, 0, 1},
        {-5, Mode::Challenge, Repeat(R, 12), 11, 12},
        {-5, Mode::Challenge, Repeat(R, 3), 4, 3},
        {-5, Mode::Challenge, {A, L}, 11, 2},
    };
    for (const Case& c : cases) {
        kittest::ClearTrace();
        // The settings below come after the reset, so they hold whatever values it puts back.
        ResetGameGlobals();
        // A made-up handle that marks the page-turn sound in the trace, so the count below cannot
        // pick up another sound.
        PageTurnSound = 77;
        ClearLevel = c.clearLevel;
        EnterMode(c.mode);
        const int peer = c.mode == Mode::Versus ? ConnectPeerWithId(9) : -1;
        // GTEST_SKIP returns from the whole test, so the cases after the first versus one that
        // finds no loopback are not run either.
        if (c.mode == Mode::Versus && peer == -1) GTEST_SKIP() << "no loopback connection";
        // The leading 0 uses up the first read, which does not turn a page:
        // CoverAndWaitingPictureByMode feeds Z with Right there and still gets character 0. For
        // the keys {A, R} the reads are 0, A, R, Z.
        ScriptPolls(Then(Then({0}, c.keys), {InputZ}));
        RunCharacterSelect();
        const std::string where = std::string(Name(c.mode)) + " ClearLevel " +
                                  std::to_string(c.clearLevel) + " after " +
                                  std::to_string(c.keys.size()) + " keys";
        EXPECT_EQ(PlayerCharacter, c.expected) << where;
        if (peer != -1) {
            // The handshake followed the select: the peer's id is the opponent.
            EXPECT_EQ(OpponentCharacter, 9) << where;
            CloseConnection(peer);
            CloseConnection(NetHandle);
        }
        const auto calls = Calls({"BlitGraph", "PlaySoundHandle"});
        // The last argument tells the two kinds of picture apart: the turn picture is drawn with 1
        // (transparent) and a page with 0, so this counts turns alone.
        EXPECT_EQ(CountOf(calls, "BlitGraph 0 0 * 1"), c.pageTurns) << where;
        EXPECT_EQ(CountOf(calls, "PlaySoundHandle 77 1 1"), c.pageTurns) << where;
        EXPECT_EQ(PreviousInput, InputZ) << where;
    }
}

TEST_F(CharacterSelect, EveryPageShowsThePictureOfItsId) {
    // Stepping right at ClearLevel 2 through 1..12, then A to 13 and A to 100.
    ClearLevel = 2;
    EnterMode(Mode::Challenge);
    ScriptPolls(Then(Then({0}, Then(Repeat(R, 12), {A, A})), {InputZ}));
    // Loaded only to learn the handle number just before the select's own loads. The trace is
    // cleared afterwards so that this load is not among those compared.
    const int before = LoadImageToGraph("pkfile\\mode0.jpg", 0);
    kittest::ClearTrace();
    RunCharacterSelect();
    std::vector<std::string> expectedLoads;
    // Fifteen pages, mode0 to mode14: ids 0 to 13 have the picture of their own number, and
    // character 100 has mode14.
    for (int i = 0; i <= 14; ++i) {
        expectedLoads.push_back("LoadImageToGraph pkfile\\mode" + std::to_string(i) + ".jpg 0");
    }
    expectedLoads.push_back("LoadImageToGraph pkfile\\mekuri.jpg 0");
    expectedLoads.push_back("LoadImageToGraph pkfile\\nowloading.jpg 0");
    EXPECT_EQ(Calls({"LoadImageToGraph"}), expectedLoads);
    EXPECT_EQ(PlayerCharacter, 100);

    // The kit's handles tell the pictures apart only when it numbers them in load order.
    const int after = LoadImageToGraph("pkfile\\mode0.jpg", 0);
    // The select loads 17 pictures (15 pages, the turn picture, the waiting picture) and this load
    // is one more, hence 18. If before is 5, page 0 is 6, page 14 is 20, the turn picture is 21
    // and this load is 23. Any other difference means the handles cannot be worked out this way.
    if (after - before != 18) GTEST_SKIP() << "picture handles are not numbered in load order";
    auto handleOfPage = [before](int page) { return std::to_string(before + 1 + page); };
    const std::string turnPicture = std::to_string(before + 16);
    std::vector<std::string> pages, turns;
    for (const TraceEvent& e : kittest::Trace()) {
        if (e.op != "BlitGraph" || e.args.size() != 4) continue;
        (e.args[3] == "0" ? pages : turns).push_back(e.args[2]);
    }
    std::vector<std::string> expectedPages;
    // Page 0 is loaded but not shown, because the first Right goes straight to 1. Twelve Rights
    // and two A presses make 14 pages, with one turn picture for each.
    for (int page = 1; page <= 14; ++page) expectedPages.push_back(handleOfPage(page));
    EXPECT_EQ(pages, expectedPages);
    EXPECT_EQ(turns, std::vector<std::string>(14, turnPicture));
}

// One page turn: the turn picture with transparency, present, the sound, at least 300 ms on the
// millisecond counter, the new page opaque, present.
TEST_F(CharacterSelect, PageTurnTakesThreeHundredMilliseconds) {
    PageTurnSound = 55;
    ClearLevel = 1;
    EnterMode(Mode::Challenge);
    ScriptPolls({0, R, InputZ});
    RunCharacterSelect();
    std::vector<const TraceEvent*> turn;
    bool started = false;
    for (const TraceEvent& e : kittest::Trace()) {
        // Collecting starts at the first transparent picture, which leaves out the cover and its
        // presents.
        if (e.op == "BlitGraph" && e.args.size() == 4 && e.args[3] == "1") started = true;
        if (started && (e.op == "BlitGraph" || e.op == "ShowBackScreen" ||
                        e.op == "PlaySoundHandle" || e.op == "WipeDrawTarget")) {
            turn.push_back(&e);
        }
    }
    // Must come before the indexing below, which would otherwise read past the end when a turn is
    // cut short.
    ASSERT_GE(turn.size(), 7u);
    EXPECT_EQ(turn[0]->op, "BlitGraph");
    EXPECT_EQ(turn[0]->args[0] + " " + turn[0]->args[1], "0 0");
    EXPECT_EQ(turn[1]->op, "ShowBackScreen");
    EXPECT_EQ(turn[2]->op, "WipeDrawTarget");
    EXPECT_EQ(turn[3]->op, "PlaySoundHandle");
    EXPECT_EQ(turn[3]->args, (std::vector<std::string>{"55", "1", "1"}));
    EXPECT_EQ(turn[4]->op, "BlitGraph");
    EXPECT_EQ(turn[4]->args[3], "0");
    EXPECT_EQ(turn[5]->op, "ShowBackScreen");
    EXPECT_GE(turn[4]->time - turn[3]->time, 300u);
    // SpecialTimer holds the counter value from which the wait is measured: not before the sound,
    // and at least 300 ms before the new page. With the sound at 1000 and the page at 1302 it may
    // be 1000 to 1002.
    EXPECT_GE(static_cast<uint32_t>(SpecialTimer), static_cast<uint32_t>(turn[3]->time));
    EXPECT_LE(static_cast<uint64_t>(SpecialTimer), turn[4]->time - 300);
    EXPECT_EQ(PlayerCharacter, 1);
}

TEST_F(CharacterSelect, StoryRouteFixesTheCharacterWithoutAScreen) {
    // The pairs stand on both sides of the border: 99 and below, negative stages included, give 4,
    // and 100 to 111 give 1.
    const std::vector<std::pair<int32_t, int32_t>> cases = {
        {0, 4}, {10, 4}, {99, 4}, {-5, 4}, {INT32_MIN, 4}, {100, 1}, {105, 1}, {111, 1},
    };
    for (const auto& [stage, id] : cases) {
        kittest::ClearTrace();
        ResetGameGlobals();
        StoryStage = stage;
        // 9 is no case's answer, so a select that left the character alone would fail. The odd
        // PreviousInput value shows in the same way that no pad read replaced it.
        PlayerCharacter = 9;
        PreviousInput = 0x777;
        ScriptPolls({InputZ});
        RunCharacterSelect();
        EXPECT_EQ(PlayerCharacter, id) << "stage " << stage;
        EXPECT_EQ(PreviousInput, 0x777);
        EXPECT_TRUE(Calls({"ShowBackScreen", "BlitGraph", "DrawImageFile", "PlayOneShotFile",
                           "PlaySoundHandle", "LoadImageToGraph", "GetPadInputMask"})
                        .empty())
            << "stage " << stage;
    }
}

TEST_F(CharacterSelect, CoverAndWaitingPictureByMode) {
    struct Case {
        Mode mode;
        int32_t stage;
        std::vector<std::string> drawn;
    };
    // The waiting picture appears first in challenge mode only. The second cover belongs to stages
    // from 112 up outside challenge mode; a challenge at stage 112 keeps the ordinary one.
    const std::vector<Case> cases = {
        {Mode::Challenge,
         5,
         {"DrawImageFile 0 0 pkfile\\nowloading.jpg 0", "ShowBackScreen",
          "DrawImageFile 0 0 pkfile\\hyousi.jpg 0", "ShowBackScreen"}},
        {Mode::Challenge,
         112,
         {"DrawImageFile 0 0 pkfile\\nowloading.jpg 0", "ShowBackScreen",
          "DrawImageFile 0 0 pkfile\\hyousi.jpg 0", "ShowBackScreen"}},
        {Mode::Versus,
         0,
         {"ShowBackScreen", "DrawImageFile 0 0 pkfile\\hyousi.jpg 0", "ShowBackScreen"}},
        {Mode::FinalChoice,
         112,
         {"ShowBackScreen", "DrawImageFile 0 0 pkfile\\hyousi2.jpg 0", "ShowBackScreen"}},
        {Mode::FinalChoice,
         113,
         {"ShowBackScreen", "DrawImageFile 0 0 pkfile\\hyousi2.jpg 0", "ShowBackScreen"}},
        {Mode::FinalChoice,
         INT32_MAX,
         {"ShowBackScreen", "DrawImageFile 0 0 pkfile\\hyousi2.jpg 0", "ShowBackScreen"}},
    };
    for (const Case& c : cases) {
        kittest::ClearTrace();
        ResetGameGlobals();
        EnterMode(c.mode);
        // After EnterMode, which has just set a stage of its own.
        StoryStage = c.stage;
        const int peer = c.mode == Mode::Versus ? ConnectPeerWithId(11) : -1;
        if (c.mode == Mode::Versus && peer == -1) GTEST_SKIP() << "no loopback connection";
        // Z held at the first read: character 0, no page shown.
        ScriptPolls({InputZ | InputRight});
        RunCharacterSelect();
        EXPECT_EQ(PlayerCharacter, 0) << Name(c.mode);
        if (peer != -1) {
            EXPECT_EQ(OpponentCharacter, 11);
            CloseConnection(peer);
            CloseConnection(NetHandle);
        }
        EXPECT_EQ(PreviousInput, InputZ | InputRight) << Name(c.mode);
        auto drawn = Calls({"DrawImageFile", "ShowBackScreen", "BlitGraph"});
        // In versus mode the handshake may draw more after the cover, so only the opening calls
        // are compared. Taking the smaller size keeps a short list short instead of padding it
        // with empty strings.
        if (c.mode == Mode::Versus) drawn.resize(std::min(drawn.size(), c.drawn.size()));
        EXPECT_EQ(drawn, c.drawn) << Name(c.mode) << " stage " << c.stage;
        const auto sounds = Calls({"PlayOneShotFile"});
        ASSERT_FALSE(sounds.empty());
        EXPECT_EQ(sounds.front(), "PlayOneShotFile pkfile\\select.wav 1");
    }
}

TEST_F(CharacterSelect, LastMaskIsLeftForTheFirstBattleFrame) {
    ClearLevel = 1;
    EnterMode(Mode::Challenge);
    ScriptPolls({0, R, InputZ | R | InputC});
    RunCharacterSelect();
    EXPECT_EQ(PlayerCharacter, 2);  // the Z pass's Right still steps
    EXPECT_EQ(PreviousInput, InputZ | R | InputC);
}

TEST_F(CharacterSelect, FailedConnectionReturnsAtOnce) {
    // Each of these states must end the select before it draws, reads the pad or sends anything.
    // No peer is connected here, so a select that went on to the handshake would have nobody to
    // answer it.
    for (int32_t flow : {FlowNetworkFailed, FlowToTitle, FlowQuit}) {
        kittest::ClearTrace();
        ResetGameGlobals();
        FlowState = flow;
        IsStoryMode = 0;
        PlayerCharacter = 7;
        PreviousInput = 0x55;
        ScriptPolls({InputZ});
        RunCharacterSelect();
        // The old choice of 7 is cleared even on this early way out, while PreviousInput stays as
        // it was.
        EXPECT_EQ(PlayerCharacter, 0);
        EXPECT_EQ(PreviousInput, 0x55);
        EXPECT_TRUE(Calls({"ShowBackScreen", "DrawImageFile", "PlayOneShotFile", "NetWorkSend",
                           "GetPadInputMask"})
                        .empty());
    }
}

TEST_F(CharacterSelect, ClosedWindowKeepsTheChoiceSoFar) {
    ClearLevel = 1;
    EnterMode(Mode::Challenge);
    // No Z is scripted: the two Rights lead to 1 and then 2, and the closed window alone ends the
    // loop, leaving 2 as the choice.
    ScriptPolls({0, R, R});  // the window closes at the next read
    RunCharacterSelect();
    EXPECT_EQ(PlayerCharacter, 2);
}

}  // namespace
