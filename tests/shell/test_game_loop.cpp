// GameMain's loops seen from the kit's trace: the order of a battle frame, the window closed in
// the middle of a battle, a route end that returns to the title before any frame, and who runs
// the character select at the last two stages.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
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
using support::LittleEndian;

// Every key wait is answered with a press of Space (released first).
int AnswerKeyWait(const kittest::InputQuery& q) {
    return (q.now % 2) ? InputSpace : 0;
}

using support::Line;

size_t CountLines(const std::string& line) {
    size_t n = 0;
    for (const TraceEvent& e : kittest::Trace()) n += Line(e) == line;
    return n;
}

class GameLoop : public support::GameMainTest {};

// ---- The battle frame, from the first frame to the shutdown ----

// What the window does at the closing frame.
struct Closing {
    const char* what;
    bool opponentFalls;  // OpponentHp := 0 at the close
    int32_t playerHp;    // PlayerHp := this at the close (0 keeps it)
    bool setPlayerHp;
    int32_t flowAfter;
    int32_t savedStage;  // -1: nothing saved after the close
};

// The calls of a frame that tell its steps apart: the loop test, DiscardBottomRow's sounds,
// UpdateOpponent's random clock gain, the pause menu of HandlePlayerInput, DrawBattleScreen's
// background, the present, the lost-peer check and the screens of the two checks.
std::vector<std::string> FrameCalls(size_t from) {
    const std::map<std::string, std::string> handles = {
        {std::to_string(BattleBackground), "background"},
        {std::to_string(PausePicture), "pause"},
    };
    const std::map<std::string, std::string> sounds = {
        {std::to_string(DamageSound), "damage"},
        {std::to_string(BlockSound), "block"},
    };
    std::vector<std::string> out;
    const auto& trace = kittest::Trace();
    for (size_t i = from; i < trace.size(); ++i) {
        const TraceEvent& e = trace[i];
        if (e.op == "BlitGraph") {
            auto it = handles.find(e.args.at(2));
            if (it != handles.end()) out.push_back("BlitGraph " + it->second);
        } else if (e.op == "PlaySoundHandle") {
            auto it = sounds.find(e.args.at(0));
            out.push_back("PlaySoundHandle " + (it != sounds.end() ? it->second : e.args[0]) + " " +
                          e.args.at(1) + " " + e.args.at(2));
        } else if (e.op == "PickRandomNumber") {
            // The CPU's attack draws (4 and 25) come only when its clock runs over.
            if (e.args.at(0) == "1000" || e.args.at(0) == "3") out.push_back(Line(e));
        } else if (e.op == "DrawImageFile") {
            std::string line = Line(e);
            for (char d = '0'; d <= '3'; ++d) {
                const std::string pick = std::string("gameover") + d + ".jpg";
                if (auto at = line.find(pick); at != std::string::npos) {
                    line.replace(at, pick.size(), "gameoverN.jpg");
                }
            }
            out.push_back(line);
        } else if (e.op == "ProcessMessage" || e.op == "ShowBackScreen" ||
                   e.op == "WipeDrawTarget" || e.op == "WaitMilliseconds" ||
                   e.op == "TakeDroppedConnection" || e.op == "HaltMusic" ||
                   e.op == "WaitAnyInput" || e.op == "CloseConnection" ||
                   e.op == "ShutdownLibrary" || e.op == "NetWorkSend") {
            out.push_back(Line(e));
        }
    }
    return out;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& calls) {
    to.insert(to.end(), calls.begin(), calls.end());
}

// Built from the frame's rules: discard, specials, opponent, input, clocks, draw, present,
// CheckVictory unless PlayerHp is 0, the lost-peer check, CheckDefeat.
std::vector<std::string> ExpectedFrame(bool discard, bool pause, bool victory, bool defeat) {
    std::vector<std::string> e = {"ProcessMessage"};
    if (discard) Append(e, {"PlaySoundHandle damage 0 1", "PlaySoundHandle block 1 1"});
    e.push_back("PickRandomNumber 1000");
    if (pause) {
        Append(e, {"BlitGraph pause", "ShowBackScreen", "WipeDrawTarget", "ProcessMessage",
                   "WaitMilliseconds 16"});
    }
    Append(e, {"BlitGraph background", "ShowBackScreen", "WipeDrawTarget"});
    if (victory) {
        Append(e, {"BlitGraph background", "DrawImageFile 180 200 pkfile\\clear.bmp 1",
                   "ShowBackScreen", "WipeDrawTarget", "HaltMusic", "WaitAnyInput"});
    }
    e.push_back("TakeDroppedConnection");
    if (defeat) {
        Append(e, {"BlitGraph background", "DrawImageFile 180 200 pkfile\\gameover.bmp 1",
                   "ShowBackScreen", "WipeDrawTarget", "HaltMusic", "WaitAnyInput",
                   "PickRandomNumber 3", "DrawImageFile 0 0 pkfile\\gameoverN.jpg 0",
                   "ShowBackScreen", "WipeDrawTarget", "WaitAnyInput"});
    }
    return e;
}

