// The board and the piece, the battle start, the keys of a frame with the pause menu and its
// specials, and the clocks with their time-outs.
#include <memory>

#include "support/battle_test.h"

namespace {

using battletest::CellAt;
using battletest::SetColumn;

// Short names for the colours in the tables below. Wherever three colours stand in a row they run
// from the bottom cell upwards, as PieceColors does: index 0 is the cell at PieceRow, index 2 the
// cell two rows higher.
constexpr int R = BlockRed, B = BlockBlue, Y = BlockYellow, O = BlockOrange;

// The base state of the frame tests: a story battle with both intervals at 100000 ms, so that
// neither a fall step nor a gauge step happens unless a test lowers the interval or calls the step
// itself. The piece stands at column 4 with its bottom cell in row 2, so its top cell is in row 0.
// Row 15 is the floor.
class Frame : public battletest::BattleTest {
  protected:
    void SetUp() override {
        battletest::BattleTest::SetUp();
        IsStoryMode = 1;
        PlayerCharacter = 4;
        OpponentCharacter = 2;
        PlayerMaxHp = 120;
        PlayerHp = 120;
        PlayerGaugeMax = 300;
        PlayerGauge = 100;
        FallInterval = 100000;
        GaugeFillInterval = 100000;
        OpponentHp = 100000;
        OpponentMaxHp = 100000;
        PieceColumn = 4;
        PieceRow = 2;
        PieceColors[0] = R;
        PieceColors[1] = B;
        PieceColors[2] = Y;
    }

    // One clock update that sees exactly `ms` elapsed (each read of the counter moves it 1 ms).
    static void RunClocks(uint32_t ms) {
        const int32_t now = GetMillisecondCount(0);
        // With now at 20 and ms at 1000 this stores -979; the update then reads 21 and finds a
        // difference of 1000. The sum is done unsigned, so going below zero wraps instead of
        // overflowing a signed value.
        LastFrameTime = static_cast<int32_t>(static_cast<uint32_t>(now) + 1 - ms);
        UpdateBattleClocks();
    }

