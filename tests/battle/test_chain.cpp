// Chain resolution: marking, the gauge payment in its fixed order, the damage cap, the passes
// of a chain and character 10's extended chain.
#include "support/battle_test.h"

namespace {

using battletest::SetCell;
using battletest::SetColumn;

constexpr int R = BlockRed, B = BlockBlue, Y = BlockYellow, O = BlockOrange, C = BlockCyan;

// The rates differ by colour, so three blocks at multiplier 1 give 9 for red, 18 for blue, 15 for
// yellow, 24 for orange and 30 for cyan, and a mixed-up colour shows in the totals. Tests that
// need another rate or maximum set it in their own body, after this setup has run.
class Chain : public battletest::BattleTest {
  protected:
    void SetUp() override {
        battletest::BattleTest::SetUp();
        // Versus mode, so that every exchange hands its record to the kit's trace.
        IsStoryMode = 0;
        NetHandle = 5;
        // This pairing brings in no special rule of the chain: 4 gains the normal 50 gauge per
        // cyan and does not extend a chain, and orange counts as an attack against 2. Tests of
        // characters 7 and 10 or of opponents 0 and 1 override it.
        PlayerCharacter = 4;
        OpponentCharacter = 2;
        PlayerMaxHp = 1000;
        PlayerHp = 1000;
        // No expected gauge in these tests reaches 999 (the largest is 450), so the cap does not
        // hide a wrong gain.
        PlayerGaugeMax = 999;
        RedBlockDamage = 3;
        BlueBlockDamage = 6;
        YellowBlockDamage = 5;
        OrangeBlockDamage = 8;
        CyanBlockHeal = 10;
        PieceColumn = 7;
        PieceRow = 2;
        // It starts at 1 so that a resolution can be seen to set it back to 0.
        HidePiece = 1;
    }

