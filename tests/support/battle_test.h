// Shared by the battle's tests: a started kit on the test backend with the battle's start-up
// pictures, and readers for what the battle handed to the kit.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "shell/shell.h"
#include "story/story.h"
#include "support/game_test.h"
#include "support/support.h"
#include "support/trace.h"

namespace battletest {

class BattleTest : public support::GameTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(support::GameTest::SetUp());
        support::SetStandInBattlePictures();
        CounterPicture = 9102;
        ChainPicture = 9103;
        BigChainPicture = 9104;
        kittest::SeedRandom(7);
        kittest::ClearTrace();
    }
};

// Puts blocks into a column from the floor up.
inline void SetColumn(int column, std::initializer_list<int> bottomUp) {
    int row = BoardRows - 1;
    for (int block : bottomUp) Board[column * BoardRows + row--] = static_cast<int8_t>(block);
}
inline void SetCell(int column, int row, int block) {
    Board[column * BoardRows + row] = static_cast<int8_t>(block);
}
inline int CellAt(int column, int row) {
    return Board[column * BoardRows + row];
}

inline std::vector<int> Waits() {
    std::vector<int> out;
    for (const auto& e : support::EventsOf("WaitMilliseconds")) out.push_back(std::stoi(e.args[0]));
    return out;
}

using support::SentRecords;

// A number drawn with digit pictures: its digits left to right, from the first digit's x.
struct DrawnNumber {
    std::string digits;
    int x = 0;
    int size = 0;
};

// The numbers drawn at one y, keyed by the x of their first digit: neighbouring digit squares
// of one size belong to one number.
inline std::map<int, DrawnNumber> NumbersAtRow(int y) {
    std::map<int, int> digitOf;
    for (int d = 0; d < 10; ++d) digitOf[DigitPictures[d]] = d;
    std::map<int, std::pair<int, int>> cells;  // x -> (digit, size)
    for (const auto& e : support::EventsOf("BlitGraphStretched")) {
        if (std::stoi(e.args[1]) != y) continue;
        auto it = digitOf.find(std::stoi(e.args[4]));
        if (it == digitOf.end()) continue;
        const int x1 = std::stoi(e.args[0]);
        cells[x1] = {it->second, std::stoi(e.args[2]) - x1};
    }
    std::map<int, DrawnNumber> out;
    int start = 0;
    int next = INT32_MIN;
    for (const auto& [x, cell] : cells) {
        if (x != next) {
            start = x;
            out[start] = DrawnNumber{"", x, cell.second};
        }
        out[start].digits += static_cast<char>('0' + cell.first);
        next = x + cell.second;
    }
    return out;
}

// The number drawn at (x, y), or "" when none.
inline std::string NumberAt(int x, int y) {
    auto numbers = NumbersAtRow(y);
    auto it = numbers.find(x);
    return it == numbers.end() ? std::string() : it->second.digits;
}

}  // namespace battletest