    // Each poll of the pad takes the next mask, and once the list is used up no key is down. The
    // length of the list therefore decides how many passes a menu sees before it reads nothing but
    // idle input.
    static void ScriptPolls(std::vector<int> masks) { support::ScriptPollsThenNothing(masks); }
};

// The step lands the piece when the cell under its bottom block is the floor or is taken, and
// otherwise moves it down one row. From row 14 it moves to row 15 on an empty column but lands
// with a block at row 15; from row 13 that same block still leaves room for one step.
TEST_F(Frame, TheFallStepLandsOnTheFloorOrOnABlock) {
    struct Case {
        int32_t row;
        bool blockBelow;
        bool lands;
    };
    for (const Case& c : std::vector<Case>{
             {15, false, true}, {14, false, false}, {14, true, true}, {13, true, false}}) {
        SCOPED_TRACE(c.row);
        // The cases share one fixture, so the blocks that an earlier landing left on the board
        // have to go first.
        for (int8_t& cell : Board) cell = BlockEmpty;
        if (c.blockBelow) battletest::SetCell(2, 15, O);
        PieceColumn = 2;
        PieceRow = c.row;
        PieceColors[0] = R;
        PieceColors[1] = B;
        PieceColors[2] = Y;
        // The chance drawn after the resolution, then the next piece's colours.
        kittest::QueueRandomResults({50, 0, 1, 2});
        PieceFallStep();
        // A landing copies the three colours into the board from PieceRow upwards, then puts the
        // next piece at column 4, row 2. Its colours are the random results plus one: 0, 1, 2
        // become 1, 2, 3.
        if (c.lands) {
            EXPECT_EQ(CellAt(2, c.row), R);
            EXPECT_EQ(CellAt(2, c.row - 1), B);
            EXPECT_EQ(CellAt(2, c.row - 2), Y);
            EXPECT_EQ(PieceColumn, 4);
            EXPECT_EQ(PieceRow, 2);
            EXPECT_EQ(PieceColors[0], 1);
            EXPECT_EQ(PieceColors[1], 2);
            EXPECT_EQ(PieceColors[2], 3);
        } else {
            // Without a landing the board stays untouched: the falling piece lives only in
            // PieceColumn, PieceRow and PieceColors.
            EXPECT_EQ(PieceRow, c.row + 1);
            EXPECT_EQ(CellAt(2, c.row), BlockEmpty);
        }
    }
}

TEST_F(Frame, ALandingEndsWithTheFrameAndSevenHundredMs) {
    PieceColumn = 0;
    PieceRow = 15;
    // A value other than zero, so that the check below proves that LandPiece itself clears the
    // timer.
    FallTimer = 55;
    LandPiece();
    EXPECT_EQ(FallTimer, 0);
    // The empty pass of the resolution, then the landing's own wait.
    EXPECT_EQ(battletest::Waits(), (std::vector<int>{200, 300, 700}));
}

// The loss is a fifth of the maximum, 120 / 5 = 24, and it is taken a single time for the landing.
// The six lowest rows then leave the whole board, which opens the top rows again for the next
// piece.
TEST_F(Frame, ATopOutCostsAFifthOnce) {
    // Column 4 full up to row 3 without a run; the piece lands on it and fills rows 0 to 2.
    const int cycle[4] = {R, B, Y, O};
    // The colour follows from the row number modulo 4, so vertical neighbours always differ and no
    // run can clear blocks before the top-out. The piece continues the pattern in rows 2, 1 and 0.
    for (int row = 15; row >= 3; --row) battletest::SetCell(4, row, cycle[row % 4]);
    PieceRow = 2;
    PieceColors[0] = cycle[2];
    PieceColors[1] = cycle[1];
    PieceColors[2] = cycle[0];
    battletest::SetColumn(0, {O, Y});
    PlayerGauge = 0;
    LandPiece();
    EXPECT_EQ(PlayerHp, 120 - 24);
    // Rows 10 to 15 went; the ten blocks left in column 4 fell to the floor in their order.
    for (int row = 0; row < 6; ++row) EXPECT_EQ(CellAt(4, row), BlockEmpty) << row;
    // Every remaining block moved down by six rows, so the colour now at a row is the one that was
    // six rows higher. Row 15 holds what was in row 9: cycle[9 % 4], which is B.
    for (int row = 6; row < 16; ++row) EXPECT_EQ(CellAt(4, row), cycle[(row - 6) % 4]) << row;
    // Column 0 had blocks only in rows 14 and 15, both among the rows that went, so it ends up
    // empty.
    EXPECT_EQ(CellAt(0, 15), BlockEmpty);
}

// The loss is 2 percent of the maximum, rounded down: 7777 gives 155, 50 gives 1 and 49 gives 0.
// It does not depend on the present HP and is not held at zero, so 40 HP with a maximum of 7777
// goes to -115 and then to -270. The second call with the key still down costs the same again, so
// no new key press is needed.
TEST_F(Frame, HoldingACostsTwoPercentEveryFrame) {
    struct Case {
        int32_t maxHp, loss;
    };
    for (const Case& c : std::vector<Case>{{120, 2}, {7777, 155}, {49, 0}, {50, 1}}) {
        SCOPED_TRACE(c.maxHp);
        for (int8_t& cell : Board) cell = BlockEmpty;
        PlayerMaxHp = c.maxHp;
        PlayerHp = 40;
        kittest::HoldKeys(InputA);
        DiscardBottomRow();
        EXPECT_EQ(PlayerHp, 40 - c.loss);
        DiscardBottomRow();
        EXPECT_EQ(PlayerHp, 40 - 2 * c.loss);
    }
}

// Every column moves down one row on its own, so B and Y drop by one in column 0 while the single
// block of column 3 disappears. Other keys held along with A do not prevent it. Without A the
// second call changes neither the board nor the HP, which stays at 120 - 2 = 118.
TEST_F(Frame, DiscardingThrowsTheBottomRowAway) {
    SetColumn(0, {R, B, Y});
    SetColumn(3, {O});
    kittest::HoldKeys(InputA | InputLeft);
    DiscardBottomRow();
    EXPECT_EQ(CellAt(0, 15), B);
    EXPECT_EQ(CellAt(0, 14), Y);
    EXPECT_EQ(CellAt(0, 13), BlockEmpty);
    EXPECT_EQ(CellAt(3, 15), BlockEmpty);
    kittest::HoldKeys(InputLeft);
    DiscardBottomRow();
    EXPECT_EQ(CellAt(0, 15), B);
    EXPECT_EQ(PlayerHp, 118);
}

TEST_F(Frame, DropRandomRowReplacesTheTopCells) {
    battletest::SetCell(2, 0, O);  // replaced, not pushed down
    SetColumn(5, {Y});
    // One result per column from left to right, each turned into a colour by adding one.
    kittest::QueueRandomResults({0, 1, 2, 3, 4, 0, 1, 2});
    DropRandomRow();
    const int expected[8] = {1, 2, 3, 4, 5, 1, 2, 3};
    // The new block falls to the lowest free cell of its column: row 15 in the empty ones, row 14
    // in column 5, where Y already lies on the floor.
    for (int c = 0; c < 8; ++c) {
        EXPECT_EQ(CellAt(c, c == 5 ? 14 : 15), expected[c]) << c;
    }
    EXPECT_EQ(CellAt(5, 15), Y);
    int blocks = 0;
    for (int8_t cell : Board) blocks += cell != BlockEmpty;
    // Eight new blocks plus the Y of column 5. If the O at the top of column 2 had been kept,
    // there would be ten.
    EXPECT_EQ(blocks, 9);
    EXPECT_EQ(battletest::Waits(), (std::vector<int>{300, 300}));
}

// Any preset number above zero fixes the three colours whatever the random queue holds. With
// number 0 the queued 4, 3, 1 decide and give the colours 5, 4, 2.
TEST_F(Frame, APresetBoardDealsRedYellowOrange) {
    for (int32_t preset : {0, 1, 2, 3}) {
        PresetBoardNumber = preset;
        kittest::QueueRandomResults({4, 3, 1});
        DealPieceColors();
        if (preset > 0) {
            EXPECT_EQ(PieceColors[0], R);
            EXPECT_EQ(PieceColors[1], Y);
            EXPECT_EQ(PieceColors[2], O);
            kittest::QueueRandomResults({});
        } else {
            EXPECT_EQ(PieceColors[0], 5);
            EXPECT_EQ(PieceColors[1], 4);
            EXPECT_EQ(PieceColors[2], 2);
        }
    }
}

// The player starts with a fifth of the gauge maximum, rounded down (999 gives 199, 200 gives 40),
// while the opponent takes OpponentStartGauge whole. Each pass first plants leftovers of an
// earlier battle, so the checks show which values StartBattle resets.
TEST_F(Frame, StartBattleFillsBothSides) {
    struct Case {
        int32_t gaugeMax, gauge;
    };
    for (const Case& c : std::vector<Case>{{999, 199}, {200, 40}, {0, 0}}) {
        PlayerGaugeMax = c.gaugeMax;
        PlayerMaxHp = 840;
        OpponentMaxHp = 5300;
        OpponentStartGauge = 999;
        battletest::SetColumn(1, {R, R});
        PendingDamage = 7;
        SpecialState = SpecialRowCurse;
        SpecialUses = 1;
        PresetBoardNumber = 2;
        FallTimer = 33;
        StartBattle();
        EXPECT_EQ(PlayerGauge, c.gauge);
        EXPECT_EQ(PlayerHp, 840);
        EXPECT_EQ(OpponentHp, 5300);
        EXPECT_EQ(OpponentGauge, 999);
        EXPECT_EQ(PendingDamage, 0);
        EXPECT_EQ(SpecialState, SpecialNone);
        EXPECT_EQ(SpecialUses, 0);
        EXPECT_EQ(PresetBoardNumber, 0);
        EXPECT_EQ(FallTimer, 33);  // the remainder carries over
        EXPECT_EQ(PieceColumn, 4);
        EXPECT_EQ(PieceRow, 2);
        for (int8_t cell : Board) EXPECT_EQ(cell, BlockEmpty);
    }
}

// Side steps and turns need an edge: the key is down now and was not down in PreviousInput. Down
// works for as long as it is held. Opposite keys pressed together cancel out. X moves each colour
// one cell up and wraps the top one to the bottom, (R, B, Y) to (Y, R, B); Z does the reverse.
TEST_F(Frame, KeysMoveAndTurnThePiece) {
    struct Case {
        const char* name;
        int previous, held;
        int32_t column, row;
        int bottom, middle, top;
    };
    // The piece is (R, B, Y) from the bottom at column 4, row 2.
    const std::vector<Case> cases = {
        {"left", 0, InputLeft, 3, 2, R, B, Y},
        {"right", 0, InputRight, 5, 2, R, B, Y},
        {"left and right", 0, InputLeft | InputRight, 4, 2, R, B, Y},
        {"left held, no edge", InputLeft, InputLeft, 4, 2, R, B, Y},
        {"down held", InputDown, InputDown, 4, 3, R, B, Y},
        {"x turns up", 0, InputX, 4, 2, Y, R, B},
        {"z turns down", 0, InputZ, 4, 2, B, Y, R},
        {"x and z", 0, InputX | InputZ, 4, 2, R, B, Y},
        {"x held, no edge", InputX, InputX, 4, 2, R, B, Y},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PieceColumn = 4;
        PieceRow = 2;
        PieceColors[0] = R;
        PieceColors[1] = B;
        PieceColors[2] = Y;
        PreviousInput = c.previous;
        kittest::HoldKeys(c.held);
        HandlePlayerInput();
        EXPECT_EQ(PieceColumn, c.column);
        EXPECT_EQ(PieceRow, c.row);
        EXPECT_EQ(PieceColors[0], c.bottom);
        EXPECT_EQ(PieceColors[1], c.middle);
        EXPECT_EQ(PieceColors[2], c.top);
        // The frame stores the mask it has read, which is what the next frame compares with to
        // find its edges.
        EXPECT_EQ(PreviousInput, c.held);
    }
}

TEST_F(Frame, ABlockOrTheEdgeStopsASideStep) {
    // Fourteen blocks fill rows 15 to 2, so of the piece's three cells only the bottom one has a
    // block beside it. That alone must stop the step.
    SetColumn(3, {R, R, R, R, R, R, R, R, R, R, R, R, R, R});  // up to row 2
    PieceColumn = 4;
    PreviousInput = 0;
    kittest::HoldKeys(InputLeft);
    HandlePlayerInput();
    EXPECT_EQ(PieceColumn, 4);
    PieceColumn = 7;
    PreviousInput = 0;
    kittest::HoldKeys(InputRight);
    HandlePlayerInput();
    EXPECT_EQ(PieceColumn, 7);
}

// A timer fires only when it is greater than its interval. It then goes back to zero instead of
// keeping the rest, so 1000 ms at an interval of 100 makes one fall step, not ten. Exactly 100 ms
// only fills the timer; one more ms makes it 101 and the piece falls.
TEST_F(Frame, ClocksStepAtMostOncePerFrame) {
    FallInterval = 100;
    GaugeFillInterval = 50;
    PieceColumn = 0;
    PieceRow = 2;
    PlayerGauge = 10;
    RunClocks(1000);
    EXPECT_EQ(PieceRow, 3);
    EXPECT_EQ(PlayerGauge, 11);
    EXPECT_EQ(FallTimer, 0);
    EXPECT_EQ(GaugeTimer, 0);
    RunClocks(100);  // not more than the interval
    EXPECT_EQ(PieceRow, 3);
    EXPECT_EQ(FallTimer, 100);
    RunClocks(1);
    EXPECT_EQ(PieceRow, 4);
}

TEST_F(Frame, TheGaugeStopsAtItsMaximum) {
    // With an interval of 0 every update is a gauge step, so both checks below test the limit. It
    // also pulls a value already above the maximum back down, 450 to 300.
    GaugeFillInterval = 0;
    PlayerGauge = 300;
    RunClocks(5);
    EXPECT_EQ(PlayerGauge, 300);
    PlayerGauge = 450;
    RunClocks(5);
    EXPECT_EQ(PlayerGauge, 300);
}

// The last reading just before the counter's zero and this one just after it: the 32-bit
// difference is the time that passed.
TEST_F(Frame, ElapsedTimeCrossesTheCounterWrap) {
    const int32_t now = GetMillisecondCount(0);
    // The test relies on the counter still being small; otherwise the reading set below would not
    // be negative and nothing would cross the wrap.
    ASSERT_LT(now, 5000);
    SpecialTimer = 0;
    CpuAttackTimer = 0;
    LastFrameTime = now + 1 - 5000;
    ASSERT_LT(LastFrameTime, 0);
    UpdateBattleClocks();
    EXPECT_EQ(SpecialTimer, 5000);
    EXPECT_EQ(CpuAttackTimer, 5000);
    EXPECT_EQ(GaugeTimer, 5000);
}

// The menu runs inside HandlePlayerInput, so the time spent there reaches the next clock update.
// SpecialTimer takes in all of it, while CpuAttackTimer gains less than 5 ms.
TEST_F(Frame, ThePauseFreezesOnlyTheCpuClock) {
    PieceColumn = 4;
    PreviousInput = 0;
    CpuAttackTimer = 1000;
    SpecialTimer = 0;
    FallTimer = 0;
    // Escape opens the menu; ten passes see nothing; Z closes it.
    std::vector<int> polls = {InputEscape};
    for (int i = 0; i < 10; ++i) polls.push_back(0);
    polls.push_back(InputZ);
    ScriptPolls(polls);
    LastFrameTime = GetMillisecondCount(0);
    const uint64_t before = kittest::Now();
    HandlePlayerInput();
    const uint64_t menu = kittest::Now() - before;
    UpdateBattleClocks();
    // Eleven passes, the ten idle ones and the one that sees Z, at 16 ms or more each.
    EXPECT_GE(menu, 11u * 16u);
    EXPECT_GE(SpecialTimer, static_cast<int32_t>(menu));
    EXPECT_LT(CpuAttackTimer - 1000, 5);
    EXPECT_GE(CpuAttackTimer, 1000);
    // Z in the menu turns up, the frame's Z edge turns back down.
    EXPECT_EQ(PieceColors[0], R);
    EXPECT_EQ(PieceColors[1], B);
    EXPECT_EQ(PieceColors[2], Y);
    EXPECT_EQ(support::CountEvents("BlitGraph", {"0", "0", "9101"}), 1u);
    EXPECT_EQ(FlowState, FlowNextBattle);
}

TEST_F(Frame, PauseXSavesAndGoesToTheTitle) {
    FlowState = FlowInBattle;
    StoryStage = 7;
    PreviousInput = 0;
    // X and Z arrive in the same poll, and X still leads to the title although Z alone would close
    // the menu.
    ScriptPolls({InputEscape, InputX | InputZ});
    HandlePlayerInput();
    EXPECT_EQ(FlowState, FlowToTitle);
    EXPECT_EQ(support::ReadFileBytes("save.bin").size(), 20u);
    // The save holds the stage number at byte 4.
    EXPECT_EQ(support::ReadFileBytes("save.bin")[4], 7);
}

// Escape opens the menu, and each of the four polls after it is one pass with one record and one
// 16 ms wait. The screen is shown once, not once per pass.
TEST_F(Frame, InVersusThePauseSendsOneRecordPerPass) {
    IsStoryMode = 0;
    NetHandle = 5;
    PreviousInput = 0;
    ScriptPolls({InputEscape, 0, 0, 0, InputZ});
    HandlePlayerInput();
    EXPECT_EQ(battletest::SentRecords().size(), 4u);
    EXPECT_EQ(support::CountEvents("ShowBackScreen"), 1u);
    EXPECT_EQ(support::CountEvents("WaitMilliseconds", {"16"}), 4u);
}

TEST_F(Frame, InVersusAKnockoutClosesThePause) {
    IsStoryMode = 0;
    NetHandle = 5;
    PreviousInput = 0;
    PlayerHp = 30;
    PendingDamage = 50;
    OpponentChainLevel = 2;
    // No closing key is scripted, so only the knockout can end the menu. The pending 50 against 30
    // HP leaves 0, not -20, and the loop stops after a single record.
    ScriptPolls({InputEscape});
    HandlePlayerInput();
    EXPECT_EQ(PlayerHp, 0);
    EXPECT_EQ(battletest::SentRecords().size(), 1u);
}

// The first S sets HP and maximum to 5000 and counts a use; the second changes nothing, and the
// menu waits for Z. The price comes later: past 100000 ms the HP drops to 0, however much is left.
TEST_F(Frame, PauseSpecialOfCharacter7KeepsTheMenuOpen) {
    PlayerCharacter = 7;
    PreviousInput = 0;
    ScriptPolls({InputEscape, InputS, InputS, 0, InputZ});
    HandlePlayerInput();
    EXPECT_EQ(PlayerMaxHp, 5000);
    EXPECT_EQ(PlayerHp, 5000);
    EXPECT_EQ(SpecialUses, 1);
    EXPECT_EQ(support::CountEvents("LoadImageToGraph", {"pkfile\\tarukime.jpg"}), 1u);
    // All five polls were taken by the frame and its menu.
    EXPECT_EQ(support::CountEvents("GetPadInputMask"), 5u);
    SpecialTimer = 100000;
    PlayerHp = 4000;
    RunClocks(1);
    EXPECT_EQ(PlayerHp, 0);
}

TEST_F(Frame, PauseSpecialOfCharacter10TogglesTheMusic) {
    PlayerCharacter = 10;
    GaugeFillInterval = 50;
    PreviousInput = 0;
    ScriptPolls({InputEscape, InputS});
    HandlePlayerInput();
    EXPECT_EQ(GaugeFillInterval, 20);
    EXPECT_EQ(MusicToggle, 1);
    EXPECT_EQ(support::CountEvents("GetPadInputMask"), 2u);  // one pass closed the menu
    PreviousInput = 0;
    ScriptPolls({InputEscape, InputS});
    HandlePlayerInput();
    EXPECT_EQ(GaugeFillInterval, 50);
    EXPECT_EQ(MusicToggle, 0);
}

TEST_F(Frame, PauseSpecialOfCharacter11NeedsExactly300) {
    PlayerCharacter = 11;
    // 300 comes last because the checks after the loop need the deadline mode still running.
    for (int32_t gauge : {299, 301, 300}) {
        SCOPED_TRACE(gauge);
        kittest::ClearTrace();
        PlayerGauge = gauge;
        SpecialState = SpecialNone;
        PreviousInput = 0;
        ScriptPolls({InputEscape, InputS, InputZ});
        HandlePlayerInput();
        const bool starts = gauge == 300;
        EXPECT_EQ(SpecialState, starts ? SpecialDeadline : SpecialNone);
        EXPECT_EQ(support::CountEvents("WaitMilliseconds", {"7000"}), starts ? 1u : 0u);
        EXPECT_EQ(support::CountEvents("LoadImageToGraph", {"pkfile\\mirukime.jpg"}),
                  starts ? 1u : 0u);
        // The deadline mode closes the menu after its S pass; otherwise Z does.
        EXPECT_EQ(support::CountEvents("GetPadInputMask"), starts ? 2u : 3u);
    }
    // 69999 + 1 is exactly 70000 and not yet over the limit. The next ms passes it, which costs
    // all HP and clears the timer.
    SpecialTimer = 69999;
    RunClocks(1);
    EXPECT_EQ(PlayerHp, 120);
    RunClocks(1);
    EXPECT_EQ(PlayerHp, 0);
    EXPECT_EQ(SpecialTimer, 0);
}

TEST_F(Frame, TimeOutsEndTheTimedModes) {
    struct Case {
        const char* name;
        int32_t character, special, uses, timer;
        int32_t hp, specialAfter, usesAfter, timerAfter;
    };
    // Each clock update adds 1 ms; every limit is "more than" except character 0's five minutes.
    const std::vector<Case> cases = {
        {"preset mode at 40 s", 3, SpecialPresetMode, 1, 40000, 120, SpecialNone, 0, 0},
        {"preset mode not yet", 3, SpecialPresetMode, 1, 39999, 120, SpecialPresetMode, 1, 40000},
        {"deadline at 70 s", 11, SpecialDeadline, 0, 70000, 0, SpecialDeadline, 0, 0},
        {"row curse at 25 s", 9, SpecialRowCurse, 1, 25000, 120, SpecialNone, 0, 0},
        {"row curse not yet", 9, SpecialRowCurse, 1, 24999, 120, SpecialRowCurse, 1, 25000},
        {"character 7 at 100 s", 7, SpecialNone, 1, 100000, 0, SpecialNone, 1, 0},
        {"character 7 unused", 7, SpecialNone, 0, 100000, 120, SpecialNone, 0, 100001},
        {"character 0 at five minutes", 0, SpecialNone, 0, 299999, -9999, SpecialTimeUp, 0, 300000},
        {"character 0 not yet", 0, SpecialNone, 0, 299998, 120, SpecialNone, 0, 299999},
        {"character 0 after 400 s", 0, SpecialTimeUp, 0, 400000, -9999, SpecialTimeUp, 0, 0},
        {"anyone after 400 s", 4, SpecialNone, 0, 400000, 120, SpecialNone, 0, 0},
    };
    // The limits are tested from both sides: 39999 + 1 keeps the preset mode, 40000 + 1 ends it.
    // Character 0 loses at exactly 300000 and its timer runs on, until passing 400000 clears the
    // timer for any character.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kittest::ClearTrace();
        PlayerCharacter = c.character;
        SpecialState = c.special;
        SpecialUses = static_cast<uint8_t>(c.uses);
        SpecialTimer = c.timer;
        PlayerHp = 120;
        PlayerGauge = 77;
        PresetBoardNumber = c.special == SpecialPresetMode ? 2 : 0;
        RunClocks(1);
        EXPECT_EQ(PlayerHp, c.hp);
        EXPECT_EQ(SpecialState, c.specialAfter);
        EXPECT_EQ(SpecialUses, c.usesAfter);
        EXPECT_EQ(SpecialTimer, c.timerAfter);
        if (c.special == SpecialPresetMode && c.specialAfter == SpecialNone) {
            EXPECT_EQ(PlayerGauge, 0);
            EXPECT_EQ(PresetBoardNumber, 0);
        }
        // In this table -9999 comes only from character 0 running out of time; the other fatal
        // limits leave 0. It therefore also tells which rows must show the cut-in.
        const bool timeUp = c.hp == -9999;
        EXPECT_EQ(support::CountEvents("LoadImageToGraph", {"pkfile\\serukime.jpg"}),
                  timeUp ? 1u : 0u);
        // The time-up cut-in rests at (250, 100): 40 frames.
        EXPECT_EQ(support::CountEvents("ShowBackScreen"), timeUp ? 40u : 0u);
    }
}

// Passing 30000 ms restores the character's normal values and loads its pictures again, one for
// each HP band. The use stays counted.
TEST_F(Frame, TheTransformationEndsWithTheThirdRow) {
    PlayerCharacter = 1;
    SpecialState = SpecialTransformed;
    SpecialUses = 1;
    PlayerMaxHp = 7777;
    PlayerHp = 7000;
    BlueBlockDamage = 66;
    SpecialTimer = 30000;
    RunClocks(1);
    EXPECT_EQ(SpecialState, SpecialNone);
    EXPECT_EQ(SpecialUses, 1);
    EXPECT_EQ(PlayerHp, 7000);  // kept, above the new maximum
    EXPECT_EQ(PlayerMaxHp, 1220);
    EXPECT_EQ(BlueBlockDamage, 100);
    EXPECT_EQ(FallInterval, 700);
    EXPECT_EQ(GaugeFillInterval, 110);
    for (int band = 0; band < 3; ++band) {
        EXPECT_EQ(support::CountEvents("LoadImageToGraph",
                                       {"pkfile\\peruto" + std::to_string(band) + ".bmp"}),
                  1u);
    }
}

}  // namespace