    // Needs versus mode, because the result is read from the record that the exchange sends at the
    // end of the resolution.
    VersusRecord ResolveAndTakeRecord() {
        ResolveChain();
        // The trace keeps the records of earlier resolutions, so a test that calls this more than
        // once has to clear the trace in between, or the count of one fails.
        auto records = battletest::SentRecords();
        EXPECT_EQ(records.size(), 1u);
        // With no record the test has already failed above. The zeroed record lets the caller
        // finish its checks instead of calling back() on an empty vector, which is undefined.
        return records.empty() ? VersusRecord{} : records.back();
    }
};

struct Placed {
    int column, row, block;
};

// One board with its opponent and starting gauge, and what a single resolution must leave.
// Self-damage and attack are separate because a failed chain turns its damage on the player and
// sends no attack.
struct PaymentCase {
    const char* name;
    std::vector<Placed> blocks;
    int opponent;
    int32_t gauge;
    int32_t selfDamage;  // what the player's HP loses at the exchange
    int32_t attack;      // record field [2]
    int32_t gaugeAfter;
    bool failed;
};

TEST_F(Chain, PaymentsFollowTheGaugeInTheirOrder) {
    // The gauges imply costs per block of 5 for red, 10 for yellow, 15 for blue and 20 for orange,
    // and a gain of 50 per cyan. With 20 in the gauge red takes 15, blue needs 45 and finds 5, so
    // the chain fails: the player loses 3 * 6 = 18, red's 9 are dropped and the gauge ends at 0.
    // Yellow differs: short of its 30 it is skipped without failing, so red's 9 still go out and
    // 15 stay in the gauge.
    const std::vector<PaymentCase> cases = {
        {"red unaffordable", {{0, 15, R}, {1, 15, R}, {2, 15, R}}, 2, 14, 9, 0, 0, true},
        {"red paid", {{0, 15, R}, {1, 15, R}, {2, 15, R}}, 2, 15, 0, 9, 0, false},
        {"blue fails and the red is lost",
         {{0, 15, R}, {1, 15, R}, {2, 15, R}, {4, 15, B}, {5, 15, B}, {6, 15, B}},
         2,
         20,
         18,
         0,
         0,
         true},
        {"yellow finds the gauge used up by red",
         {{0, 15, R}, {1, 15, R}, {2, 15, R}, {4, 15, Y}, {5, 15, Y}, {6, 15, Y}},
         2,
         30,
         0,
         9,
         15,
         false},
        {"blue against opponent 0 hits the player",
         {{0, 15, B}, {1, 15, B}, {2, 15, B}},
         0,
         100,
         18,
         0,
         55,
         true},
        {"orange against opponent 1 hits the player",
         {{0, 15, O}, {1, 15, O}, {2, 15, O}},
         1,
         100,
         24,
         0,
         40,
         true},
        {"orange against opponent 2 is an attack",
         {{0, 15, O}, {1, 15, O}, {2, 15, O}},
         2,
         100,
         0,
         24,
         40,
         false},
        {"cyan is counted before the payments",
         {{0, 15, R}, {1, 15, R}, {2, 15, R}, {4, 15, C}, {5, 15, C}, {6, 15, C}},
         2,
         0,
         0,
         9,
         135,
         false},
        {"a block at a crossing counts once",
         {{0, 15, R}, {1, 15, R}, {2, 15, R}, {1, 14, R}, {1, 13, R}},
         2,
         100,
         0,
         15,
         75,
         false},
        {"a diagonal run",
         {{0, 15, Y}, {1, 14, Y}, {2, 13, Y}, {1, 15, R}, {2, 15, B}, {2, 14, O}},
         2,
         100,
         0,
         15,
         70,
         false},
    };
    for (const PaymentCase& c : cases) {
        SCOPED_TRACE(c.name);
        kittest::ClearTrace();
        // Blocks outside a run survive a resolution, and HP and gauge carry over too, so each case
        // rebuilds all of them before it resolves.
        for (int8_t& cell : Board) cell = BlockEmpty;
        for (const Placed& p : c.blocks) SetCell(p.column, p.row, p.block);
        OpponentCharacter = c.opponent;
        PlayerHp = 1000;
        PlayerGauge = c.gauge;
        const VersusRecord record = ResolveAndTakeRecord();
        EXPECT_EQ(1000 - record.Hp, c.selfDamage);
        // The record has to carry the HP after the self-damage, not the value from before the
        // resolution.
        EXPECT_EQ(PlayerHp, record.Hp);
        EXPECT_EQ(record.Attack, c.attack);
        EXPECT_EQ(record.Gauge, c.gaugeAfter);
        // The sign alone tells a failed chain from a good one: failure counts on from -99, while a
        // good chain is at least 1.
        EXPECT_EQ(record.Chain < 0, c.failed);
        EXPECT_EQ(
            support::CountEvents("DrawImageFile", {"150", "220", "pkfile\\callfalse.jpg"}) > 0,
            c.failed);
    }
}

// Three red at rate 3 against a gauge of 14: one failing pass and one empty pass.
TEST_F(Chain, AFailedChainCountsOnFromMinus99) {
    // SetColumn fills from the bottom up, so three columns of one block each make a row of three
    // on the floor.
    SetColumn(0, {R});
    SetColumn(1, {R});
    SetColumn(2, {R});
    PlayerGauge = 14;
    const VersusRecord record = ResolveAndTakeRecord();
    // -99 + 1 + 1 = -97, one step for each of the two passes.
    EXPECT_EQ(record.Chain, -97);
    // Red needs 15, yet the 14 that were there are gone as well: a failed payment empties the
    // gauge.
    EXPECT_EQ(PlayerGauge, 0);
    EXPECT_EQ(PlayerHp, 991);
    // No banner for a failed chain, and both drawings of both passes show the failure picture.
    EXPECT_EQ(support::CountEvents("BlitGraph", {"0", "0", std::to_string(ChainPicture)}), 0u);
    EXPECT_EQ(support::CountEvents("DrawImageFile", {"150", "220", "pkfile\\callfalse.jpg"}), 4u);
}

TEST_F(Chain, ALandingWithoutARunTakesOnePass) {
    SetColumn(0, {R, B});
    PlayerGauge = 50;
    const VersusRecord record = ResolveAndTakeRecord();
    // The count includes the last pass, which finds nothing. A landing without a run therefore
    // gives 1, and n clearing passes give n + 1.
    EXPECT_EQ(record.Chain, 1);
    // One pass waits 200 and then 300 ms. The banner's 700 ms are missing because nothing was
    // cleared.
    EXPECT_EQ(battletest::Waits(), (std::vector<int>{200, 300}));
    EXPECT_EQ(support::CountEvents("ShowBackScreen"), 2u);
    // The counters are back at their starting values once the resolution ends, so the chain length
    // has to be read from the record.
    EXPECT_EQ(ChainCount, 0);
    EXPECT_EQ(ChainMultiplier, 1.0);
    EXPECT_EQ(IdlePasses, 0);
    EXPECT_EQ(HidePiece, 0);
}

// From the bottom yellow, red, red, red, yellow, yellow: the reds go, then the yellows.
TEST_F(Chain, TheTwoPassColumnShowsBanner2WithAttack39) {
    IsStoryMode = 1;
    OpponentHp = 1000;
    // Red pays 15 and gives 3 * 3 = 9. The yellows then close up, pay 30 and give 3 * 5 * 2 = 30
    // at the doubled multiplier. That makes 39 in total and leaves 100 - 15 - 30 = 55 gauge.
    SetColumn(0, {Y, R, R, R, Y, Y});
    PlayerGauge = 100;
    ResolveChain();
    EXPECT_EQ(OpponentHp, 1000 - 39);
    // Two clearing passes and the empty one make 3, while the banner shows one less.
    EXPECT_EQ(BestChain, 3);
    EXPECT_EQ(BestAttack, 39);
    EXPECT_EQ(PlayerGauge, 55);
    EXPECT_EQ(battletest::NumberAt(180, 120), "2");
    EXPECT_EQ(battletest::NumberAt(110, 280), "39");
    // Three passes, then the banner's 700 ms.
    EXPECT_EQ(battletest::Waits(), (std::vector<int>{200, 300, 200, 300, 200, 300, 700}));
}

// Records are kept only in story mode and outside the specials 6 and 8; they only grow.
TEST_F(Chain, RecordsAreKeptOnlyWhereTheyCount) {
    struct Case {
        int32_t storyMode, special, bestChainBefore, bestChain, bestAttack;
    };
    // The last row starts with a best chain of 7: the new chain of 3 must not lower it, while the
    // best attack still rises from 0 to 39.
    const std::vector<Case> cases = {
        {1, SpecialNone, 0, 3, 39},       {0, SpecialNone, 0, 0, 0},
        {1, SpecialRatesMaxed, 0, 0, 0},  {1, SpecialHalfHp, 0, 0, 0},
        {1, SpecialPresetMode, 0, 3, 39}, {1, SpecialNone, 7, 7, 39},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storyMode * 100 + c.special);
        for (int8_t& cell : Board) cell = BlockEmpty;
        SetColumn(0, {Y, R, R, R, Y, Y});
        IsStoryMode = c.storyMode;
        SpecialState = c.special;
        BestChain = c.bestChainBefore;
        BestAttack = 0;
        PlayerGauge = 100;
        ResolveChain();
        EXPECT_EQ(BestChain, c.bestChain);
        EXPECT_EQ(BestAttack, c.bestAttack);
    }
}

