// The whole game from start-up, headless on the kit's test backend: title, mode select, a story
// battle won at stage 0, the set-up of stage 1, a defeat there and back to the title, with
// "save.bin" checked at every step. The battles are decided by setting the HP from the input
// script at the first poll of each battle, so that they end at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "shell/shell.h"
#include "support/game_test.h"
#include "support/support.h"

namespace {

using support::LittleEndian;

// What the script saw at the first poll of each battle.
struct BattleSeen {
    int32_t stage;
    int32_t player;
    int32_t opponent;
    std::string saveAtStart;
};

struct GameRun {
    std::vector<BattleSeen> battles;
    int modeSelects = 0;
};

// Answers every key wait, confirms story mode, and ends each battle at its first poll: a win at
// `winStage`, a defeat at every other stage. The second visit to the title closes the window.
void ScriptGame(const std::shared_ptr<GameRun>& run, int32_t winStage) {
    auto inBattle = std::make_shared<bool>(false);
    kittest::SetInputScript([run, winStage, inBattle](const kittest::InputQuery& q) {
        if (q.inKeyWait) return (q.now % 2) ? InputSpace : 0;
        if (FlowState == FlowNextBattle) {
            *inBattle = false;
            if (++run->modeSelects > 1) kittest::CloseWindow();
            return InputZ;
        }
        if (FlowState == FlowInBattle && PlayerHp > 0 && OpponentHp > 0) {
            run->battles.push_back({StoryStage, PlayerCharacter, OpponentCharacter,
                                    support::ReadFileBytes("save.bin")});
            if (StoryStage == winStage) {
                OpponentHp = 0;
            } else {
                PlayerHp = 0;
            }
        }
        return 0;
    });
}

class EndToEnd : public support::GameMainTest {};

TEST_F(EndToEnd, WinAtStageZeroThenLoseAtStageOne) {
    auto run = std::make_shared<GameRun>();
    ScriptGame(run, 0);
    ASSERT_EQ(GameMain(nullptr, nullptr, nullptr, 0), 0);

    ASSERT_EQ(run->battles.size(), 2u);
    // A new player: no save yet, the normal route's hero against stage 0's opponent.
    EXPECT_EQ(run->battles[0].stage, 0);
    EXPECT_EQ(run->battles[0].player, 4);
    EXPECT_EQ(run->battles[0].saveAtStart, "");
    // The victory saved stage 1 and the next battle was set up for it.
    EXPECT_EQ(run->battles[1].stage, 1);
    EXPECT_EQ(run->battles[1].player, 4);
    EXPECT_EQ(run->battles[1].saveAtStart, LittleEndian({0, 1, 0, 0, 0}));
    // The defeat saved and went back to the title, where the stage is fought again.
    EXPECT_EQ(run->modeSelects, 2);
    EXPECT_EQ(StoryStage, 1);
    const std::string save = support::ReadFileBytes("save.bin");
    ASSERT_EQ(save.size(), 20u);
    EXPECT_EQ(save.substr(4, 12), LittleEndian({1, 0, 0}));

    // Both battles' screens showed: the victory picture once, the defeat picture once.
    int clears = 0, defeats = 0, titles = 0;
    for (const kittest::TraceEvent& e : kittest::Trace()) {
        if (e.op == "DrawImageFile" && e.args.size() > 2) {
            clears += e.args[2] == "pkfile\\clear.bmp";
            defeats += e.args[2] == "pkfile\\gameover.bmp";
        }
        if (e.op == "LoadImageToGraph" && !e.args.empty())
            titles += e.args[0] == "pkfile\\opening.jpg";
    }
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(defeats, 1);
    EXPECT_EQ(titles, 2);
}

// A saved stage is where the next run starts: a save at stage 1 goes straight to stage 1's
// battle, and a victory there saves stage 2 with the other fields kept.
TEST_F(EndToEnd, SeededSaveStartsAtItsStage) {
    ASSERT_TRUE(support::WriteFileBytes("save.bin", LittleEndian({3, 1, 0, 7, 250})));
    auto run = std::make_shared<GameRun>();
    ScriptGame(run, 1);
    ASSERT_EQ(GameMain(nullptr, nullptr, nullptr, 0), 0);
    ASSERT_GE(run->battles.size(), 2u);
    EXPECT_EQ(run->battles[0].stage, 1);
    EXPECT_EQ(run->battles[1].stage, 2);
    EXPECT_EQ(run->battles[1].saveAtStart, LittleEndian({3, 2, 0, 7, 250}));
    const std::string save = support::ReadFileBytes("save.bin");
    ASSERT_EQ(save.size(), 20u);
    EXPECT_EQ(save.substr(0, 12), LittleEndian({3, 2, 0}));
}

}  // namespace
