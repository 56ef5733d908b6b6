// The special moves of key S, the preset boards, and the pause-menu specials and time-outs that
// belong with them.
#include <map>
#include <memory>
#include <tuple>

#include "support/versus_test.h"

namespace {

using versustest::kBlock;
using versustest::kDamage;
using versustest::kJingle;
using versustest::kPageTurn;

// Drives the special moves through UpdateSpecialMoves, PlacePresetBoard, HandlePlayerInput,
// ExchangeDamage and UpdateBattleClocks, then checks the battle globals and the trace of picture,
// sound, music and wait calls they leave behind. The game state is a set of plain globals, so
// SetUp lays down one common battle and the loops write again what an earlier round may have
// changed. A test sets the globals first, then the held keys, queued random results or clock, and
// calls the game function last. Where a loop compares whole lists from the trace, it clears the
// trace at the start of each round, or the calls of the round before would be counted too.
class Specials : public versustest::KitTest {
  protected:
    void SetUp() override {
        // The base set-up has to run first; the values below are written over whatever state it
        // leaves.
        versustest::KitTest::SetUp();
        IsStoryMode = 1;
        PlayerCharacter = 4;
        OpponentCharacter = 3;
        PlayerMaxHp = 8000;
        PlayerHp = 3000;
        PlayerGaugeMax = 300;
        PlayerGauge = 100;
        // Both intervals are huge so that clock updates neither drop the piece nor fill the gauge,
        // and a change in PlayerGauge comes from the special under test. The stats tests also use
        // 1000000 to recognise an interval that a special left alone.
        FallInterval = 1000000;
        GaugeFillInterval = 1000000;
        OpponentMaxHp = 5000;
        OpponentHp = 5000;
        PieceColumn = 2;
        PieceRow = 9;
        // Cyan, blue, cyan differs from the red, yellow, orange piece that the preset mode deals,
        // so the deadline test can tell that its boards leave the colours of the piece alone.
        PieceColors[0] = BlockCyan;
        PieceColors[1] = BlockBlue;
        PieceColors[2] = BlockCyan;
    }
};

// Builds a trace line exactly as the recorder writes it, so it can be compared as text. The
// closing 1 is the third argument, the same for all the sounds expected here.
std::string Sound(int handle, int type) {
    return "PlaySoundHandle " + std::to_string(handle) + " " + std::to_string(type) + " 1";
}

// Each row is one call of UpdateSpecialMoves from a fully given state. Rows come in pairs around a
// limit where there is one, so a changed comparison (> for >=, say) fails exactly one of the two.
TEST_F(Specials, KeySTable) {
    // The rows fill these fields by position: the inputs up to held, then the expected values,
    // then the expected trace. A new field has to go into every row at the same place, since most
    // neighbours are integers and a shifted row would still compile.
    struct Case {
        const char* what;
        int32_t character, opponent, state;
        uint8_t uses;
        int32_t hp, gauge, gaugeMax, pending, drain, stage, clear;
        bool held;
        int32_t stateAfter;
        // The count of uses is separate from the state because it outlives it: character 1 with
        // state 0 and one use gets no second transformation, while character 100 goes through its
        // special without the count moving from 0.
        uint8_t usesAfter;
        int32_t hpAfter, gaugeAfter, pendingAfter, drainAfter;
        // Compared in full and in order, so an extra picture fails the row as much as a missing
        // one. Pictures drawn straight from a file with DrawImageFile are not in this list.
        std::vector<std::string> loads;
        std::vector<std::string> sounds;
    };
    const std::string jingleWait = Sound(kJingle, PlayWait);
    const std::string jingleBack = Sound(kJingle, PlayBackground);
    const std::vector<std::string> none;
    // Limits worth knowing before a change: 6 needs pending damage above HP, so 500 against 500
    // does nothing and 501 does. 8 works up to 1000 HP and halves with integer division, so 7
    // becomes 3. 9 takes 8 from the gauge without a floor, so 5 becomes -3. The drain of 5 is
    // assigned, so a third use leaves 999 and not 1998. 1 needs stage 109 or the clear level 2,
    // and once transformed a full gauge and the right opponent: 9 works, 8 does not.
    const std::vector<Case> cases = {
        {"5: first drain",
         5,
         3,
         0,
         0,
         3000,
         100,
         300,
         0,
         0,
         0,
         0,
         true,  //
         5,
         1,
         3000,
         100,
         0,
         999,
         {"pkfile\\dorbkime.jpg"},
         {jingleWait}},
        {"5: third drain is set, not added",
         5,
         3,
         5,
         2,
         3000,
         100,
         300,
         0,
         999,
         0,
         0,
         true,  //
         5,
         3,
         3000,
         100,
         0,
         999,
         {"pkfile\\dorbkime.jpg"},
         {jingleWait}},
        {"5: no fourth drain",
         5,
         3,
         0,
         3,
         3000,
         100,
         300,
         0,
         0,
         0,
         0,
         true,  //
         0,
         3,
         3000,
         100,
         0,
         0,
         none,
         none},
        {"5: S not held",
         5,
         3,
         0,
         0,
         3000,
         100,
         300,
         0,
         0,
         0,
         0,
         false,  //
         0,
         0,
         3000,
         100,
         0,
         0,
         none,
         none},
        {"6: pending equal to HP",
         6,
         3,
         0,
         0,
         500,
         100,
         300,
         500,
         0,
         0,
         0,
         true,  //
         0,
         0,
         500,
         100,
         500,
         0,
         none,
         none},
        {"6: one point more",
         6,
         3,
         0,
         0,
         500,
         100,
         300,
         501,
         0,
         0,
         0,
         true,  //
         6,
         1,
         500,
         999,
         501,
         0,
         {"pkfile\\zubekime.jpg", "pkfile\\zuberikime2.jpg"},
         {Sound(kDamage, PlayWait), Sound(kDamage, PlayWait), Sound(kDamage, PlayWait),
          Sound(kDamage, PlayWait), jingleWait}},
        {"6: once", 6, 3,   6,   1,   500, 999,  999, 501, 0, 0, 0, true,  //
         6,         1, 500, 999, 501, 0,   none, none},
        {"8: at 1000",
         8,
         3,
         0,
         0,
         1000,
         100,
         300,
         0,
         0,
         0,
         0,
         true,  //
         8,
         1,
         500,
         100,
         0,
         0,
         {"pkfile\\bolkakime.jpg"},
         {jingleWait}},
        {"8: at 1001",
         8,
         3,
         0,
         0,
         1001,
         100,
         300,
         0,
         0,
         0,
         0,
         true,  //
         0,
         0,
         1001,
         100,
         0,
         0,
         none,
         none},
        {"8: at 7",   8, 3, 0,   0, 7,    100,
         300,         0, 0, 0,   0, true,  //
         8,           1, 3, 100, 0, 0,    {"pkfile\\bolkakime.jpg"},
         {jingleWait}},
        {"9: gauge below 0",
         9,
         3,
         0,
         0,
         3000,
         5,
         300,
         0,
         0,
         0,
         0,
         true,  //
         9,
         1,
         3000,
         -3,
         0,
         0,
         none,
         {Sound(kPageTurn, PlayWait), Sound(kBlock, PlayWait)}},
        {"9: curse running",
         9,
         3,
         9,
         1,
         3000,
         5,
         300,
         0,
         0,
         0,
         0,
         true,  //
         9,
         1,
         3000,
         5,
         0,
         0,
         none,
         none},
        {"10 against 2",
         10,
         2,
         0,
         0,
         3000,
         100,
         300,
         0,
         0,
         0,
         0,
         true,  //
         10,
         1,
         3000,
         100,
         0,
         300,
         {"pkfile\\rafutakime.jpg", "pkfile\\rafutakime2.jpg"},
         {jingleWait}},
        {"10 against 3",
         10,
         3,
         0,
         0,
         3000,
         100,
         300,
         0,
         0,
         0,
         0,
         true,  //
         0,
         0,
         3000,
         100,
         0,
         0,
         none,
         none},
        {"1 at stage 108",
         1,
         3,
         0,
         0,
         900,
         100,
         300,
         0,
         0,
         108,
         0,
         true,  //
         0,
         0,
         900,
         100,
         0,
         0,
         none,
         none},
        {"1 at stage 109",
         1,
         3,
         0,
         0,
         900,
         100,
         300,
         0,
         0,
         109,
         0,
         true,  //
         1,
         1,
         7777,
         100,
         0,
         0,
         {"pkfile\\bakkasu.jpg", "pkfile\\bakkasu0.bmp", "pkfile\\bakkasu1.bmp",
          "pkfile\\bakkasu2.bmp"},
         none},
        {"1 with the true ending",
         1,
         3,
         0,
         0,
         900,
         100,
         300,
         0,
         0,
         0,
         2,
         true,  //
         1,
         1,
         7777,
         100,
         0,
         0,
         {"pkfile\\bakkasu.jpg", "pkfile\\bakkasu0.bmp", "pkfile\\bakkasu1.bmp",
          "pkfile\\bakkasu2.bmp"},
         none},
        {"1 once per battle",
         1,
         3,
         0,
         1,
         900,
         100,
         300,
         0,
         0,
         109,
         0,
         true,  //
         0,
         1,
         900,
         100,
         0,
         0,
         none,
         none},
        {"1 transformed, full gauge, against 9",
         1,
         9,
         1,
         1,
         7777,
         888,
         888,
         0,
         0,
         109,
         0,
         true,
         99,
         1,
         7777,
         888,
         0,
         0,
         {"pkfile\\vekukime.jpg"},
         {jingleBack}},
        {"1 transformed, gauge one short",
         1,
         9,
         1,
         1,
         7777,
         887,
         888,
         0,
         0,
         109,
         0,
         true,  //
         1,
         1,
         7777,
         887,
         0,
         0,
         none,
         none},
        {"1 transformed against 8",
         1,
         8,
         1,
         1,
         7777,
         888,
         888,
         0,
         0,
         109,
         0,
         true,  //
         1,
         1,
         7777,
         888,
         0,
         0,
         none,
         none},
        {"100 with a full gauge",
         100,
         3,
         0,
         0,
         900,
         200,
         200,
         300,
         0,
         0,
         0,
         true,  //
         100,
         0,
         900,
         0,
         0,
         0,
         {"pkfile\\kesikime.jpg"},
         {jingleBack}},
        {"100 one short",
         100,
         3,
         0,
         0,
         900,
         199,
         200,
         300,
         0,
         0,
         0,
         true,  //
         0,
         0,
         900,
         199,
         300,
         0,
         none,
         none},
        {"4 has none",
         4,
         3,
         0,
         0,
         900,
         300,
         300,
         999,
         0,
         0,
         2,
         true,  //
         0,
         0,
         900,
         300,
         999,
         0,
         none,
         none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The picture and sound lists below are read from the whole trace, so the calls of the
        // previous row must go first.
        kittest::ClearTrace();
        // Zero means no key is down, which is how the row without S shows that the state alone
        // does not start a drain.
        kittest::HoldKeys(c.held ? InputS : 0);
        PlayerCharacter = c.character;
        OpponentCharacter = c.opponent;
        // State, uses, HP, gauge and drain are both input and output of the call, so all of them
        // are written again for each row; otherwise a row would start from the result of the one
        // before.
        SpecialState = c.state;
        SpecialUses = c.uses;
        PlayerHp = c.hp;
        PlayerGauge = c.gauge;
        PlayerGaugeMax = c.gaugeMax;
        PendingDamage = c.pending;
        GaugeDrainOut = c.drain;
        StoryStage = c.stage;
        ClearLevel = c.clear;
        UpdateSpecialMoves();
        EXPECT_EQ(SpecialState, c.stateAfter);
        EXPECT_EQ(SpecialUses, c.usesAfter);
        EXPECT_EQ(PlayerHp, c.hpAfter);
        EXPECT_EQ(PlayerGauge, c.gaugeAfter);
        EXPECT_EQ(PendingDamage, c.pendingAfter);
        EXPECT_EQ(GaugeDrainOut, c.drainAfter);
        EXPECT_EQ(support::LoadedPictures(), c.loads);
        EXPECT_EQ(support::LinesOf({"PlaySoundHandle"}), c.sounds);
        // Every cut-in slides from the right to its rest at (0, 0), where it holds 500 ms.
        for (const auto& file : c.loads) {
            // Only the .jpg files are full cut-ins that slide and hold. The three .bmp files
            // loaded with the transformation are skipped, as no hold is expected for them.
            if (file.find(".jpg") == std::string::npos) continue;
            // This asks for at least one hold in the row's trace. The exact sequence of holds is
            // checked for 6 in MaxRatesShowsItsPanelFrames and for 8 in HalfHpSlidesInThenDown.
            EXPECT_GE(support::CountEvents("WaitMilliseconds", {"500"}), 1u);
        }
    }
}

// Covers the stats that KeySTable leaves out. The stats start from values the specials do not
// write, so a stat that comes out at its starting value was left alone.
TEST_F(Specials, StatsThatTheSpecialsWrite) {
    struct Case {
        int32_t character, hp, pending, stage;
        // red, blue, yellow, orange, heal, fall, max HP, gauge max, gauge fill
        std::vector<int32_t> stats;
    };
    // 1 replaces all nine stats. 6 keeps the maximum HP at 8000, and 8 keeps both that and the
    // fall interval of 1000000. The HP, pending damage and stage of each row are chosen just to
    // meet the condition of its special, such as 501 pending against 500 HP.
    const std::vector<Case> cases = {
        {1, 900, 0, 109, {22, 66, 33, 111, 11, 666, 7777, 888, 22}},
        {6, 500, 501, 0, {99, 99, 99, 99, 99, 900, 8000, 999, 20}},
        {8, 900, 0, 0, {12, 52, 28, 60, 48, 1000000, 8000, 960, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.character);
        kittest::HoldKeys(InputS);
        // State and uses go back to 0 so that each character is at its first use; a used-up
        // special would write nothing.
        SpecialState = 0;
        SpecialUses = 0;
        PlayerCharacter = c.character;
        PlayerHp = c.hp;
        PendingDamage = c.pending;
        StoryStage = c.stage;
        // Starting from 1 shows that the specials assign fixed values: red ends at 22, 99 or 12
        // whatever it was before.
        RedBlockDamage = BlueBlockDamage = YellowBlockDamage = OrangeBlockDamage = 1;
        CyanBlockHeal = 1;
        FallInterval = 1000000;
        PlayerMaxHp = 8000;
        PlayerGaugeMax = 300;
        GaugeFillInterval = 1000000;
        UpdateSpecialMoves();
        const std::vector<int32_t> stats = {RedBlockDamage,    BlueBlockDamage, YellowBlockDamage,
                                            OrangeBlockDamage, CyanBlockHeal,   FallInterval,
                                            PlayerMaxHp,       PlayerGaugeMax,  GaugeFillInterval};
        EXPECT_EQ(stats, c.stats);
    }
}

// Holding S is enough to use the drain again on the next frame, as no new key press is needed. The
// uses run out after three frames, yet the opponent loses 999 once because the pending drain is
// overwritten.
TEST_F(Specials, DrainHeldOverFramesSpendsAllThreeUsesAndDrainsOnce) {
    kittest::HoldKeys(InputS);
    PlayerCharacter = 5;
    // Five frames are two more than the three uses, so the last two show that the count stops at 3
    // and no further cut-in is loaded.
    for (int frame = 0; frame < 5; ++frame) UpdateSpecialMoves();
    EXPECT_EQ(SpecialUses, 3);
    EXPECT_EQ(GaugeDrainOut, 999);
    EXPECT_EQ(support::CountEvents("LoadImageToGraph", {"pkfile\\dorbkime.jpg"}), 3u);
    // The next exchange sends the one drain and ends the state.
    IsStoryMode = 0;
    // Together with leaving story mode, a network handle makes ExchangeDamage send a record that
    // the test can read back.
    NetHandle = 77;
    ExchangeDamage();
    const auto records = versustest::SentRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].GaugeDrain, 999);
    // The record must be filled before the state and the drain are cleared. Cleared first, it
    // would tell the opponent of no special and a drain of 0.
    EXPECT_EQ(records[0].Special, SpecialGaugeDrain);
    EXPECT_EQ(SpecialState, SpecialNone);
    EXPECT_EQ(GaugeDrainOut, 0);
}

// Checks the picture sequence of 6 call by call, since the order of drawing decides which panel
// lies on top.
TEST_F(Specials, MaxRatesShowsItsPanelFrames) {
    kittest::HoldKeys(InputS);
    PlayerCharacter = 6;
    PlayerHp = 100;
    // One point above HP, the smallest pending damage that starts this special.
    PendingDamage = 101;
    UpdateSpecialMoves();
    const std::string base = "DrawImageFile 0 0 pkfile\\zuberikime2.jpg 0";
    const std::string p3a = "DrawImageFile 120 100 pkfile\\zuberikime3.bmp 1";
    const std::string p4a = "DrawImageFile 350 100 pkfile\\zuberikime4.bmp 1";
    const std::string p5a = "DrawImageFile 120 300 pkfile\\zuberikime5.bmp 1";
    const std::string p6 = "DrawImageFile 350 300 pkfile\\zuberikime6.bmp 1";
    // Every frame begins again with the full-screen base and redraws the panels so far, giving 2,
    // 3, 4, 5 and then 6 calls, 20 in all. The last frame adds picture 7 and swaps two panels:
    // picture 4 moves to (120, 300) and picture 5 to (350, 100).
    const std::vector<std::string> expected = {base,
                                               p3a,
                                               base,
                                               p3a,
                                               p4a,
                                               base,
                                               p3a,
                                               p4a,
                                               p5a,
                                               base,
                                               p3a,
                                               p4a,
                                               p5a,
                                               p6,
                                               base,
                                               "DrawImageFile 50 80 pkfile\\zuberikime7.bmp 1",
                                               p3a,
                                               "DrawImageFile 120 300 pkfile\\zuberikime4.bmp 1",
                                               "DrawImageFile 350 100 pkfile\\zuberikime5.bmp 1",
                                               p6};
    EXPECT_EQ(support::LinesOf({"DrawImageFile"}), expected);
    // Two slides, then five frames of 300 ms each.
    std::vector<int> waits;
    for (const auto& e : support::EventsOf("WaitMilliseconds")) {
        // The 16 ms waits are the pacing between steps of an animation. Leaving them out keeps the
        // holds, which are the part with a fixed order and number.
        if (e.args[0] != "16") waits.push_back(std::stoi(e.args[0]));
    }
    EXPECT_EQ(waits, (std::vector<int>{500, 500, 300, 300, 300, 300, 300}));
}

TEST_F(Specials, HalfHpSlidesInThenDown) {
    kittest::HoldKeys(InputS);
    PlayerCharacter = 8;
    PlayerHp = 1000;
    UpdateSpecialMoves();
    std::vector<std::string> rests;
    for (const auto& e : support::EventsOf("BlitGraph")) {
        // Other pictures may be blitted in the same trace, so blits are picked by the handle of
        // the cut-in. The first two arguments are its x and y.
        if (e.args[2] == std::to_string(CutInPicture)) rests.push_back(e.args[0] + "," + e.args[1]);
    }
    // An assertion, not an expectation, because the lines below index into the list. The slide in
    // takes 65 blits, so index 64 is its last and must lie at (0, 0); the 49 after it carry the
    // picture down to y = 480.
    ASSERT_EQ(rests.size(), 65u + 49u);
    EXPECT_EQ(rests[64], "0,0");
    EXPECT_EQ(rests.back(), "0,480");
    std::vector<int> waits;
    for (const auto& e : support::EventsOf("WaitMilliseconds")) {
        if (e.args[0] != "16") waits.push_back(std::stoi(e.args[0]));
    }
    // The picture holds 500 ms at rest before it leaves, and 300 ms once it is gone.
    EXPECT_EQ(waits, (std::vector<int>{500, 300}));
}

TEST_F(Specials, RowCurseDiscardsTheBottomRowAndComesBackAfter25Seconds) {
    kittest::HoldKeys(InputS);
    PlayerCharacter = 9;
    PlayerGauge = 20;
    // Column 0: red on the floor, blue above; column 3: yellow alone on the floor.
    Board[0 * 16 + 15] = BlockRed;
    Board[0 * 16 + 14] = BlockBlue;
    Board[3 * 16 + 15] = BlockYellow;
    UpdateSpecialMoves();
    // Discarding the bottom row lowers each column by one: the blue block takes the place of the
    // red one, its old cell empties, and column 3 has nothing left to fall.
    EXPECT_EQ(Board[0 * 16 + 15], BlockBlue);
    EXPECT_EQ(Board[0 * 16 + 14], BlockEmpty);
    EXPECT_EQ(Board[3 * 16 + 15], BlockEmpty);
    // The curse costs 8, so 20 becomes 12.
    EXPECT_EQ(PlayerGauge, 12);
    EXPECT_EQ(SpecialTimer, 0);

    struct Step {
        uint64_t advance;
        bool cursesAgain;
    };
    // UpdateBattleClocks adds the time since LastFrameTime, so this sets the zero point for the
    // first step.
    LastFrameTime = GetMillisecondCount(0);
    // The steps add up: 24990 ms stays short of 25000 even with the few milliseconds the clock
    // gains by itself, and 20 more pass it. S is held throughout, so it is the elapsed time and
    // not the key that brings the second curse.
    for (const Step& step : {Step{24990, false}, Step{20, true}}) {
        kittest::Advance(step.advance);
        UpdateBattleClocks();
        // Read after the clocks have run, so that the difference is the cost of the curse alone.
        const int32_t before = PlayerGauge;
        UpdateSpecialMoves();
        EXPECT_EQ(PlayerGauge, step.cursesAgain ? before - 8 : before);
        EXPECT_EQ(SpecialState, SpecialRowCurse);
    }
}

// The three boards, written as their rows and columns.
struct Cell {
    // The column comes before the row, as in the index into Board. Row 15 is the floor.
    int column, row;
    int8_t block;
};
// Indexed by the random result that picks the board. Cells that are not listed must be empty, so
// the lists hold the blocks alone.
const std::vector<Cell> kBoards[3] = {
    {{2, 14, BlockYellow},
     {4, 14, BlockOrange},
     {0, 15, BlockYellow},
     {1, 15, BlockYellow},
     {2, 15, BlockOrange},
     {3, 15, BlockOrange},
     {4, 15, BlockYellow},
     {5, 15, BlockYellow}},
    {{0, 12, BlockOrange},
     {0, 13, BlockYellow},
     {0, 14, BlockOrange},
     {1, 14, BlockYellow},
     {2, 14, BlockYellow},
     {3, 14, BlockOrange},
     {0, 15, BlockOrange},
     {1, 15, BlockYellow},
     {2, 15, BlockOrange},
     {3, 15, BlockYellow}},
    {{0, 11, BlockOrange},
     {1, 11, BlockOrange},
     {2, 11, BlockYellow},
     {0, 12, BlockOrange},
     {1, 12, BlockOrange},
     {2, 12, BlockYellow},
     {0, 13, BlockYellow},
     {1, 13, BlockYellow},
     {2, 13, BlockRed},
     {0, 14, BlockOrange},
     {1, 14, BlockOrange},
     {2, 14, BlockYellow},
     {0, 15, BlockOrange},
     {1, 15, BlockOrange},
     {2, 15, BlockYellow},
     {4, 15, BlockRed}},
};

// Compares all 128 cells and not just the listed ones, so that a block left over from the earlier
// board is found as well.
void ExpectBoard(int r) {
    std::map<std::pair<int, int>, int8_t> expected;
    for (const Cell& cell : kBoards[r]) expected[{cell.column, cell.row}] = cell.block;
    for (int c = 0; c < 8; ++c) {
        for (int row = 0; row < 16; ++row) {
            auto it = expected.find({c, row});
            EXPECT_EQ(Board[c * 16 + row], it == expected.end() ? BlockEmpty : it->second)
                << "board " << r << " column " << c << " row " << row;
        }
    }
}

// Runs the start of the mode once per board, with the random result choosing which one is laid.
TEST_F(Specials, PresetModeStartsAfterALandingAndLaysEachBoard) {
    const char* pictures[3] = {"pkfile\\okutakime3.JPG", "pkfile\\okutakime4.JPG",
                               "pkfile\\okutakime5.JPG"};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        kittest::ClearTrace();
        // Filling the board with cyan, a colour that none of the three boards uses, shows that
        // laying one clears the old contents.
        for (int8_t& cell : Board) cell = BlockCyan;
        // Outside story mode and with a network handle, the exchange made as the mode starts
        // leaves a record to inspect.
        IsStoryMode = 0;
        NetHandle = 77;
        PlayerCharacter = 3;
        SpecialState = SpecialNone;
        SpecialUses = 0;
        SpecialTimer = 12345;
        PresetBoardNumber = 0;
        PieceColumn = 6;
        PieceRow = 9;
        PieceColors[0] = PieceColors[1] = PieceColors[2] = BlockCyan;
        // The result has to be queued before the call, which draws it to choose the board. The
        // board number kept afterwards is one higher: result 0 gives 1.
        kittest::QueueRandomResults({r});
        PlacePresetBoard();
        ExpectBoard(r);
        EXPECT_EQ(SpecialState, SpecialPresetMode);
        EXPECT_EQ(SpecialUses, 1);
        EXPECT_LT(SpecialTimer, 100);  // restarted at the start of the mode
        EXPECT_EQ(PlayerGauge, 999);
        EXPECT_EQ(PresetBoardNumber, r + 1);
        EXPECT_EQ(PieceColumn, 4);
        EXPECT_EQ(PieceRow, 2);
        EXPECT_EQ((std::vector<int>{PieceColors[0], PieceColors[1], PieceColors[2]}),
                  (std::vector<int>{BlockRed, BlockYellow, BlockOrange}));
        // Only the cut-in goes through the loader. The picture that belongs to the board is drawn
        // from its file and appears in the DrawImageFile check below.
        EXPECT_EQ(support::LoadedPictures(), (std::vector<std::string>{"pkfile\\okutakime.jpg"}));
        EXPECT_EQ(support::LinesOf({"StartMusicFile", "ChangeMusicVolume"}),
                  (std::vector<std::string>{"StartMusicFile pkfile\\kssbgm.mp3 1",
                                            "ChangeMusicVolume 200"}));
        EXPECT_EQ(
            support::LinesOf({"DrawImageFile"}),
            (std::vector<std::string>{std::string("DrawImageFile 0 0 ") + pictures[r] + " 0"}));
        EXPECT_EQ(support::LinesOf({"PlaySoundHandle"}),
                  (std::vector<std::string>{Sound(kJingle, PlayWait), Sound(kJingle, PlayWait)}));
        // The exchange at the start still sends the state before the mode.
        const auto records = versustest::SentRecords();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].Special, SpecialNone);
        // The last wait of the whole start must be the 100 ms one, after the longer cut-in has
        // finished.
        EXPECT_EQ(support::EventsOf("WaitMilliseconds").back().args[0], "100");
    }
}

