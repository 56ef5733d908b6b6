// The entry's start-up and shutdown, the end of a battle frame, and the victory and defeat
// screens, through the kit's test backend.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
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

// Checks how a battle ends and how the game starts and stops, by setting the game's globals,
// calling its functions and reading what they leave behind. A test scripts the input, sets HP,
// mode and flow, then calls EndBattleFrame, CheckVictory, CheckDefeat or GameMain. Results are
// read from three places: the globals, the kit's call trace and the bytes of save.bin. Since all
// three outlive a call, loops clear the trace, remove the file or call ResetBattleEndChecks before
// the next round where a leftover would distort it. The connection tests also need real loopback
// sockets and real time.
constexpr auto Calls = support::LinesOf;

// The pictures that the checks draw, in order.
std::vector<std::string> Pictures() {
    std::vector<std::string> out;
    for (const TraceEvent& e : kittest::Trace()) {
        // The trace holds x, y, file and a last argument; the text is rebuilt with the file first,
        // so 180, 200, clear.bmp, 1 becomes "pkfile\\clear.bmp 180,200 1". The size test keeps
        // args[3] within range.
        if (e.op == "DrawImageFile" && e.args.size() == 4) {
            out.push_back(e.args[2] + " " + e.args[0] + "," + e.args[1] + " " + e.args[3]);
        }
    }
    return out;
}

using support::LittleEndian;

std::string SaveBytes() {
    // The tests count on a missing file reading as an empty string: that is how "nothing saved
    // yet" is compared.
    return support::ReadFileBytes("save.bin");
}

// These follow the format of Pictures(), file before coordinates. Lines from Calls() keep the
// trace's own argument order, so these constants cannot be used there.
const std::string kClear = "pkfile\\clear.bmp 180,200 1";
const std::string kDefeat = "pkfile\\gameover.bmp 180,200 1";
const std::string kPrompt = "pkfile\\tudukeru.jpg 180,300 1";
const std::string kRunAway = "pkfile\\nigeta.jpg 0,0 0";

// Fixture for the flow tests. It gives the jingle a recognisable handle, 503, which the level-up
// check later expects in the trace, and starts in battle. Clearing the trace comes last, so that
// checks for an empty trace do not see calls made by the set-up itself.
class Flow : public support::GameTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(support::GameTest::SetUp());
        JingleSound = 503;
        FlowState = FlowInBattle;
        kittest::ClearTrace();
    }
};

// ---- The end of a battle frame ----