// Three orange at rate 800 with the multiplier at 512 pass the cap: the total is 999999 and the
// multiplier drops to 511, so the cyan of the next pass heals at 1022 each.
TEST_F(Chain, TheCapLowersTheMultiplierForTheRestOfTheResolution) {
    OrangeBlockDamage = 800;
    CyanBlockHeal = 1;
    // The maximum is raised so that the heal of 3066 is not clipped: 1000 + 3066 = 4066 stays well
    // below 10000.
    PlayerMaxHp = 10000;
    SetColumn(0, {O, O, O, C, C});
    SetColumn(1, {C});
    SetColumn(2, {C});
    PlayerGauge = 100;
    // The first pass would give 3 * 800 * 512 = 1228800, which is above the cap.
    ChainMultiplier = 512.0;
    const VersusRecord record = ResolveAndTakeRecord();
    EXPECT_EQ(record.Attack, 999999);
    EXPECT_EQ(PlayerHp, 1000 + 3 * 1022);
    EXPECT_EQ(ChainMultiplier, 1.0);
}

// A heal far beyond the int32 range ends at the maximum HP rather than wrapping.
TEST_F(Chain, AHugeHealStopsAtTheMaximum) {
    CyanBlockHeal = 1800;
    PlayerMaxHp = 999999;
    PlayerHp = 5;
    SetColumn(0, {C});
    SetColumn(1, {C});
    SetColumn(2, {C});
    PlayerGauge = 0;
    // The heal comes to 3 * 1800 * 2^40, about 5.9e15, so it has to be limited before it is turned
    // into a 32-bit value.
    ChainMultiplier = 1099511627776.0;  // 2^40, as after forty passes
    ResolveChain();
    EXPECT_EQ(PlayerHp, 999999);
}