// A story battle at stage 3: frame 0 idle; frame 1 with A and Escape held (a discarded row and
// the pause menu, left with Z); frame 2 idle; the window closes at the first read of frame 3.
// That frame still runs to its end, both checks included; then the connecting side's
// connection, the music and the kit; nothing is saved at the shutdown.
TEST_F(GameLoop, TheFrameRunsInItsOrderAndCompletesWhenTheWindowCloses) {
    const std::vector<Closing> cases = {
        {"window only", false, 0, false, FlowInBattle, -1},
        {"opponent falls", true, 0, false, FlowNextBattle, 4},
        {"both fall, player below 0", true, -1, true, FlowToTitle, 4},
        {"both fall, player at 0", true, 0, true, FlowToTitle, 3},
        {"player falls", false, -40, true, FlowToTitle, 3},
    };
    for (const Closing& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(support::RestartGameOnTestBackend(false));
        ASSERT_TRUE(support::WriteFileBytes("save.bin", LittleEndian({0, 3, 0, 0, 0})));
        struct State {
            bool inBattle = false;
            uint64_t base = 0;
            size_t traceAt = 0;
            bool closed = false;
        };
        auto st = std::make_shared<State>();
        kittest::SetInputScript([st, c](const kittest::InputQuery& q) {
            if (q.inKeyWait) return AnswerKeyWait(q);
            if (!st->inBattle && FlowState == FlowInBattle && PlayerHp > 0) {
                st->inBattle = true;
                st->base = q.presents;
                st->traceAt = kittest::Trace().size() - 1;  // this read, DiscardBottomRow's
            }
            if (!st->inBattle) return FlowState == FlowNextBattle ? InputZ : 0;
            // Presents since the battle began: the pause menu presents once of its own.
            switch (q.presents - st->base) {
                case 0:
                case 3:
                    return 0;
                case 1:
                    return InputA | InputEscape;
                case 2:
                    return InputZ;  // the pause menu's read
                default:
                    if (!st->closed) {
                        st->closed = true;
                        std::filesystem::remove("save.bin");
                        kittest::CloseWindow();
                        if (c.opponentFalls) OpponentHp = 0;
                        if (c.setPlayerHp) PlayerHp = c.playerHp;
                    }
                    return 0;
            }
        });
        ASSERT_EQ(GameMain(nullptr, nullptr, nullptr, 0), 0);
        ASSERT_TRUE(st->closed);
        ASSERT_GT(st->traceAt, 0u);
        ASSERT_EQ(kittest::Trace()[st->traceAt - 1].op, "ProcessMessage");

        const bool victory = c.opponentFalls && !(c.setPlayerHp && c.playerHp == 0);
        const bool defeat = c.setPlayerHp;
        std::vector<std::string> expected = ExpectedFrame(false, false, false, false);
        Append(expected, ExpectedFrame(true, true, false, false));
        Append(expected, ExpectedFrame(false, false, false, false));
        Append(expected, ExpectedFrame(false, false, victory, defeat));
        // The loop tests of the frame, middle and outer loops fail; then the shutdown.
        Append(expected, {"ProcessMessage", "ProcessMessage", "ProcessMessage", "CloseConnection 0",
                          "HaltMusic", "ShutdownLibrary"});
        EXPECT_EQ(FrameCalls(st->traceAt - 1), expected);
        EXPECT_EQ(FlowState, c.flowAfter);
        if (c.savedStage < 0) {
            EXPECT_FALSE(std::filesystem::exists("save.bin"));
        } else {
            EXPECT_EQ(support::ReadFileBytes("save.bin"), LittleEndian({0, c.savedStage, 0, 0, 0}));
        }
    }
}

