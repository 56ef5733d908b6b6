// The battle set-up: the route ends with the save they leave, the opponent of every stage, the
// portraits, and both sides' stats tables.
#include "support/battle_test.h"

namespace {

// The fixture of the set-up tests. A test puts mode, stage and characters into the game's globals,
// runs the set-up or one stats function, and reads back the globals, the picture trace or
// save.bin.
class Setup : public battletest::BattleTest {
  protected:
    void SetUp() override {
        battletest::BattleTest::SetUp();
        // The story's scenes wait for keys: every wait gets a press; nothing is held otherwise.
        kittest::SetInputScript([](const kittest::InputQuery& q) {
            // Space is down only while a key wait runs and now is odd, so a wait sees the key both
            // pressed and released. A constant press could pass for a held key.
            return q.inKeyWait && (q.now % 2) ? InputSpace : 0;
        });
        kittest::LimitRun(3600000, 5000000);
    }
};

// The expected save: wins, stage, clear level, best chain and best attack, lowest byte first. The
// order is part of the file format and must match the code that writes save.bin.
std::string SaveBytes(int32_t wins, int32_t stage, int32_t clear, int32_t chain, int32_t attack) {
    return support::LittleEndian({wins, stage, clear, chain, attack});
}

using support::LoadedPictures;

std::vector<std::string> Portraits(const std::string& stem) {
    return {"pkfile\\" + stem + "0.bmp", "pkfile\\" + stem + "1.bmp", "pkfile\\" + stem + "2.bmp"};
}

TEST_F(Setup, RouteEndsLeaveTheirSave) {
    struct Case {
        const char* name;
        int32_t storyMode, challenge, opponent, stage, clear;
        int32_t stageAfter, clearAfter;
    };
    // In these rows stage 11 becomes 12 only in a story-mode challenge; otherwise 11, 12 and 50 go
    // to 10. Stage 114 goes to 111 with clear level 2, also in versus against opponent 7.
    // Elsewhere the level is raised to at least 1 and not lowered: 0 becomes 1, 2 stays 2.
    const std::vector<Case> cases = {
        {"challenge won at stage 10", 1, 1, 12, 11, 1, 12, 1},
        {"true ending", 1, 0, 12, 114, 0, 111, 2},
        {"first normal clear", 1, 0, 3, 11, 0, 10, 1},
        {"normal clear after the true ending", 1, 0, 3, 11, 2, 10, 2},
        {"stage 12 without the key", 1, 0, 12, 12, 1, 10, 1},
        {"a stage from a file", 1, 0, 4, 50, 0, 10, 1},
        {"challenge at stage 12", 1, 1, 12, 12, 1, 10, 1},
        {"versus at stage 12", 0, 0, 7, 12, 1, 10, 1},
        {"versus at stage 114", 0, 0, 7, 114, 1, 111, 2},
        {"versus at stage 11 with the hidden boss", 0, 0, 12, 11, 0, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetGameGlobals();
        IsStoryMode = c.storyMode;
        ChallengeMode = c.challenge;
        OpponentCharacter = c.opponent;
        StoryStage = c.stage;
        ClearLevel = c.clear;
        // The three values differ from each other, so two of them swapped in the save would fail
        // the comparison.
        VersusWins = 3;
        BestChain = 4;
        BestAttack = 500;
        PlayerCharacter = 4;
        FlowState = FlowInBattle;
        PrepareNextBattle();
        EXPECT_EQ(FlowState, FlowToTitle);
        EXPECT_EQ(StoryStage, c.stageAfter);
        EXPECT_EQ(ClearLevel, c.clearAfter);
        // The save has to be written after the stage and clear level change: written earlier, the
        // first case would hold stage 11 where 12 is wanted.
        EXPECT_EQ(support::ReadFileBytes("save.bin"),
                  SaveBytes(3, c.stageAfter, c.clearAfter, 4, 500));
    }
}

// Stages 10 and 113 lie one below 11 and 114, where the test above sees a route end. Here the flow
// and the stage must stay as they were set.
TEST_F(Setup, NoRouteEndBelowStage11OrInTheOtherWorld) {
    for (int32_t stage : {0, 10, 100, 113, -7}) {
        SCOPED_TRACE(stage);
        ResetGameGlobals();
        std::remove("save.bin");
        StoryStage = stage;
        PlayerCharacter = 1;
        FlowState = FlowInBattle;
        NestedBattleSetup = 1;  // no scene for the coming stage
        PrepareNextBattle();
        EXPECT_EQ(FlowState, FlowInBattle);
        EXPECT_EQ(StoryStage, stage);
        EXPECT_EQ(support::ReadFileBytes("save.bin"), "");
    }
}

TEST_F(Setup, TheOpponentOfEveryStage) {
    struct Case {
        int32_t stage, opponent;
        std::string stem;  // "" when no portraits are loaded
    };
    // The two worlds do not simply repeat each other: stage 3 brings opponent 1, stage 103 brings
    // 4. Portraits depend on the stage too, as opponent 11 is miruda at stage 8 and bakkasu at
    // 108. The last three rows have no entry and must keep the 99 set below.
    const std::vector<Case> cases = {
        {0, 6, "zuberi"},        {1, 7, "tarumo"},       {2, 8, "bolka"},
        {3, 1, "peruto"},        {4, 5, "dorube"},       {5, 2, "gurimo"},
        {6, 9, "hasuku"},        {7, 0, "serubo"},       {8, 11, "miruda"},
        {9, 10, "rafuta"},       {10, 3, "okuta"},       {100, 6, "zuberi"},
        {101, 7, "tarumo"},      {102, 8, "bolka"},      {103, 4, "zanta"},
        {104, 0, "serubo"},      {105, 2, "gurimo"},     {106, 9, "hasuku"},
        {107, 10, "rafuta"},     {108, 11, "bakkasu"},   {109, 5, "dorube"},
        {110, 3, "okuta"},       {111, 12, "rumobekku"}, {112, 13, "rumobekku2"},
        {113, 14, "rumobekku3"}, {-5, 99, ""},           {115, 99, ""},
        {INT32_MAX, 99, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        ResetGameGlobals();
        IsStoryMode = 1;
        StoryStage = c.stage;
        PlayerCharacter = 4;
        OpponentCharacter = 99;
        FlowState = FlowInBattle;
        NestedBattleSetup = 1;  // steps 1 to 3 only: no scene
        kittest::ClearTrace();
        PrepareNextBattle();
        EXPECT_EQ(OpponentCharacter, c.opponent);
        std::vector<std::string> expected = Portraits("zanta");
        if (!c.stem.empty()) {
            for (const auto& f : Portraits(c.stem)) expected.push_back(f);
        }
        auto loaded = LoadedPictures();
        // Only the leading pictures are compared: the first six at stage 5, the first three at
        // stage 115. Taking the minimum keeps resize from padding a short list with empty names.
        loaded.resize(std::min(loaded.size(), expected.size()));
        EXPECT_EQ(loaded, expected);
    }
}

// With the opponent already 12 (the challenge, or stage 112 after 111 was won), the stage
// table is skipped, but the boss's portraits are loaded; its forms follow outside a challenge.
TEST_F(Setup, TheHiddenBossKeepsItsPlace) {
    struct Case {
        int32_t challenge, stage, opponent;
        std::string lastStem;
    };
    // A challenge keeps opponent 12 even at stage 112. Without it the same stage turns 12 into 13,
    // and stage 113 turns it into 14.
    for (const Case& c : std::vector<Case>{{1, 5, 12, "rumobekku"},
                                           {1, 112, 12, "rumobekku"},
                                           {0, 112, 13, "rumobekku2"},
                                           {0, 113, 14, "rumobekku3"}}) {
        SCOPED_TRACE(c.stage);
        ResetGameGlobals();
        ChallengeMode = c.challenge;
        StoryStage = c.stage;
        OpponentCharacter = 12;
        PlayerCharacter = 0;
        FlowState = FlowInBattle;
        NestedBattleSetup = 1;
        kittest::ClearTrace();
        PrepareNextBattle();
        EXPECT_EQ(OpponentCharacter, c.opponent);
        auto loaded = LoadedPictures();
        // Stops on a short list, where end() - 3 would point before the start. The opponent's
        // portraits load after the player's, so they are the last three.
        ASSERT_GE(loaded.size(), 3u);
        const std::vector<std::string> last(loaded.end() - 3, loaded.end());
        EXPECT_EQ(last, Portraits(c.lastStem));
    }
}

TEST_F(Setup, AVersusPeerIsFoughtAsItsOwnCharacter) {
    struct Case {
        int32_t peer, opponent;
        std::string stem;
    };
    // A peer keeps its id, except that 13 is fought as 14 and shows that form's portraits. Peers
    // 14, 99 and -1 load none, which leaves just the player's three. The whole list is compared
    // here, so one extra picture fails the case.
    const std::vector<Case> cases = {
        {0, 0, "serubo"},       {11, 11, "miruda"}, {100, 100, "kerushi"}, {12, 12, "rumobekku"},
        {13, 14, "rumobekku3"}, {14, 14, ""},       {99, 99, ""},          {-1, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.peer);
        ResetGameGlobals();
        IsStoryMode = 0;
        StoryStage = 105;  // plays no part in versus mode
        OpponentCharacter = c.peer;
        PlayerCharacter = 13;
        FlowState = FlowInBattle;
        kittest::ClearTrace();
        PrepareNextBattle();
        EXPECT_EQ(OpponentCharacter, c.opponent);
        std::vector<std::string> expected = Portraits("rumobekku3");
        if (!c.stem.empty()) {
            for (const auto& f : Portraits(c.stem)) expected.push_back(f);
        }
        EXPECT_EQ(LoadedPictures(), expected);
    }
}

// The nested set-up of stages 112 and 113 plays no scene and writes no save.
TEST_F(Setup, TheNestedSetUpSkipsTheTail) {
    StoryStage = 113;
    PlayerCharacter = 100;
    NestedBattleSetup = 1;
    FlowState = FlowInBattle;
    PrepareNextBattle();
    EXPECT_EQ(OpponentCharacter, 14);
    EXPECT_EQ(LoadedPictures().front(), "pkfile\\kerushi0.bmp");
    EXPECT_EQ(support::ReadFileBytes("save.bin"), "");
}

TEST_F(Setup, Character1StatsFollowProgress) {
    struct Case {
        int32_t stage, clear;
        int32_t maxHp, blue;
    };
    // Up to stage 102 the low values hold, from 103 the HP is 1220 and blue 11, and from 107 blue
    // is 100. Clear level 2 gives the last step even at stage 0, while level 1 changes nothing.
    // The rows sit on both sides of each limit.
    const std::vector<Case> cases = {
        {0, 0, 920, 6},      {102, 0, 920, 6},   {102, 1, 920, 6},
        {103, 0, 1220, 11},  {106, 1, 1220, 11}, {107, 0, 1220, 100},
        {113, 0, 1220, 100}, {0, 2, 1220, 100},  {102, 2, 1220, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stage) + "/" + std::to_string(c.clear));
        PlayerCharacter = 1;
        StoryStage = c.stage;
        ClearLevel = c.clear;
        ApplyPlayerStats();
        EXPECT_EQ(PlayerMaxHp, c.maxHp);
        EXPECT_EQ(BlueBlockDamage, c.blue);
        EXPECT_EQ(FallInterval, 700);
    }
}

TEST_F(Setup, EveryCharacterHasItsRow) {
    struct Row {
        int32_t id, red, blue, yellow, orange, heal, fall, maxHp, gaugeMax, gaugeFill;
    };
    // Character 1 is absent because its stats vary with progress and have their own test. Row 100
    // has to stay last: the checks after this loop expect its max HP of 1000 and fall interval of
    // 2000 to be still in place.
    const std::vector<Row> rows = {
        {0, 1, 6, 4, 9, 10, 1000, 840, 160, 150},
        {2, 3, 18, 15, 19, 10, 400, 5800, 280, 120},
        {3, 5, 18, 17, 23, 7, 300, 5300, 999, 60},
        {4, 7, 20, 13, 25, 14, 500, 3300, 450, 70},
        {5, 4, 12, 8, 13, 8, 400, 3800, 350, 90},
        {6, 2, 14, 5, 16, 12, 900, 1200, 100, 180},
        {7, 2, 13, 7, 14, 38, 700, 2200, 200, 80},
        {8, 3, 13, 7, 15, 12, 600, 2700, 240, 100},
        {9, 4, 11, 7, 20, 13, 400, 2600, 240, 90},
        {10, 4, 22, 16, 24, 12, 300, 1800, 700, 50},
        {11, 3, 13, 8, 15, 15, 700, 4500, 300, 80},
        {12, 2, 7, 6, 8, 18, 300, 9999, 300, 100},
        {13, 200, 700, 600, 800, 1800, 300, 999999, 999, 100},
        {100, 5, 7, 6, 8, 9, 2000, 1000, 200, 280},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        PlayerCharacter = r.id;
        ApplyPlayerStats();
        const std::vector<int32_t> got = {RedBlockDamage,    BlueBlockDamage, YellowBlockDamage,
                                          OrangeBlockDamage, CyanBlockHeal,   FallInterval,
                                          PlayerMaxHp,       PlayerGaugeMax,  GaugeFillInterval};
        const std::vector<int32_t> want = {r.red,  r.blue,  r.yellow,   r.orange,   r.heal,
                                           r.fall, r.maxHp, r.gaugeMax, r.gaugeFill};
        EXPECT_EQ(got, want);
    }
    // No row: everything stays as the last row left it.
    for (int32_t id : {14, 15, -1, 1000}) {
        // Id 14 has a row as an opponent but none as a player.
        PlayerCharacter = id;
        ApplyPlayerStats();
        EXPECT_EQ(PlayerMaxHp, 1000);
        EXPECT_EQ(FallInterval, 2000);
    }
}

TEST_F(Setup, OpponentStatsAndTheOverrides) {
    struct Case {
        const char* name;
        int32_t id, storyMode, challenge, stage;
        std::vector<int32_t> stats;  // max HP, gauge, power, threshold, timer
    };
    // The overrides show against the plain rows. Opponent 2 has power 11 and threshold 170000 in
    // versus, but 2 and 100000 in the story at stage 105. Opponent 12 has 99999 HP at stage 111
    // and 3333333 in the challenge, with the same power and threshold even at stage 105. In versus
    // the challenge flag has no effect on opponent 5.
    const std::vector<Case> cases = {
        {"0", 0, 1, 0, 0, {840, 160, 8, 250000, 0}},
        {"1", 1, 1, 0, 3, {920, 100, 5, 230000, 0}},
        {"3", 3, 1, 0, 10, {5300, 999, 18, 100000, 0}},
        {"9 starts its clock at 5000", 9, 1, 0, 6, {2600, 240, 11, 150000, 5000}},
        {"10", 10, 1, 0, 9, {1800, 700, 16, 80000, 0}},
        {"12 at stage 111", 12, 1, 0, 111, {99999, 0, 0, 9999999, 0}},
        {"13", 13, 1, 0, 112, {999999, 999, 3, 170000, 0}},
        {"14", 14, 1, 0, 113, {999999, 999, 6200, 1000000, 0}},
        {"stage 105", 2, 1, 0, 105, {5800, 280, 2, 100000, 0}},
        {"challenge", 12, 1, 1, 4, {3333333, 0, 0, 9999999, 0}},
        {"challenge at stage 105", 12, 1, 1, 105, {3333333, 0, 0, 9999999, 0}},
        {"versus at stage 105", 2, 0, 0, 105, {5800, 280, 11, 170000, 0}},
        {"versus challenge flag", 5, 0, 1, 5, {3800, 350, 12, 130000, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpponentCharacter = c.id;
        IsStoryMode = c.storyMode;
        ChallengeMode = c.challenge;
        StoryStage = c.stage;
        // A leftover value, so that the expected 0, or 5000 for opponent 9, must come from the
        // call.
        CpuAttackTimer = 123456;
        ApplyOpponentStats();
        const std::vector<int32_t> got = {OpponentMaxHp, OpponentStartGauge, CpuAttackPower,
                                          CpuAttackThreshold, CpuAttackTimer};
        EXPECT_EQ(got, c.stats);
    }
}

TEST_F(Setup, AnOpponentWithoutARowChangesNothing) {
    // The starting values are pinned first. Finding the same numbers in the loop shows that
    // nothing was written only if they held beforehand.
    EXPECT_EQ(OpponentMaxHp, 1000);
    EXPECT_EQ(OpponentStartGauge, 100);
    EXPECT_EQ(CpuAttackThreshold, 50000);
    for (int32_t id : {100, 15, -1, 99}) {
        OpponentCharacter = id;
        IsStoryMode = 0;
        // The rows tested above set the timer to 0 or 5000; without a row, 777 has to survive.
        CpuAttackTimer = 777;
        ApplyOpponentStats();
        EXPECT_EQ(OpponentMaxHp, 1000);
        EXPECT_EQ(OpponentStartGauge, 100);
        EXPECT_EQ(CpuAttackPower, 0);
        EXPECT_EQ(CpuAttackThreshold, 50000);
        EXPECT_EQ(CpuAttackTimer, 777);
    }
}

}  // namespace