TEST_F(Chain, CyanHealsByTheMultiplierAndNeverAboveTheMaximum) {
    struct Case {
        int32_t hpBefore, hpAfter;
    };
    // The reds clear first; the cyans then fall into a row and heal at the doubled multiplier.
    for (const Case& c : std::vector<Case>{{500, 560}, {990, 1000}}) {
        for (int8_t& cell : Board) cell = BlockEmpty;
        SetColumn(0, {R, R, R, C});
        SetColumn(1, {C});
        SetColumn(2, {C});
        PlayerHp = c.hpBefore;
        PlayerGauge = 100;
        // Three cyans at 10 and multiplier 2 heal 60, so 500 becomes 560, and 990 would become
        // 1050 but stops at 1000.
        ResolveChain();
        EXPECT_EQ(PlayerHp, c.hpAfter);
    }
}

TEST_F(Chain, Character7Gains150GaugePerCyan) {
    for (int32_t character : {7, 4}) {
        for (int8_t& cell : Board) cell = BlockEmpty;
        SetColumn(0, {C});
        SetColumn(1, {C});
        SetColumn(2, {C});
        PlayerCharacter = character;
        PlayerGauge = 0;
        ResolveChain();
        EXPECT_EQ(PlayerGauge, character == 7 ? 450 : 150);
    }
}

// A column that clears four times in a row: yellow, then red, then blue, then cyan.
void PlaceFourPassColumn() {
    for (int8_t& cell : Board) cell = BlockEmpty;
    // Each clear lets the next colour close up: without the yellows the reds meet, then the blues,
    // then the cyans. Four clearing passes and an empty one make a chain of 5.
    SetColumn(0, {C, B, R, Y, Y, Y, R, R, B, B, C, C});
}

