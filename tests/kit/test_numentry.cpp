// ReadTypedNumber with scripted key presses in the test backend.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_test.h"
#include "kit/test/backend.h"

namespace {

class NumberEntry : public ::testing::Test {
  protected:
    void SetUp() override {
        kittest::UseTestBackend();
        kittest::Reset();
        ASSERT_EQ(InitializeLibrary(), 0);
    }
    void TearDown() override { kittest::Reset(); }
};

struct Typing {
    const char* keys;  // digits, 'b' Backspace, '\n' Enter, 'e' Escape
    int maxValue, minValue, cancelAllowed;
    int expected;
};

TEST_F(NumberEntry, TypedKeysGiveANumberWithinTheBounds) {
    const Typing cases[] = {
        {"192\n", 255, 0, 0, 192},
        {"0\n", 255, 0, 0, 0},
        {"255\n", 255, 0, 0, 255},
        {"256\n", 255, 0, 0, 25},  // the 6 would pass the maximum and is refused
        {"300\n", 255, 0, 0, 30},  // so is the second 0
        {"999\n", 255, 0, 0, 99},
        {"2\n", 1, 0, 0, 0},   // the only digit is refused: empty, so the minimum
        {"\n", 255, 0, 0, 0},  // Enter on an empty entry gives the minimum
        {"\n", 255, 10, 0, 10},
        {"5\n", 255, 10, 0, 10},  // below the minimum: raised to it
        {"007\n", 255, 0, 0, 7},  // leading zeros do not count as digits
        {"0255\n", 255, 0, 0, 255},
        {"12b3\n", 255, 0, 0, 13},  // Backspace takes the last digit back
        {"bb7\n", 255, 0, 0, 7},    // Backspace on an empty entry does nothing
        {"25bbb\n", 255, 0, 0, 0},
        {"29b5\n", 255, 0, 0, 25},  // after Backspace a refused digit is possible again
        {"e42\n", 255, 0, 0, 42},   // Escape does nothing when cancel is not allowed
        {"4e", 255, 0, 1, -1},      // and cancels when it is
        {"1-2\n", 255, 0, 0, 12},   // other keys are ignored
        {"65535\n", 65535, 0, 0, 65535},
        {"2147483647\n", 2147483647, 0, 0, 2147483647},
        {"21474836479\n", 2147483647, 0, 0, 2147483647},
    };
    for (const Typing& c : cases) {
        std::string keys = c.keys;
        SCOPED_TRACE("keys \"" + keys + "\" max " + std::to_string(c.maxValue) + " min " +
                     std::to_string(c.minValue));
        kittest::QueueTypedText(keys);
        EXPECT_EQ(ReadTypedNumber(0, 116, c.maxValue, c.minValue, c.cancelAllowed), c.expected);
        // The entry takes its keys up to its Enter (or Escape) and no further.
        EXPECT_TRUE(kit::Test().typedKeys.empty());
    }
}

// Keys typed ahead for several entries are shared out: each entry ends at its own Enter.
TEST_F(NumberEntry, FourAddressNumbersInTypingOrder) {
    kittest::QueueTypedNumbers({192, 168, 0, 1});
    std::vector<int> got;
    for (int x : {0, 50, 100, 150}) got.push_back(ReadTypedNumber(x, 116, 255, 0, 0));
    EXPECT_EQ(got, (std::vector<int>{192, 168, 0, 1}));
}

// The runs of columns in [0, 250) of the window's picture that hold ink (anything but the white
// background) in the rows of an entry at y 116.
std::vector<std::pair<int, int>> InkRuns(const uint16_t* window, uint16_t background) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < 250; ++x) {
        bool ink = false;
        for (int y = 96; y < 160 && !ink; ++y) ink = window[y * 640 + x] != background;
        if (!ink) continue;
        if (!runs.empty() && runs.back().second == x) {
            runs.back().second = x + 1;
        } else {
            runs.push_back({x, x + 1});
        }
    }
    return runs;
}

// An address typed as it is written: "." ends a field as Enter does. Each confirmed number stays
// on the window while the next fields are typed, and three digits and the caret fit in the 50 px
// of a field without touching each other or the next field.
TEST_F(NumberEntry, AddressTypedWithDotsStaysInView) {
    // The game's own text settings, which the entry's digits do not take.
    SetStandardFontFace("HG創英角ﾎﾟｯﾌﾟ体", DefaultCharSet);
    SetStandardFontSize(32);
    SetStandardFontStyle(3);
    DrawRectangle(0, 0, 640, 480, MakeColorValue(255, 255, 255), 1);
    CopyBackScreenToWindow();
    const uint16_t white = kittest::BackScreenPixel(0, 0);
    kittest::QueueTypedText("127.0.0.1\n");
    std::vector<int> got;
    for (int x : {0, 50, 100, 150}) got.push_back(ReadTypedNumber(x, 116, 255, 0, 0));
    EXPECT_EQ(got, (std::vector<int>{127, 0, 0, 1}));
    EXPECT_TRUE(kit::Test().typedKeys.empty());

    // Shown again, the window starts afresh. The keys run out in the fourth field and the window
    // closes, so the window keeps the picture of the fourth number being typed.
    CopyBackScreenToWindow();
    EXPECT_TRUE(InkRuns(kittest::WindowPixels(), white).empty());
    kittest::CloseWindowWhenInputEnds(true);
    kittest::QueueTypedText("255.255.255.255");
    got.clear();
    for (int x : {0, 50, 100, 150}) got.push_back(ReadTypedNumber(x, 116, 255, 0, 0));
    EXPECT_EQ(got, (std::vector<int>{255, 255, 255, 0}));
    int inField[4] = {};
    for (auto [from, to] : InkRuns(kittest::WindowPixels(), white)) {
        int field = from / 50;
        ASSERT_LT(field, 4);
        EXPECT_LT(to, 50 * field + 49) << "ink from " << from << " runs into the next field";
        ++inField[field];
    }
    // Three digits apart in each confirmed field; the fourth also shows the caret.
    EXPECT_EQ(inField[0], 3);
    EXPECT_EQ(inField[1], 3);
    EXPECT_EQ(inField[2], 3);
    EXPECT_EQ(inField[3], 4);
}