// A landing during the mode lays a new board and refills the gauge from 12 to 999, but must not
// repeat the cut-in or the music. Above all it must not restart the timer, or landings would keep
// the mode from reaching its time-out.
TEST_F(Specials, RunningPresetModeIsNotStartedAgain) {
    PlayerCharacter = 3;
    SpecialState = SpecialPresetMode;
    SpecialUses = 1;
    SpecialTimer = 20000;
    PresetBoardNumber = 2;
    PlayerGauge = 12;
    kittest::QueueRandomResults({1});
    PlacePresetBoard();
    ExpectBoard(1);
    EXPECT_TRUE(support::LoadedPictures().empty());
    EXPECT_EQ(support::CountEvents("StartMusicFile"), 0u);
    EXPECT_GE(SpecialTimer, 20000);
    EXPECT_EQ(PlayerGauge, 999);
    EXPECT_EQ(PresetBoardNumber, 2);
}

// Uses the same three boards as the preset mode, but under key S and with fewer effects: the
// gauge, the piece colours and PresetBoardNumber stay as they are, and each board has its own set
// of pictures.
TEST_F(Specials, DeadlineLaysABoardOnEveryFrameWithSHeld) {
    const char* pictures[3] = {"pkfile\\mirukime2.JPG", "pkfile\\mirukime3.JPG",
                               "pkfile\\mirukime4.JPG"};
    kittest::HoldKeys(InputS);
    PlayerCharacter = 11;
    SpecialState = SpecialDeadline;
    PlayerGauge = 300;
    // All three results are queued at once, and each call takes the next. The mixed order rules
    // out a board picked by simply counting up.
    kittest::QueueRandomResults({2, 0, 1});
    for (int r : {2, 0, 1}) {
        SCOPED_TRACE(r);
        kittest::ClearTrace();
        // The piece is moved away before each call, so finding it at column 4, row 2 means that
        // this call put it back.
        PieceColumn = 7;
        PieceRow = 11;
        UpdateSpecialMoves();
        ExpectBoard(r);
        EXPECT_EQ(PieceColumn, 4);
        EXPECT_EQ(PieceRow, 2);
        EXPECT_EQ(SpecialState, SpecialDeadline);
        EXPECT_EQ(PlayerGauge, 300);
        EXPECT_EQ(PresetBoardNumber, 0);
        EXPECT_EQ((std::vector<int>{PieceColors[0], PieceColors[1], PieceColors[2]}),
                  (std::vector<int>{BlockCyan, BlockBlue, BlockCyan}));
        EXPECT_TRUE(support::LoadedPictures().empty());
        EXPECT_EQ(
            support::LinesOf({"DrawImageFile"}),
            (std::vector<std::string>{std::string("DrawImageFile 0 0 ") + pictures[r] + " 0"}));
        EXPECT_EQ(support::LinesOf({"PlaySoundHandle"}),
                  (std::vector<std::string>{Sound(kJingle, PlayWait)}));
    }
}