TEST_F(Chain, Character10ExtendsAChainOfFourPasses) {
    struct Case {
        int32_t character;
        int32_t chainAtExchange;
        int32_t bestChain;
        int drops;
    };
    // Both characters play the same board. Only 10 gets a dropped row, and its best chain stays at
    // 0 where character 4 records 5.
    const std::vector<Case> cases = {{10, 5, 0, 1}, {4, 5, 5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        kittest::ClearTrace();
        PlaceFourPassColumn();
        IsStoryMode = 1;
        OpponentHp = 100000;
        BestChain = 0;
        PlayerCharacter = c.character;
        PlayerGauge = 100;
        // The dropped row: red, blue, red, blue, ... forms no run.
        kittest::QueueRandomResults({0, 1, 0, 1, 0, 1, 0, 1});
        ResolveChain();
        EXPECT_EQ(BestChain, c.bestChain);
        EXPECT_EQ(support::CountEvents("PickRandomNumber", {"4"}), 8u * c.drops);
        // The banner shows the four clearing passes for both characters, so the extension does not
        // suppress it.
        EXPECT_EQ(battletest::NumberAt(180, 120), "4");
        if (c.drops == 1) {
            for (int col = 0; col < BoardColumns; ++col) {
                EXPECT_EQ(battletest::CellAt(col, 15), col % 2 == 0 ? R : B);
            }
        }
        // 100 - 30 for yellow - 15 for red - 45 for blue + 150 for cyan = 160. Character 10 ends
        // on the same gauge, so the dropped row costs nothing.
        EXPECT_EQ(PlayerGauge, 160);
    }
}

TEST_F(Chain, Character10ChainIsCountedAtTheExchange) {
    PlaceFourPassColumn();
    PlayerCharacter = 10;
    PlayerGauge = 100;
    kittest::QueueRandomResults({0, 1, 0, 1, 0, 1, 0, 1});
    const VersusRecord record = ResolveAndTakeRecord();
    EXPECT_EQ(record.Chain, 5);
}

TEST_F(Chain, CellInLineFindsRunsInEveryDirection) {
    struct Case {
        const char* name;
        std::vector<Placed> blocks;
        int column, row, expected;
    };
    // The tested cell is at times the middle of a run and at times its end, so the search has to
    // look both ways from it. In the broken row the cell in column 5 has only one red neighbour,
    // which makes a run of two. The edge case starts in a corner, where a search must not leave
    // the board.
    const std::vector<Case> cases = {
        {"row", {{3, 15, R}, {4, 15, R}, {5, 15, R}}, 5, 15, 1},
        {"column", {{3, 15, C}, {3, 14, C}, {3, 13, C}}, 3, 14, 1},
        {"diagonal", {{0, 13, B}, {1, 14, B}, {2, 15, B}}, 0, 13, 1},
        {"anti-diagonal", {{5, 15, O}, {6, 14, O}, {7, 13, O}}, 7, 13, 1},
        {"two only", {{3, 15, R}, {4, 15, R}}, 3, 15, 0},
        {"broken by a colour", {{3, 15, R}, {4, 15, Y}, {5, 15, R}, {6, 15, R}}, 5, 15, 0},
        {"run of five at its end",
         {{0, 0, Y}, {1, 0, Y}, {2, 0, Y}, {3, 0, Y}, {4, 0, Y}},
         0,
         0,
         1},
        {"along the board's edge", {{7, 0, R}, {7, 1, R}, {7, 2, R}}, 7, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int8_t& cell : Board) cell = BlockEmpty;
        for (const Placed& p : c.blocks) SetCell(p.column, p.row, p.block);
        // CellInLine takes the row first, while SetCell takes the column first.
        EXPECT_EQ(CellInLine(c.row, c.column), c.expected);
    }
}

TEST_F(Chain, TheRowCurseDropsARowAfterTheResolution) {
    OpponentSpecialState = SpecialRowCurse;
    PlayerGauge = 0;
    // The alternating row forms no run, so it is still complete on the floor when the cells are
    // read.
    kittest::QueueRandomResults({0, 1, 0, 1, 0, 1, 0, 1});
    ResolveChain();
    EXPECT_EQ(OpponentSpecialState, 0);
    for (int col = 0; col < BoardColumns; ++col) {
        EXPECT_EQ(battletest::CellAt(col, 15), col % 2 == 0 ? R : B);
    }
}

TEST_F(Chain, TheBannerNumberMovesLeftFromTenPasses) {
    // 10 and 11 are the two sides of the step: 10 shows "9" at x 180, and 11 shows "10" at x 120,
    // further left for its second digit.
    for (int32_t chain : {3, 10, 11, 12}) {
        kittest::ClearTrace();
        ChainCount = chain;
        AttackTotal = 5;
        ShowChainBanner();
        const int x = chain > 10 ? 120 : 180;
        EXPECT_EQ(battletest::NumberAt(x, 120), std::to_string(chain - 1));
        // Of the chains tested here, 3 waits once, and those from 10 up wait a second 700 ms.
        const std::vector<int> waits =
            chain > 4 ? std::vector<int>{700, 700} : std::vector<int>{700};
        EXPECT_EQ(battletest::Waits(), waits);
    }
}

}  // namespace