// ---- A route end before any frame ----

// PrepareNextBattle ends the route and sets FlowToTitle: ApplyPlayerStats and StartBattle still
// run once (the battle sound is loaded, the player's HP set from its stats), no frame runs, and
// the title comes again with the save read back.
TEST_F(GameLoop, ARouteEndRunsTheSetUpOnceAndNoFrame) {
    struct Case {
        int32_t stage, clearLevel;
        int32_t stageAfter, clearAfter;
    };
    const std::vector<Case> cases = {
        {50, 0, 10, 1},
        {12, 1, 10, 1},
        {11, 2, 10, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        ASSERT_NO_FATAL_FAILURE(support::RestartGameOnTestBackend(false));
        ASSERT_TRUE(
            support::WriteFileBytes("save.bin", LittleEndian({2, c.stage, c.clearLevel, 5, 600})));
        auto visits = std::make_shared<std::vector<std::string>>();  // save.bin at each menu
        kittest::SetInputScript([visits](const kittest::InputQuery& q) {
            if (q.inKeyWait) return AnswerKeyWait(q);
            if (FlowState == FlowNextBattle) {
                visits->push_back(support::ReadFileBytes("save.bin") + "@" +
                                  std::to_string(StoryStage) + "," + std::to_string(ClearLevel));
                if (visits->size() > 1) kittest::CloseWindow();
                return InputZ;
            }
            return 0;
        });
        ASSERT_EQ(GameMain(nullptr, nullptr, nullptr, 0), 0);
        const std::string after = LittleEndian({2, c.stageAfter, c.clearAfter, 5, 600});
        ASSERT_EQ(visits->size(), 2u);
        EXPECT_EQ((*visits)[1],
                  after + "@" + std::to_string(c.stageAfter) + "," + std::to_string(c.clearAfter));
        EXPECT_EQ(CountLines("LoadSoundFile pkfile\\kako.wav 3 -1"), 1u);
        EXPECT_EQ(CountLines("TakeDroppedConnection"), 0u);
        EXPECT_EQ(CountLines("LoadImageToGraph pkfile\\opening.jpg 0"), 2u);
        EXPECT_EQ(PlayerCharacter, 4);
        EXPECT_EQ(PlayerMaxHp, 3300);  // character 4's row
        EXPECT_EQ(PlayerHp, PlayerMaxHp);
        EXPECT_EQ(support::ReadFileBytes("save.bin"), after);
    }
}

// ---- Who runs the character select ----

// GameMain runs it after the mode select below stage 112, in a challenge or in versus mode; at
// stages 112 and 113 of the story the stage's scene runs it after the dialogue instead. Its first
// read comes at FlowNextBattle when GameMain runs it, at FlowInBattle when the scene does.
TEST_F(GameLoop, TheLastTwoStagesLeaveTheSelectToTheirScene) {
    struct Case {
        int32_t stage;
        bool challenge;
        size_t selectReadsFromGameMain;
        size_t selectReadsFromTheScene;
    };
    const std::vector<Case> cases = {
        {112, false, 0, 1},
        {113, false, 0, 1},
        {112, true, 1, 0},
        {5, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + (c.challenge ? " challenge" : ""));
        ASSERT_NO_FATAL_FAILURE(support::RestartGameOnTestBackend(false));
        ASSERT_TRUE(support::WriteFileBytes("save.bin", LittleEndian({0, c.stage, 2, 0, 0})));
        struct Reads {
            size_t menu = 0;        // reads at FlowNextBattle
            size_t coverReads = 0;  // reads at FlowInBattle before the battle, after a cover
            bool battle = false;
        };
        auto reads = std::make_shared<Reads>();
        const std::vector<int> menuKeys =
            c.challenge ? std::vector<int>{InputS, InputZ, InputZ} : std::vector<int>{InputZ};
        kittest::SetInputScript([reads, menuKeys](const kittest::InputQuery& q) {
            if (q.inKeyWait) return AnswerKeyWait(q);
            if (FlowState == FlowNextBattle) {
                const size_t at = reads->menu++;
                return at < menuKeys.size() ? menuKeys[at] : InputZ;
            }
            if (FlowState == FlowInBattle && PlayerHp > 0) {
                reads->battle = true;
                kittest::CloseWindow();
                return 0;
            }
            ++reads->coverReads;
            return InputZ;
        });
        ASSERT_EQ(GameMain(nullptr, nullptr, nullptr, 0), 0);
        EXPECT_TRUE(reads->battle);
        // The mode select reads once per key given to it; the select once more when GameMain
        // runs it.
        const size_t menuReads = c.challenge ? 2 : 1;
        EXPECT_EQ(reads->menu, menuReads + c.selectReadsFromGameMain);
        EXPECT_EQ(reads->coverReads, c.selectReadsFromTheScene);
        const std::string cover = c.challenge ? "hyousi.jpg" : "hyousi2.jpg";
        EXPECT_EQ(CountLines("DrawImageFile 0 0 pkfile\\" + cover + " 0"), 1u);
        EXPECT_EQ(PlayerCharacter, 0);
    }
}

// ---- The main road played, not poked ----

// A new player: the title, story mode, stage 0's scene, then a battle won by play. Every random
// draw is 0, so every piece is three red blocks and the CPU's clock gains nothing; each piece
// lands in its column and clears at once (one pass: no records), Down held while the gauge can
// pay for it.
// The victory saves stage 1, whose scene and battle follow against that stage's opponent; there
// A is held, the discarded rows take the player to 0, the defeat saves and the title comes again.
TEST_F(GameLoop, AStoryBattleWonByPlayThenALossBackToTheTitle) {
    kittest::QueueRandomResults(std::vector<int>(40000, 0));
    struct Seen {
        int32_t stage, player, opponent;
        std::string save;
    };
    struct Run {
        size_t scanned = 0;
        int battles = 0;  // battles started so far (StartBattle loads the block sound)
        std::vector<Seen> seen;
        int titles = 0;  // mode selects reached
    };
    auto run = std::make_shared<Run>();
    kittest::SetInputScript([run](const kittest::InputQuery& q) {
        const auto& trace = kittest::Trace();
        for (; run->scanned < trace.size(); ++run->scanned) {
            run->battles += Line(trace[run->scanned]) == "LoadSoundFile pkfile\\kako.wav 3 -1";
        }
        if (q.inKeyWait) return AnswerKeyWait(q);
        if (FlowState == FlowNextBattle) {
            if (++run->titles > 1) kittest::CloseWindow();
            return InputZ;
        }
        if (FlowState != FlowInBattle || run->battles == 0 || run->battles > 2) return 0;
        if (static_cast<size_t>(run->battles) == run->seen.size() + 1) {
            run->seen.push_back({StoryStage, PlayerCharacter, OpponentCharacter,
                                 support::ReadFileBytes("save.bin")});
        }
        // Down only while the gauge can pay for the next three reds; the fall clock does the rest.
        if (run->battles == 1) return PlayerGauge >= 15 ? InputDown : 0;
        return InputA;
    });
    kittest::LimitRun(3'600'000, 50'000'000);
    ASSERT_EQ(GameMain(nullptr, nullptr, nullptr, 0), 0);

    ASSERT_EQ(run->seen.size(), 2u);
    EXPECT_EQ(run->seen[0].stage, 0);
    EXPECT_EQ(run->seen[0].player, 4);
    EXPECT_EQ(run->seen[0].opponent, 6);
    EXPECT_EQ(run->seen[0].save, "");
    EXPECT_EQ(run->seen[1].stage, 1);
    EXPECT_EQ(run->seen[1].player, 4);
    EXPECT_EQ(run->seen[1].opponent, 7);
    EXPECT_EQ(run->seen[1].save, LittleEndian({0, 1, 0, 0, 0}));
    EXPECT_EQ(run->titles, 2);  // the mode select after the first title and after the defeat
    EXPECT_EQ(CountLines("DrawImageFile 180 200 pkfile\\clear.bmp 1"), 1u);
    EXPECT_EQ(CountLines("DrawImageFile 180 200 pkfile\\gameover.bmp 1"), 1u);
    EXPECT_EQ(CountLines("LoadImageToGraph pkfile\\opening.jpg 0"), 2u);
    EXPECT_EQ(PlayerHp, 0);
    EXPECT_EQ(support::ReadFileBytes("save.bin"), LittleEndian({0, 1, 0, 0, 0}));
}

}  // namespace