// ---- The pause-menu specials and the time-outs that end the timed specials ----

// Escape opens the menu at the first poll; the menu's passes then read `menuKeys` in turn.
void ScriptPause(std::vector<int> menuKeys) {
    // The counter is shared through a pointer because the lambda outlives this function and cannot
    // change its own captured copies.
    auto polls = std::make_shared<size_t>(0);
    kittest::SetInputScript([menuKeys, polls](const kittest::InputQuery& q) {
        // Polls made while the game waits for a key get no key and are not counted, so they do not
        // use up the menu keys.
        if (q.inKeyWait) return 0;
        const size_t poll = ++*polls;
        if (poll == 1) return InputEscape;
        // Poll 2 reads the first menu key, hence the offset; poll 1 has returned already, so the
        // subtraction cannot wrap. After the list, Z is sent each time: {InputS} gives Escape, S,
        // Z, Z and so on.
        return poll - 2 < menuKeys.size() ? menuKeys[poll - 2] : InputZ;
    });
}

// These specials are reached by S inside the pause menu, so the whole path through
// HandlePlayerInput is run.
TEST_F(Specials, PauseMenuSpecials) {
    struct Case {
        const char* what;
        int32_t character, gauge;
        int32_t stateAfter;
        int32_t hpAfter, maxHpAfter, fillAfter;
        std::vector<std::string> loads;
        std::vector<std::string> music;
    };
    // 11 needs a gauge of 300, and 299 changes nothing. 7 sets both HP and maximum HP to 5000,
    // which raises the one from 3000 and lowers the other from 8000. 10 changes the gauge fill
    // interval alone. Neither 7 nor 10 sets SpecialState.
    const std::vector<Case> cases = {
        {"11 at 299", 11, 299, 0, 3000, 8000, 1000000, {}, {}},
        {"11 at 300",
         11,
         300,
         SpecialDeadline,
         3000,
         8000,
         1000000,
         {"pkfile\\mirukime.jpg"},
         {"StartMusicFile pkfile\\gekitei.mid 1", "ChangeMusicVolume 200"}},
        {"7", 7, 100, 0, 5000, 5000, 1000000, {"pkfile\\tarukime.jpg"}, {}},
        {"10",
         10,
         100,
         0,
         3000,
         8000,
         20,
         {},
         {"StartMusicFile pkfile\\borare.mp3 3", "ChangeMusicVolume 200"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kittest::ClearTrace();
        PlayerCharacter = c.character;
        PlayerGauge = c.gauge;
        // 7 writes HP and maximum HP, and 10 the fill interval, so all three are restored before
        // each row.
        PlayerHp = 3000;
        PlayerMaxHp = 8000;
        GaugeFillInterval = 1000000;
        SpecialState = SpecialNone;
        SpecialUses = 0;
        MusicToggle = 0;
        // Cleared so that keys from the row before do not count as the previous input when Escape
        // arrives.
        PreviousInput = 0;
        // The script starts its poll count afresh, so it is set again for every row and before the
        // call that reads it.
        ScriptPause({InputS});
        HandlePlayerInput();
        EXPECT_EQ(SpecialState, c.stateAfter);
        EXPECT_EQ(PlayerHp, c.hpAfter);
        EXPECT_EQ(PlayerMaxHp, c.maxHpAfter);
        EXPECT_EQ(GaugeFillInterval, c.fillAfter);
        EXPECT_EQ(support::LoadedPictures(), c.loads);
        EXPECT_EQ(support::LinesOf({"StartMusicFile", "ChangeMusicVolume"}), c.music);
    }
}

// Each limit is tested through the clock update alone, without a key.
TEST_F(Specials, TimeOutsOfTheTimedSpecials) {
    struct Case {
        const char* what;
        int32_t character, state;
        uint8_t uses;
        int32_t timer;
        int32_t stateAfter;
        uint8_t usesAfter;
        int32_t hpAfter;
        int32_t gaugeAfter;
    };
    // The clock gains a millisecond or two at the update itself.
    const std::vector<Case> cases = {
        {"preset mode before 40 s", 3, SpecialPresetMode, 1, 39990, 3, 1, 3000, 100},
        {"preset mode after 40 s", 3, SpecialPresetMode, 1, 40000, 0, 0, 3000, 0},
        {"deadline before 70 s", 11, SpecialDeadline, 0, 69990, 11, 0, 3000, 100},
        {"deadline after 70 s", 11, SpecialDeadline, 0, 70000, 11, 0, 0, 100},
        {"transformation before 30 s", 1, SpecialTransformed, 1, 29990, 1, 1, 3000, 100},
        {"transformation after 30 s", 1, SpecialTransformed, 1, 30000, 0, 1, 3000, 100},
        {"knockout ends with the transformation", 1, SpecialKnockout, 1, 30000, 0, 1, 3000, 100},
        {"7 after 100 s", 7, SpecialNone, 1, 100000, 0, 1, 0, 100},
        {"0 before five minutes", 0, SpecialNone, 0, 299990, 0, 0, 3000, 100},
        {"0 after five minutes", 0, SpecialNone, 0, 300000, SpecialTimeUp, 0, -9999, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerCharacter = c.character;
        SpecialState = c.state;
        SpecialUses = c.uses;
        SpecialTimer = c.timer;
        PlayerHp = 3000;
        PlayerGauge = 100;
        PlayerGaugeMax = 300;
        // With the last frame set to now, the update adds next to nothing to SpecialTimer, so
        // 39990 stays below 40000 and the timer value of the row decides the result.
        LastFrameTime = GetMillisecondCount(0);
        UpdateBattleClocks();
        EXPECT_EQ(SpecialState, c.stateAfter);
        EXPECT_EQ(SpecialUses, c.usesAfter);
        EXPECT_EQ(PlayerHp, c.hpAfter);
        EXPECT_EQ(PlayerGauge, c.gaugeAfter);
    }
}

}  // namespace
