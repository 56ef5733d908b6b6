// The battle screen, the digit drawing and the cut-in slides, read from the trace of drawing
// calls.
#include "support/battle_test.h"

namespace {

// Both sides start at full HP, 120 of 120. The tests recognise pictures in the trace by their
// handles: 9100 is the background, 9105 a special mark, 9106 the cut-in, 9200 to 9202 the player's
// portraits and 9300 to 9302 the opponent's, where the last digit is the HP band.
class Screen : public battletest::BattleTest {
  protected:
    void SetUp() override {
        battletest::BattleTest::SetUp();
        PlayerCharacter = 4;
        OpponentCharacter = 2;
        PlayerMaxHp = 120;
        PlayerHp = 120;
        OpponentMaxHp = 120;
        OpponentHp = 120;
    }
};

// Band 0 is above 60 percent of the maximum, band 1 above 30 percent, and band 2 the rest. Of 120
// the borders are 72 and 36, and a value on a border belongs to the lower band. With a maximum of
// 0, 5 HP is still above the border and 0 HP is not. The cases near INT32_MAX need the exact
// share, which a product kept in 32 bits could not give.
TEST_F(Screen, HpBandBySharesOfTheMaximum) {
    struct Case {
        int32_t hp, maxHp, band;
    };
    const std::vector<Case> cases = {
        {73, 120, 0},
        {72, 120, 1},
        {37, 120, 1},
        {36, 120, 2},
        {120, 120, 0},
        {0, 120, 2},
        {-9999, 120, 2},
        {INT32_MAX, 120, 0},
        {INT32_MIN, 120, 2},
        {INT32_MAX, INT32_MAX, 0},
        {1288490188, INT32_MAX, 1},
        {1288490189, INT32_MAX, 0},
        {644245094, INT32_MAX, 2},
        {5, 0, 0},
        {0, 0, 2},
        {3333333, 3333333, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HpBand(c.hp, c.maxHp), c.band) << c.hp << " of " << c.maxHp;
    }
}

// Zero is drawn as one digit and a negative value as none at all. The position given is the left
// edge of the number, so the last digit, drawn first, is placed by the count of digits.
TEST_F(Screen, DrawNumberDrawsLeftAlignedDigits) {
    struct Case {
        int32_t value;
        std::string digits;
    };
    const std::vector<Case> cases = {
        {0, "0"},
        {7, "7"},
        {10, "10"},
        {999999, "999999"},
        {1000000, "1000000"},
        {INT32_MAX, "2147483647"},
        {-1, ""},
        {INT32_MIN, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        kittest::ClearTrace();
        DigitSize = 24;
        DrawNumber(c.value, 40, 60);
        const auto calls = support::EventsOf("BlitGraphStretched");
        ASSERT_EQ(calls.size(), c.digits.size());
        EXPECT_EQ(battletest::NumberAt(40, 60), c.digits);
        for (size_t i = 0; i < calls.size(); ++i) {
            // Square digits of DigitSize, drawn from the last digit to the first.
            const int left = 40 + static_cast<int>(c.digits.size() - 1 - i) * 24;
            EXPECT_EQ(calls[i].args[0], std::to_string(left));
            EXPECT_EQ(calls[i].args[2], std::to_string(left + 24));
            EXPECT_EQ(calls[i].args[3], "84");
            EXPECT_EQ(calls[i].args[5], "1");
        }
    }
}

// The chain number on the screen is one less than ChainCount, so 3 shows as 2. The numbers of the
// top row are 24 pixels wide and those at y 100 are 32; DigitSize is a shared global and must be
// back at 32 when the drawing ends.
TEST_F(Screen, TheBattleScreenShowsEveryNumber) {
    PlayerHp = 98;
    PlayerGauge = 45;
    OpponentHp = 5300;
    OpponentGauge = 999;
    PendingDamage = 321;
    OpponentChainLevel = 3;
    AttackTotal = 77;
    ChainCount = 3;
    DrawBattleScreen();
    EXPECT_EQ(battletest::NumberAt(0, 100), "98");
    EXPECT_EQ(battletest::NumberAt(0, 150), "45");
    EXPECT_EQ(battletest::NumberAt(500, 100), "5300");
    EXPECT_EQ(battletest::NumberAt(500, 150), "999");
    EXPECT_EQ(battletest::NumberAt(300, 1), "321");
    EXPECT_EQ(battletest::NumberAt(500, 1), "3");
    EXPECT_EQ(battletest::NumberAt(310, 445), "77");
    EXPECT_EQ(battletest::NumberAt(500, 445), "2");
    EXPECT_EQ(battletest::NumbersAtRow(100).at(0).size, 32);
    EXPECT_EQ(battletest::NumbersAtRow(1).at(300).size, 24);
    EXPECT_EQ(DigitSize, 32);
    // The background has to be the first call, since it would cover whatever was drawn before it.
    EXPECT_EQ(kittest::Trace().front().op, "BlitGraph");
    EXPECT_EQ(kittest::Trace().front().args[2], "9100");
}

TEST_F(Screen, ChainNumberOnlyFromTwo) {
    for (int32_t chain : {-97, 0, 1, 2, 12}) {
        kittest::ClearTrace();
        ChainCount = chain;
        DrawBattleScreen();
        // From 1 downwards, negative counts included, nothing is drawn; 2 shows as 1 and 12 as 11.
        EXPECT_EQ(battletest::NumberAt(500, 445), chain > 1 ? std::to_string(chain - 1) : "");
    }
}

TEST_F(Screen, NegativeValuesLeaveTheirPlaceEmpty) {
    PlayerHp = -9999;
    PlayerGauge = -50;
    OpponentHp = INT32_MIN;
    DrawBattleScreen();
    EXPECT_EQ(battletest::NumberAt(0, 100), "");
    EXPECT_EQ(battletest::NumberAt(0, 150), "");
    EXPECT_EQ(battletest::NumberAt(500, 100), "");
    // The lowest band shows for both.
    EXPECT_EQ(support::CountEvents("BlitGraphMirrored", {"0", "230", "9202", "1"}), 1u);
    EXPECT_EQ(support::CountEvents("BlitGraph", {"480", "230", "9302", "1"}), 1u);
}

// Both sides use the same bands. The player's portrait is mirrored and stands at the left edge,
// the opponent's is drawn as it is at x 480.
TEST_F(Screen, PortraitsFollowTheHpBand) {
    struct Case {
        int32_t hp;
        std::string handle;
    };
    for (const Case& c : std::vector<Case>{{73, "0"}, {72, "1"}, {37, "1"}, {36, "2"}}) {
        kittest::ClearTrace();
        PlayerHp = c.hp;
        OpponentHp = c.hp;
        DrawBattleScreen();
        EXPECT_EQ(support::CountEvents("BlitGraphMirrored", {"0", "230", "920" + c.handle, "1"}),
                  1u);
        EXPECT_EQ(support::CountEvents("BlitGraph", {"480", "230", "930" + c.handle, "1"}), 1u);
    }
}

// The number is the limit in seconds minus the whole seconds passed: 40 - 12 = 28 after 12500 ms,
// and 30 - 29 = 1 after 29999 ms. The row curse is timed as well but shows no countdown.
TEST_F(Screen, TheCountdownOfATimedSpecial) {
    struct Case {
        int32_t special, timer;
        std::string shown;
    };
    const std::vector<Case> cases = {{SpecialPresetMode, 12500, "28"},
                                     {SpecialTransformed, 29999, "1"},
                                     {SpecialTransformed, 0, "30"},
                                     {SpecialRowCurse, 1000, ""}};
    for (const Case& c : cases) {
        kittest::ClearTrace();
        SpecialState = c.special;
        SpecialTimer = c.timer;
        DrawBattleScreen();
        EXPECT_EQ(battletest::NumberAt(300, 100), c.shown);
    }
}

// The board's cells in their colours, and the piece unless it is hidden.
TEST_F(Screen, BoardCellsAndThePiece) {
    battletest::SetCell(0, 15, BlockRed);
    battletest::SetCell(7, 0, BlockCyan);
    PieceColumn = 3;
    PieceRow = 5;
    PieceColors[0] = BlockBlue;
    PieceColors[1] = BlockYellow;
    PieceColors[2] = BlockOrange;
    for (int hide : {0, 1}) {
        kittest::ClearTrace();
        HidePiece = static_cast<uint8_t>(hide);
        DrawBattleScreen();
        std::vector<std::string> cells;
        for (const auto& e : support::EventsOf("DrawRectangle")) {
            cells.push_back(e.args[0] + "," + e.args[1] + "," + e.args[2] + "," + e.args[3]);
        }
        // A cell is 24 pixels square, with its left edge at 210 + 24 * column and its top at 50 +
        // 24 * row. Column 7, row 0 gives 378 and 50; column 0, row 15 gives 210 and 410. The
        // board is read from the top row down, so the cyan cell comes before the red one, and the
        // piece follows from its bottom cell upwards.
        std::vector<std::string> expected = {"378,50,402,74", "210,410,234,434"};
        if (hide == 0) {
            for (const char* cell : {"282,170,306,194", "282,146,306,170", "282,122,306,146"}) {
                expected.push_back(cell);
            }
        }
        EXPECT_EQ(cells, expected);
        std::vector<std::string> colours;
        for (const auto& e : support::EventsOf("MakeColorValue")) {
            colours.push_back(e.args[0] + "," + e.args[1] + "," + e.args[2]);
        }
        // One colour is made per cell, in the same order as the rectangles, so the two lists match
        // entry by entry.
        std::vector<std::string> expectedColours = {"0,255,255", "255,0,0"};
        if (hide == 0) {
            for (const char* c : {"0,0,255", "255,255,0", "200,100,0"})
                expectedColours.push_back(c);
        }
        EXPECT_EQ(colours, expectedColours);
    }
}

// The marks have two opposite meanings. Character 5 starts with three, and each use takes away the
// lowest, so they show what is left. Characters 1, 3 and 8 get a single mark at y 415 once the
// special has been used. On the opponent's side, at x 480, OpponentSpecialSeen takes the place of
// SpecialUses: character 5 with 2 seen keeps one mark.
TEST_F(Screen, SpecialMoveMarks) {
    struct Case {
        const char* name;
        int32_t player, uses, opponent, seen;
        std::vector<std::string> marks;  // "x,y"
    };
    const std::vector<Case> cases = {
        {"5 unused", 5, 0, 2, 0, {"0,430", "0,415", "0,400"}},
        {"5 once", 5, 1, 2, 0, {"0,415", "0,400"}},
        {"5 twice", 5, 2, 2, 0, {"0,400"}},
        {"5 three times", 5, 3, 2, 0, {}},
        {"1 used", 1, 1, 2, 0, {"0,415"}},
        {"3 used", 3, 1, 2, 0, {"0,415"}},
        {"6 unused", 6, 0, 2, 0, {}},
        {"8 used", 8, 1, 2, 0, {"0,415"}},
        {"9 cursing", 9, 1, 2, 0, {}},
        {"opponent 5 in story", 4, 0, 5, 0, {"480,430", "480,415", "480,400"}},
        {"opponent 5 drained twice", 4, 0, 5, 2, {"480,400"}},
        {"opponent 6 seen", 4, 0, 6, 1, {"480,415"}},
        {"opponent 1 seen", 4, 0, 1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kittest::ClearTrace();
        PlayerCharacter = c.player;
        SpecialUses = static_cast<uint8_t>(c.uses);
        OpponentCharacter = c.opponent;
        OpponentSpecialSeen = c.seen;
        DrawBattleScreen();
        std::vector<std::string> marks;
        for (const auto& e : support::EventsOf("BlitGraph")) {
            if (e.args[2] == "9105") marks.push_back(e.args[0] + "," + e.args[1]);
        }
        EXPECT_EQ(marks, c.marks);
    }
}

// The slide starts at x 640, moves 10 to the left per frame and goes on while x is not below endX.
// For 250 that is (640 - 250) / 10 + 1 = 40 frames. For 5 it ends at 10, because the next
// position, 0, would be too far. For 641 no frame is drawn at all.
TEST_F(Screen, SlideFrameCounts) {
    struct Case {
        int32_t endX;
        size_t frames;
        std::string lastX;
    };
    const std::vector<Case> cases = {
        {0, 65, "0"}, {250, 40, "250"}, {5, 64, "10"}, {640, 1, "640"}, {641, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.endX);
        kittest::ClearTrace();
        SlideCutInFromRight(c.endX, 100);
        EXPECT_EQ(support::CountEvents("ShowBackScreen"), c.frames);
        std::vector<int> waits(c.frames, 16);
        // The closing wait comes even when there was no frame before it.
        waits.push_back(500);
        EXPECT_EQ(battletest::Waits(), waits);
        std::string lastX;
        for (const auto& e : support::EventsOf("BlitGraph")) {
            if (e.args[2] == "9106") {
                EXPECT_EQ(e.args[1], "100");
                EXPECT_EQ(e.args[3], "0");
                lastX = e.args[0];
            }
        }
        EXPECT_EQ(lastX, c.lastX);
    }
}

// The length is fixed here, since the call takes no end position: 49 waits of 16 ms, 784 ms in
// all.
TEST_F(Screen, SlideDownTakes49FramesWithoutAFinalWait) {
    SlideCutInDown();
    EXPECT_EQ(support::CountEvents("ShowBackScreen"), 49u);
    EXPECT_EQ(battletest::Waits(), std::vector<int>(49, 16));
    EXPECT_EQ(support::CountEvents("BlitGraph", {"0", "480", "9106", "0"}), 1u);
}

// The redraw beneath a slide leaves out the countdown, the piece and the marks; with CutInOnly
// nothing of the battle is drawn.
TEST_F(Screen, WhatASlideDrawsBeneathThePicture) {
    PlayerCharacter = 5;
    // This mode, the unused special of character 5 and the piece would all appear on the full
    // battle screen, so their absence below really is the work of the slide's redraw.
    SpecialState = SpecialPresetMode;
    SpecialTimer = 1000;
    battletest::SetCell(0, 15, BlockRed);
    PlayerHp = 50;
    ChainCount = 1;
    for (int only : {0, 1}) {
        SCOPED_TRACE(only);
        kittest::ClearTrace();
        CutInOnly = only;
        // An odd size serves as a marker: the redraw leaves 32 behind, and if the battle is not
        // drawn the 60 survives.
        DigitSize = 60;
        // 640 and 630 are the only positions, so everything beneath the picture must appear
        // exactly twice or not at all.
        SlideCutInFromRight(630, 0);  // two frames
        const size_t frames = 2;
        EXPECT_EQ(support::CountEvents("BlitGraph", {"0", "0", "9100"}), only ? 0u : frames);
        EXPECT_EQ(support::CountEvents("DrawRectangle"),
                  only ? 0u : frames);  // the board, no piece
        EXPECT_EQ(support::CountEvents("BlitGraph", {"0", "430", "9105"}), 0u);
        EXPECT_EQ(battletest::NumberAt(300, 100), "");
        EXPECT_EQ(battletest::NumberAt(0, 100), only ? "" : "50");
        EXPECT_EQ(battletest::NumberAt(500, 445), "");
        EXPECT_EQ(DigitSize, only ? 60 : 32);
    }
}

}  // namespace