// The keypad types digits and confirms like the number row and Enter.
TEST_F(NumberEntry, KeypadDigitsAndKeypadEnter) {
    struct Keys {
        std::vector<int> scancodes;
        int expected;
    };
    const Keys cases[] = {
        {{SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_9, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_ENTER}, 192},
        {{SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_7, SDL_SCANCODE_RETURN}, 7},
        {{SDL_SCANCODE_1, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_ENTER}, 158},
        {{SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_ENTER}, 26},
        {{SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_7, SDL_SCANCODE_KP_PERIOD}, 127},
    };
    for (const Keys& c : cases) {
        SCOPED_TRACE(c.expected);
        auto& queue = kit::Test().typedKeys;
        queue.insert(queue.end(), c.scancodes.begin(), c.scancodes.end());
        EXPECT_EQ(ReadTypedNumber(0, 116, 255, 0, 0), c.expected);
    }
}

// A closed window ends the entry at once with the minimum, taking no keys.
TEST_F(NumberEntry, ClosedWindowReturnsTheMinimumAtOnce) {
    kittest::QueueTypedText("123\n");
    kittest::CloseWindow();
    uint64_t before = kittest::Now();
    EXPECT_EQ(ReadTypedNumber(0, 116, 255, 7, 0), 7);
    EXPECT_EQ(ReadTypedNumber(0, 116, 255, 0, 1), 0);
    EXPECT_EQ(kit::Test().typedKeys.size(), 4u);
    EXPECT_EQ(kittest::Now(), before);
}

// A window that closes while the number is being typed ends the entry with the minimum, not
// with the digits typed so far.
TEST_F(NumberEntry, WindowClosingDuringTheEntryGivesTheMinimum) {
    kittest::CloseWindowWhenInputEnds(true);
    kittest::QueueTypedText("12");
    EXPECT_EQ(ReadTypedNumber(0, 116, 255, 3, 0), 3);
    EXPECT_EQ(ProcessMessage(), -1);
}

// A script that runs out of keys without Enter confirms what stands.
TEST_F(NumberEntry, ScriptWithoutEnterConfirmsWhatStands) {
    kittest::QueueTypedText("42");
    EXPECT_EQ(ReadTypedNumber(0, 116, 255, 0, 0), 42);
    EXPECT_EQ(ReadTypedNumber(0, 116, 255, 9, 0), 9);
}

// The entry draws on the window only: the back screen keeps what the game drew.
TEST_F(NumberEntry, BackScreenIsLeftUntouched) {
    DrawRectangle(0, 0, 640, 480, MakeColorValue(255, 255, 255), 1);
    DrawRectangle(10, 100, 200, 180, MakeColorValue(0, 128, 255), 1);
    CopyBackScreenToWindow();
    const uint16_t* pixels = kittest::BackScreenPixels();
    ASSERT_NE(pixels, nullptr);
    std::vector<uint16_t> before(pixels, pixels + 640 * 480);
    uint64_t frames = kittest::FrameCount();
    kittest::QueueTypedText("1b25\n");
    EXPECT_EQ(ReadTypedNumber(50, 116, 255, 0, 0), 25);
    std::vector<uint16_t> after(kittest::BackScreenPixels(),
                                kittest::BackScreenPixels() + 640 * 480);
    EXPECT_TRUE(before == after);
    EXPECT_EQ(kittest::FrameCount(), frames);
}

// The call and its result are traced.
TEST_F(NumberEntry, CallAndResultAreTraced) {
    kittest::QueueTypedText("300\n");
    kittest::ClearTrace();
    ASSERT_EQ(ReadTypedNumber(100, 116, 255, 0, 0), 30);
    const auto& trace = kittest::Trace();
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[0].op, "ReadTypedNumber");
    EXPECT_EQ(trace[0].args, (std::vector<std::string>{"100", "116", "255", "0", "0"}));
    EXPECT_EQ(trace[1].op, "ReadTypedNumberResult");
    EXPECT_EQ(trace[1].args, (std::vector<std::string>{"30"}));
}

}  // namespace