TEST_F(Flow, FrameEndGatesTheVictoryOnPlayerHp) {
    struct Case {
        int32_t playerHp, opponentHp;
        std::vector<std::string> pictures;
        int32_t flow;
        int32_t stage;
        bool saved;
    };
    // Only a player HP of exactly 0 holds the victory back here. With 0 against 0 the stage stays
    // 5 and only the defeat shows; with -1 against 0 both run, victory first, so the stage goes to
    // 6 and the defeat then sets FlowToTitle.
    const std::vector<Case> cases = {
        {0, 0, {kDefeat, "pkfile\\gameover2.jpg 0,0 0"}, FlowToTitle, 5, true},
        {-1, 0, {kClear, kDefeat, "pkfile\\gameover2.jpg 0,0 0"}, FlowToTitle, 6, true},
        {-300, -20, {kClear, kDefeat, "pkfile\\gameover2.jpg 0,0 0"}, FlowToTitle, 6, true},
        {10, 0, {kClear}, FlowNextBattle, 6, true},
        {10, -4, {kClear}, FlowNextBattle, 6, true},
        {0, 5, {kDefeat, "pkfile\\gameover2.jpg 0,0 0"}, FlowToTitle, 5, true},
        {10, 5, {}, FlowInBattle, 5, false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove("save.bin");
        kittest::ClearTrace();
        // The queued 2 decides the second defeat picture, gameover2.jpg. Rows without a defeat may
        // not use it, but since each row queues the same number, a leftover cannot change a later
        // row.
        kittest::QueueRandomResults({2});
        ScriptPolls({});
        // The call under test changes the flow and the stage, so both are set again for each row;
        // otherwise a row would start from the result of the one before.
        FlowState = FlowInBattle;
        IsStoryMode = 1;
        StoryStage = 5;
        PlayerHp = c.playerHp;
        OpponentHp = c.opponentHp;
        EndBattleFrame();
        const std::string where =
            "hp " + std::to_string(c.playerHp) + " vs " + std::to_string(c.opponentHp);
        EXPECT_EQ(Pictures(), c.pictures) << where;
        EXPECT_EQ(FlowState, c.flow) << where;
        EXPECT_EQ(StoryStage, c.stage) << where;
        // The save is five little-endian numbers, versus wins first and story stage second. Stage
        // 6 without wins is therefore {0, 6, 0, 0, 0}. The last row, where both sides stand, must
        // leave no file.
        EXPECT_EQ(SaveBytes(), c.saved ? LittleEndian({0, c.stage, 0, 0, 0}) : "") << where;
    }
}

// ---- Victory ----

TEST_F(Flow, StoryVictoryAdvancesTheStage) {
    struct Case {
        int32_t stage;
        int32_t challenge;
        int32_t after;
        const char* levelUp;
    };
    // The level-up picture depends on the stage before the step: 102, 106 and 108 give lvup0,
    // lvup1 and lvup2. It also shows in a challenge, where 102 stays 102. INT32_MAX stays as it
    // is, because adding one would overflow.
    const std::vector<Case> cases = {
        {0, 0, 1, nullptr},
        {10, 0, 11, nullptr},
        {102, 0, 103, "pkfile\\lvup0.jpg"},
        {106, 0, 107, "pkfile\\lvup1.jpg"},
        {108, 0, 109, "pkfile\\lvup2.jpg"},
        {103, 0, 104, nullptr},
        {107, 0, 108, nullptr},
        {-2, 0, -1, nullptr},
        {INT32_MAX, 0, INT32_MAX, nullptr},
        // A challenge moves on only from 10 to 11.
        {10, 1, 11, nullptr},
        {12, 1, 12, nullptr},
        {5, 1, 5, nullptr},
        {102, 1, 102, "pkfile\\lvup0.jpg"},
        {108, 1, 108, "pkfile\\lvup2.jpg"},
        {INT32_MAX, 1, INT32_MAX, nullptr},
    };
    for (const Case& c : cases) {
        std::filesystem::remove("save.bin");
        kittest::ClearTrace();
        std::vector<std::string> savedAtWaits;
        // The callback copies the content of save.bin at the key waits, which turns the order of
        // saving and waiting into something that can be compared afterwards.
        ScriptPolls({}, [&savedAtWaits] { savedAtWaits.push_back(SaveBytes()); });
        FlowState = FlowInBattle;
        IsStoryMode = 1;
        ChallengeMode = c.challenge;
        StoryStage = c.stage;
        OpponentHp = 0;
        CheckVictory();
        const std::string where =
            "stage " + std::to_string(c.stage) + " challenge " + std::to_string(c.challenge);
        EXPECT_EQ(StoryStage, c.after) << where;
        EXPECT_EQ(FlowState, FlowNextBattle) << where;
        std::vector<std::string> pictures = {kClear};
        if (c.levelUp) pictures.push_back(std::string(c.levelUp) + " 0,0 0");
        EXPECT_EQ(Pictures(), pictures) << where;
        // The jingle belongs to the level-up picture alone: one play of the fixture's handle 503
        // when there is such a picture, otherwise no sound handle is played.
        EXPECT_EQ(Calls({"PlaySoundHandle"}),
                  c.levelUp ? std::vector<std::string>{"PlaySoundHandle 503 1 1"}
                            : std::vector<std::string>{})
            << where;
        // The save comes last, after every key wait.
        EXPECT_EQ(savedAtWaits, std::vector<std::string>(c.levelUp ? 2 : 1, "")) << where;
        EXPECT_EQ(SaveBytes(), LittleEndian({0, c.after, 0, 0, 0})) << where;
    }
}

// An HP of 1 is the nearest value above the limit. The empty trace shows that CheckVictory returns
// before any recorded kit call, so it can run each frame without drawing or waiting.
TEST_F(Flow, VictoryWaitsForTheOpponentToFall) {
    for (int32_t hp : {1, 500, INT32_MAX}) {
        ScriptPolls({});
        OpponentHp = hp;
        CheckVictory();
        EXPECT_TRUE(kittest::Trace().empty());
        EXPECT_FALSE(std::filesystem::exists("save.bin"));
    }
}

TEST_F(Flow, VictoryScreenOrder) {
    ScriptPolls({});
    OpponentHp = 0;
    CheckVictory();
    // Calls() keeps only the named operations but in their recorded order, so other kit calls may
    // come between these without failing the test. The picture has to be presented before the
    // wait, or the player would face a wait with nothing shown.
    const auto calls =
        Calls({"DrawImageFile", "ShowBackScreen", "WipeDrawTarget", "HaltMusic", "WaitAnyInput"});
    EXPECT_EQ(calls, (std::vector<std::string>{"DrawImageFile 180 200 pkfile\\clear.bmp 1",
                                               "ShowBackScreen", "WipeDrawTarget", "HaltMusic",
                                               "WaitAnyInput"}));
}

TEST_F(Flow, VersusPromptKeys) {
    struct Case {
        int mask;
        int32_t flow;
    };
    // X outranks Z when both are held. A mask with neither, Space included, leaves FlowInBattle,
    // which is what makes the prompt come back on a later frame.
    const std::vector<Case> cases = {
        {InputZ, FlowContinue}, {InputX, FlowQuit},         {InputZ | InputX, FlowQuit},
        {0, FlowInBattle},      {InputSpace, FlowInBattle},
    };
    for (const Case& c : cases) {
        for (bool victory : {true, false}) {
            kittest::ClearTrace();
            // Each of the ten runs, five masks by two outcomes, counts as a battle of its own, so
            // no once-per-battle mark carries over from the run before.
            ResetBattleEndChecks();
            ScriptPolls({c.mask});
            FlowState = FlowInBattle;
            IsStoryMode = 0;
            PlayerHp = victory ? 10 : 0;
            OpponentHp = victory ? 0 : 10;
            if (victory) {
                CheckVictory();
            } else {
                CheckDefeat();
            }
            EXPECT_EQ(FlowState, c.flow) << "mask " << c.mask << (victory ? " victory" : " defeat");
            EXPECT_EQ(Pictures(), (std::vector<std::string>{victory ? kClear : kDefeat, kPrompt}));
            // A single read means the prompt does not loop until a key is chosen. It looks once
            // and returns, and repeating it is left to the next call of the check.
            EXPECT_EQ(Calls({"GetPadInputMask"}), std::vector<std::string>{"GetPadInputMask 4097"});
        }
    }
}

// The victory screen may come again every frame; the win counts once for the battle, the save
// comes every time.
TEST_F(Flow, VersusWinCountsOncePerBattle) {
    IsStoryMode = 0;
    OpponentHp = -3;
    VersusWins = 4;
    // No key is chosen, so the same battle shows its victory three times. Wins go from 4 to 5 on
    // the first pass and stay there. The file is removed before each pass, so finding it again
    // proves a fresh save.
    for (int shown = 0; shown < 3; ++shown) {
        std::filesystem::remove("save.bin");
        ScriptPolls({0});
        CheckVictory();
        EXPECT_EQ(VersusWins, 5);
        EXPECT_EQ(FlowState, FlowInBattle);
        EXPECT_EQ(SaveBytes(), LittleEndian({5, 0, 0, 0, 0}));
    }
    // Starting a new battle's checks lets the next win count, 5 to 6. Without this call the count
    // would stay at 5.
    ResetBattleEndChecks();
    ScriptPolls({InputZ});
    CheckVictory();
    EXPECT_EQ(VersusWins, 6);

    ResetBattleEndChecks();
    // At the top of the range the count stays put instead of overflowing to a negative number.
    VersusWins = INT32_MAX;
    ScriptPolls({InputZ});
    CheckVictory();
    EXPECT_EQ(VersusWins, INT32_MAX);
}

// ---- Defeat ----

TEST_F(Flow, DefeatSavesBeforeItShowsAnything) {
    for (int32_t mode : {1, 0}) {
        std::filesystem::remove("save.bin");
        ResetBattleEndChecks();
        kittest::ClearTrace();
        std::vector<std::string> savedAtWaits;
        // The file was removed above, so what the first key wait finds can only have been written
        // by this CheckDefeat. Z matters only in versus mode, where it answers the prompt with
        // FlowContinue; story mode goes to the title.
        ScriptPolls({InputZ}, [&savedAtWaits] { savedAtWaits.push_back(SaveBytes()); });
        IsStoryMode = mode;
        StoryStage = 104;
        VersusWins = 2;
        PlayerHp = -5;
        CheckDefeat();
        const std::string saved = LittleEndian({2, 104, 0, 0, 0});
        ASSERT_FALSE(savedAtWaits.empty());
        EXPECT_EQ(savedAtWaits.front(), saved) << "mode " << mode;
        EXPECT_EQ(StoryStage, 104);
        EXPECT_EQ(FlowState, mode == 1 ? FlowToTitle : FlowContinue);
    }
}

TEST_F(Flow, StoryDefeatShowsARandomGameOver) {
    // The bound passed to PickRandomNumber is 3 and is itself a valid result, so there are four
    // pictures, gameover0.jpg to gameover3.jpg. One key wait belongs to the defeat picture and one
    // to the random picture.
    for (int pick = 0; pick <= 3; ++pick) {
        kittest::ClearTrace();
        kittest::QueueRandomResults({pick});
        ScriptPolls({});
        IsStoryMode = 1;
        FlowState = FlowInBattle;
        PlayerHp = 0;
        CheckDefeat();
        EXPECT_EQ(Pictures(),
                  (std::vector<std::string>{
                      kDefeat, "pkfile\\gameover" + std::to_string(pick) + ".jpg 0,0 0"}));
        EXPECT_EQ(Calls({"PickRandomNumber"}), std::vector<std::string>{"PickRandomNumber 3"});
        EXPECT_EQ(Calls({"WaitAnyInput"}).size(), 2u);
        EXPECT_EQ(FlowState, FlowToTitle);
    }
}

// A defeat outside an exchange must still reach the peer: one record with this side's HP, once
// per battle, before the key wait of the defeat picture.
TEST_F(Flow, VersusDefeatSendsOneRecordPerBattle) {
    IsStoryMode = 0;
    NetHandle = 42;
    PlayerHp = -120;
    PlayerGauge = 77;
    SpecialState = 9;
    // Writes each byte as two digits, high half first, to match the trace. The loop variable must
    // be unsigned: with a signed char, a byte such as 0x88 would shift to a negative index.
    auto hex = [](const std::string& bytes) {
        static const char digits[] = "0123456789abcdef";
        std::string text;
        for (unsigned char b : bytes) {
            text += digits[b >> 4];
            text += digits[b & 15];
        }
        return text;
    };
    // Six 32-bit numbers make the 24 bytes: HP first, gauge second, SpecialState fifth, the rest
    // zero here. HP -120 appears as "88ffffff" and gauge 77 as "4d000000".
    const std::string record =
        "NetWorkSend 42 " + hex(LittleEndian({-120, 77, 0, 0, 9, 0})) + " 24";
    // Mask 0 keeps the prompt coming back within one battle. The trace is cleared on each pass, so
    // the record must show up in the first and be absent from the other two, while the pictures
    // and the wait repeat.
    for (int shown = 0; shown < 3; ++shown) {
        kittest::ClearTrace();
        ScriptPolls({0});
        CheckDefeat();
        const auto calls = Calls({"NetWorkSend", "WaitAnyInput", "ShowBackScreen"});
        if (shown == 0) {
            EXPECT_EQ(calls, (std::vector<std::string>{"ShowBackScreen", record, "WaitAnyInput",
                                                       "ShowBackScreen"}));
        } else {
            EXPECT_EQ(calls, (std::vector<std::string>{"ShowBackScreen", "WaitAnyInput",
                                                       "ShowBackScreen"}));
        }
    }
    ResetBattleEndChecks();
    kittest::ClearTrace();
    ScriptPolls({InputZ});
    CheckDefeat();
    EXPECT_EQ(Calls({"NetWorkSend"}), std::vector<std::string>{record});

    // Story mode sends nothing.
    ResetBattleEndChecks();
    // NetHandle is still 42 and the once-per-battle mark has just been reset, so the story mode
    // alone is what keeps the record from being sent.
    kittest::ClearTrace();
    IsStoryMode = 1;
    ScriptPolls({});
    CheckDefeat();
    EXPECT_TRUE(Calls({"NetWorkSend"}).empty());
}

// The counterpart for the player's HP: with any of these positive values, CheckDefeat neither
// draws, waits, sends nor saves.
TEST_F(Flow, DefeatWaitsForThePlayerToFall) {
    for (int32_t hp : {1, 120, INT32_MAX}) {
        ScriptPolls({});
        PlayerHp = hp;
        CheckDefeat();
        EXPECT_TRUE(kittest::Trace().empty());
        EXPECT_FALSE(std::filesystem::exists("save.bin"));
    }
}

// ---- Start-up and shutdown ----

TEST_F(Flow, StartUpSettingsLoadsAndShutdown) {
    ASSERT_NO_FATAL_FAILURE(support::RestartGameOnTestBackend(false));
    // The window closes at the title's key wait: the rest runs through and the kit shuts down.
    kittest::SetInputScript([](const kittest::InputQuery& q) {
        if (q.inKeyWait) kittest::CloseWindow();
        return 0;
    });
    EXPECT_EQ(GameMain(nullptr, nullptr, nullptr, 0), 0);
    std::vector<std::string> startup;
    for (const TraceEvent& e : kittest::Trace()) {
        std::string line = e.op;
        for (const std::string& a : e.args) line += " " + a;
        // The opening picture marks the end of the start-up part, and what follows it is not
        // compared.
        if (line == "LoadImageToGraph pkfile\\opening.jpg 0") break;
        // These two operations are left out so that the comparison does not depend on how often or
        // where they occur.
        if (e.op == "ProcessMessage" || e.op == "MakeColorValue") continue;
        startup.push_back(line);
    }
    // The list is compared whole and in order, so adding, dropping or moving a setting or load
    // during start-up means changing it here too. The window settings stand before
    // InitializeLibrary, the font settings and the loads after it.
    const std::vector<std::string> expected = {
        "ChangeWindowMode 1",
        "SetScreenMode 640 480 16 60",
        "SetWindowCaption ぽんたら☆きゅるる",
        "EnableLogOutput 0",
        "InitializeLibrary",
        "SelectRenderTarget -2",
        "SetStandardFontStyle 3",
        "SetStandardFontFace HG創英角ﾎﾟｯﾌﾟ体 -1",
        "SetStandardFontSize 32",
        "SetStandardFontWeight 1",
        "EnableArchiveReading 1",
        "SetArchiveFileSuffix dat",
        "SetRunWhenInactive 1",
        "LoadSoundFile pkfile\\mekuri.wav 3 -1",
        "LoadSoundFile pkfile\\damage.wav 3 -1",
        "LoadSoundFile pkfile\\power15.wav 3 -1",
        "LoadImageToGraph pkfile\\css.bmp 0",
        "LoadImageToGraph pkfile\\sandabado.jpg 0",
        "LoadImageToGraph pkfile\\sandabado2.jpg 0",
        "LoadSoundFile pkfile\\sandabado.wav 3 -1",
        "LoadImageToGraph pkfile\\yajirusi.bmp 0",
        "LoadImageToGraph pkfile\\dorbkime.jpg 0",
        "LoadImageToGraph pkfile\\poozu.jpg 0",
        "LoadImageToGraph pkfile\\hissatu.bmp 0",
        "LoadSoundFile pkfile\\Kyupirn.wav 3 -1",
        "LoadSplitImageToGraphs pkfile\\Num.bmp 10 10 1 120 120 0",
        "LoadImageToGraph pkfile\\kurapon.jpg 0",
    };
    EXPECT_EQ(startup, expected);
    // Shutdown: the connecting side's connection, the music, the kit; nothing after.
    std::vector<std::string> tail;
    for (const TraceEvent& e : kittest::Trace()) {
        if (e.op == "ProcessMessage") continue;
        std::string line = e.op;
        for (const std::string& a : e.args) line += " " + a;
        tail.push_back(line);
    }
    // This has to stop the test when there are fewer than three lines, because tail.end() - 3
    // would otherwise point before the start of the vector.
    ASSERT_GE(tail.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(tail.end() - 3, tail.end()),
              (std::vector<std::string>{"CloseConnection 0", "HaltMusic", "ShutdownLibrary"}));
    EXPECT_FALSE(std::filesystem::exists("save.bin"));
}

// The kit cannot start: -1 at once, nothing loaded. The test backend cannot be made to fail,
// so this uses the real backend with a video driver that does not exist.
TEST(FlowWithoutTestBackend, KitThatCannotStartEndsWithMinusOne) {
    // This test does not use the Flow fixture, so it resets the globals itself; the -1 checks at
    // the end need handles not left over from an earlier test.
    ResetGameGlobals();
    // SDL reads this variable when it starts its video part, so it must be set before
    // InitializeLibrary is called.
    setenv("SDL_VIDEODRIVER", "no-such-video-driver", 1);
    // Make sure the real backend really fails here before running the game on it.
    if (InitializeLibrary() != -1) {
        ShutdownLibrary();
        GTEST_SKIP() << "the kit starts even without a video driver";
    }
    EXPECT_EQ(GameMain(nullptr, nullptr, nullptr, 0), -1);
    // A handle still at -1 shows that GameMain gave up before storing the result of any load: a
    // sound, a picture and a split picture stand for the rest.
    EXPECT_EQ(PageTurnSound, -1);
    EXPECT_EQ(BattleBackground, -1);
    EXPECT_EQ(DigitPictures[0], -1);
}

}  // namespace

// ---- The lost-peer check ----

namespace {

using support::LoopbackPair;

// Runs frame ends until the kit has reported the lost connection (bounded by real time, which
// is no assertion: only the outcome is checked).
void EndFramesUntilReported() {
    for (int i = 0; i < 3000; ++i) {
        // Only entries added by this frame end are searched, so an older CloseConnection or
        // picture in the trace cannot end the loop early.
        const size_t before = kittest::Trace().size();
        EndBattleFrame();
        for (size_t k = before; k < kittest::Trace().size(); ++k) {
            const TraceEvent& e = kittest::Trace()[k];
            if (e.op == "CloseConnection" || e.op == "DrawImageFile") return;
        }
        // A closed loopback socket is noticed by the other end only after some real time, which
        // the virtual clock does not supply. With 3000 rounds of at least 1 ms, the loop waits
        // about three seconds or more before giving up.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

TEST_F(Flow, LostPeerEndsOnlyTheVersusBattleOfItsConnection) {
    struct Case {
        const char* what;
        int32_t mode;
        bool battleConnection;  // the lost connection is NetHandle
        bool runAway;
    };
    // Each row varies the mode or the handle. Only a versus battle whose own connection is lost
    // ends with the run-away picture; a stray connection is just closed, and story mode leaves
    // even that undone.
    const std::vector<Case> cases = {
        {"versus, the battle's connection", 0, true, true},
        {"versus, a stray connection", 0, false, false},
        {"story mode", 1, true, false},
    };
    // Deriving the port from the process id makes test processes running side by side unlikely to
    // ask for the same one. Process 12345 starts at 42345 and moves up by one for each row.
    int port = 42000 + static_cast<int>(::getpid() % 2000);
    for (const Case& c : cases) {
        auto [client, server] = LoopbackPair(port++);
        if (client == -1 || server == -1) GTEST_SKIP() << "no loopback connection";
        std::filesystem::remove("save.bin");
        ResetGameGlobals();
        IsStoryMode = c.mode;
        FlowState = FlowInBattle;
        PlayerHp = 50;
        OpponentHp = 50;
        VersusWins = 3;
        ClientNetHandle = client;
        // Adding 1000 makes a handle that differs from the lost one, while ClientNetHandle still
        // names the real connection. That separates losing a connection from losing the battle's
        // connection.
        NetHandle = c.battleConnection ? client : client + 1000;
        // Closing the server end is what makes the peer disappear. It is done before the trace is
        // cleared, so this CloseConnection is not mistaken for one made by the game.
        CloseConnection(server);
        kittest::ClearTrace();
        ScriptPolls({});
        if (c.mode == 1) {
            // Story mode takes the report and does nothing at all with it.
            for (int i = 0; i < 300; ++i) {
                // There is no event to wait for when nothing should happen, so 300 frame ends with
                // pauses give the report at least 0.3 seconds to arrive and be ignored.
                EndBattleFrame();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        } else {
            EndFramesUntilReported();
        }
        const auto calls = Calls({"CloseConnection", "DrawImageFile", "WaitAnyInput"});
        if (c.runAway) {
            EXPECT_EQ(calls, (std::vector<std::string>{"CloseConnection " + std::to_string(client),
                                                       "DrawImageFile 0 0 pkfile\\nigeta.jpg 0",
                                                       "WaitAnyInput"}))
                << c.what;
            // The opponent who leaves gives this side the win, 3 to 4, and the new count is
            // already in the save.
            EXPECT_EQ(VersusWins, 4) << c.what;
            EXPECT_EQ(FlowState, FlowNetworkFailed) << c.what;
            EXPECT_EQ(SaveBytes(), LittleEndian({4, 0, 0, 0, 0})) << c.what;
        } else {
            const std::vector<std::string> quiet =
                c.mode == 0 ? std::vector<std::string>{"CloseConnection " + std::to_string(client)}
                            : std::vector<std::string>{};
            EXPECT_EQ(calls, quiet) << c.what;
            EXPECT_EQ(VersusWins, 3) << c.what;
            EXPECT_EQ(FlowState, FlowInBattle) << c.what;
            EXPECT_FALSE(std::filesystem::exists("save.bin")) << c.what;
        }
        // Each lost connection is reported once.
        EXPECT_EQ(TakeDroppedConnection(), -1) << c.what;
        // The story row leaves the client end open, so the test closes it before the next pair is
        // made.
        CloseConnection(client);
    }
}

// The peer leaves while this side's victory or defeat prompt keeps coming back (neither Z nor X
// held): the run-away picture follows in the same frame and counts a win of its own, on top of
// a victory already counted.
TEST_F(Flow, LostPeerDuringARepeatingPrompt) {
    struct Case {
        const char* what;
        int32_t playerHp, opponentHp;
        int32_t winsAfter;
    };
    int port = 44000 + static_cast<int>(::getpid() % 2000);
    for (const bool victory : {true, false}) {
        // Both start from 3 wins. The victory prompt counts one and the lost peer another, giving
        // 5; after a defeat only the lost peer counts, giving 4.
        const Case c = victory ? Case{"victory prompt", 50, 0, 5} : Case{"defeat prompt", 0, 50, 4};
        auto [client, server] = LoopbackPair(port++);
        if (client == -1 || server == -1) GTEST_SKIP() << "no loopback connection";
        std::filesystem::remove("save.bin");
        ResetGameGlobals();
        IsStoryMode = 0;
        FlowState = FlowInBattle;
        PlayerHp = c.playerHp;
        OpponentHp = c.opponentHp;
        VersusWins = 3;
        ClientNetHandle = client;
        NetHandle = client;
        // Neither key at any prompt read; every key wait answered.
        kittest::SetInputScript([](const kittest::InputQuery& q) {
            // Space is reported only inside a key wait and only at odd times, so the wait sees the
            // key both up and down. A prompt read outside a wait gets 0, that is, neither Z nor X.
            return q.inKeyWait && (q.now % 2) ? InputSpace : 0;
        });
        // The prompt repeats while the connection lives.
        for (int frame = 0; frame < 3; ++frame) EndBattleFrame();
        EXPECT_EQ(FlowState, FlowInBattle) << c.what;
        CloseConnection(server);
        kittest::ClearTrace();
        for (int i = 0; i < 3000 && FlowState == FlowInBattle; ++i) {
            EndBattleFrame();
            if (FlowState == FlowInBattle) {
                // Frames that end still in battle are wiped from the trace. When the loop stops on
                // a change of flow, the trace holds that one frame alone, which makes the exact
                // comparison below possible.
                kittest::ClearTrace();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        ASSERT_EQ(FlowState, FlowNetworkFailed) << c.what;
        const std::string clear = "DrawImageFile 180 200 pkfile\\clear.bmp 1";
        const std::string defeat = "DrawImageFile 180 200 pkfile\\gameover.bmp 1";
        const std::string prompt = "DrawImageFile 180 300 pkfile\\tudukeru.jpg 1";
        std::vector<std::string> expected;
        // The order within the frame is victory, lost peer, defeat. The victory prompt therefore
        // stands before the closing of the connection, and the defeat prompt after the run-away
        // picture. With neither key held, that later prompt leaves FlowNetworkFailed in place.
        if (victory) expected = {clear, "WaitAnyInput", prompt};
        for (const std::string& s :
             {"CloseConnection " + std::to_string(client),
              std::string("DrawImageFile 0 0 pkfile\\nigeta.jpg 0"), std::string("WaitAnyInput")}) {
            expected.push_back(s);
        }
        if (!victory) {
            for (const std::string& s : {defeat, std::string("WaitAnyInput"), prompt}) {
                expected.push_back(s);
            }
        }
        EXPECT_EQ(Calls({"CloseConnection", "DrawImageFile", "WaitAnyInput"}), expected) << c.what;
        EXPECT_EQ(VersusWins, c.winsAfter) << c.what;
        EXPECT_EQ(SaveBytes(), LittleEndian({c.winsAfter, 0, 0, 0, 0})) << c.what;
        CloseConnection(client);
    }
}
