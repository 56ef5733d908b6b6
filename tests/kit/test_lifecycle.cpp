// Life cycle: colour values before and after the kit starts, start and end, the closed window
// and the trace of the set-up calls.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "kit/internal.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "kit/video.h"

namespace {

// What a static initialiser of the game sees: the kit has not started.
const unsigned int kStaticBlack = MakeColorValue(0, 0, 0);
// Initialised before main runs, so before any fixture. White is the telling one of the pair,
// because black is 0 in RGB565 anyway.
const unsigned int kStaticWhite = MakeColorValue(255, 255, 255);

struct ColourCase {
    int r, g, b;
    unsigned int value;
};
// Low bits are cut off and not rounded: 7, 3, 7 falls to 0, while 8, 4, 8 sets the lowest bit of
// each channel. For 200, 100, 0 the channels are 25, 25 and 0, giving 0xC800 + 0x0320 = 0xCB20.
const ColourCase kColours[] = {
    {0, 0, 0, 0x0000},       {255, 0, 0, 0xF800},   {0, 0, 255, 0x001F},
    {255, 255, 0, 0xFFE0},   {200, 100, 0, 0xCB20}, {0, 255, 255, 0x07FF},
    {255, 255, 255, 0xFFFF}, {7, 3, 7, 0x0000},     {8, 4, 8, 0x0821}};

// Leaves InitializeLibrary to the tests, because several of them look at the state before it.
class Lifecycle : public ::testing::Test {
  protected:
    void SetUp() override {
        kittest::Reset();
        kittest::UseTestBackend();
    }
    void TearDown() override { kittest::Reset(); }
};

TEST_F(Lifecycle, ColourValuesAreZeroBeforeTheKitStartsAndRgb565After) {
    EXPECT_EQ(kStaticBlack, 0u);
    EXPECT_EQ(kStaticWhite, 0u);
    for (const ColourCase& c : kColours) EXPECT_EQ(MakeColorValue(c.r, c.g, c.b), 0u);
    ASSERT_EQ(InitializeLibrary(), 0);
    for (const ColourCase& c : kColours) {
        EXPECT_EQ(MakeColorValue(c.r, c.g, c.b), c.value) << c.r << "," << c.g << "," << c.b;
    }
    ShutdownLibrary();
    EXPECT_EQ(MakeColorValue(255, 0, 0), 0u);
}

TEST_F(Lifecycle, StartsOnceEndsAndStartsAgain) {
    EXPECT_EQ(ProcessMessage(), -1) << "no window before the kit starts";
    ASSERT_EQ(InitializeLibrary(), 0);
    // A second start while running reports success, whereas a second shutdown below reports -1.
    EXPECT_EQ(InitializeLibrary(), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(ShutdownLibrary(), 0);
    EXPECT_EQ(ShutdownLibrary(), -1);
    ASSERT_EQ(InitializeLibrary(), 0);
    EXPECT_EQ(ProcessMessage(), 0);
    int h[10];
    // After a restart, a missing picture still fails with -1 in the ordinary way.
    EXPECT_EQ(LoadSplitImageToGraphs("pkfile\\missing.bmp", 10, 10, 1, 120, 120, h, 0), -1);
}

TEST_F(Lifecycle, TheGameSetUpIsTracedInOrderWithItsArguments) {
    ChangeWindowMode(1);
    SetScreenMode(640, 480, 16, 60);
    SetWindowCaption("ぽんたら☆きゅるる");
    EnableLogOutput(0);
    ASSERT_EQ(InitializeLibrary(), 0);
    SelectRenderTarget(-2);
    SetStandardFontStyle(3);
    SetStandardFontFace("HG創英角ﾎﾟｯﾌﾟ体", -1);
    SetStandardFontSize(32);
    SetStandardFontWeight(1);
    SetRunWhenInactive(1);
    // Arguments are traced as text, in call order. The calls made before InitializeLibrary have to
    // be in the list too, so starting must not clear the trace.
    const std::vector<std::pair<std::string, std::vector<std::string>>> want = {
        {"ChangeWindowMode", {"1"}},
        {"SetScreenMode", {"640", "480", "16", "60"}},
        {"SetWindowCaption", {"ぽんたら☆きゅるる"}},
        {"EnableLogOutput", {"0"}},
        {"InitializeLibrary", {}},
        {"SelectRenderTarget", {"-2"}},
        {"SetStandardFontStyle", {"3"}},
        {"SetStandardFontFace", {"HG創英角ﾎﾟｯﾌﾟ体", "-1"}},
        {"SetStandardFontSize", {"32"}},
        {"SetStandardFontWeight", {"1"}},
        {"SetRunWhenInactive", {"1"}},
    };
    std::vector<std::pair<std::string, std::vector<std::string>>> got;
    for (const kittest::TraceEvent& e : kittest::Trace()) {
        // These two events match none of the calls made above, so they are left out before the
        // exact comparison.
        if (e.op != "NetInit" && e.op != "AudioInit") got.emplace_back(e.op, e.args);
    }
    EXPECT_EQ(got, want);
}

// After the window closes, ProcessMessage reports -1 for ever and nothing waits any more.
TEST_F(Lifecycle, AClosedWindowEndsEveryWait) {
    ASSERT_EQ(InitializeLibrary(), 0);
    // Z stays held from here on, so the empty masks read later come from the closed window and not
    // from a release.
    kittest::HoldKeys(InputZ);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(GetPadInputMask(InputKeyboardAndPad1), InputZ);
    kittest::CloseWindow();
    uint64_t before = kittest::Now();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ProcessMessage(), -1);
        WaitMilliseconds(10000);
        WaitAnyInput();
        ShowBackScreen();
        EXPECT_EQ(GetPadInputMask(InputKeyboardAndPad1), 0);
    }
    // The clock must not have moved at all: had the waits run, three rounds would have added at
    // least 30000 ms.
    EXPECT_EQ(kittest::Now(), before);
}

class RealBackend : public ::testing::Test {
  protected:
    void SetUp() override {
        kittest::Reset();
        kittest::UseRealBackend();
        // Set before any test starts the kit, because SDL reads the variable when its video part
        // starts.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    void TearDown() override { kittest::Reset(); }
};

TEST_F(RealBackend, StartsWithAWindowAndFailsCleanlyWithoutOne) {
    // An unknown driver makes the start fail. The failure must leave the kit unstarted, with
    // colours still 0, so that the second try in the same process can succeed.
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    EXPECT_EQ(InitializeLibrary(), -1);
    EXPECT_FALSE(kit::S().initialised);
    EXPECT_EQ(MakeColorValue(255, 0, 0), 0u);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SetWindowCaption("ぽんたら☆きゅるる");
    ASSERT_EQ(InitializeLibrary(), 0);
    EXPECT_EQ(MakeColorValue(255, 0, 0), 0xF800u);
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(SDL_IsTextInputActive(), SDL_FALSE) << "an input method cannot take the keys";
    ASSERT_NE(kit::Video().window, nullptr);
    // The caption was set before the window existed, so the start has to hand it over to the new
    // window.
    EXPECT_STREQ(SDL_GetWindowTitle(kit::Video().window.get()), "ぽんたら☆きゅるる");
}

// A close while a long wait runs ends the wait; later waits and presents do not wait at all.
TEST_F(RealBackend, ClosingTheWindowEndsARunningWaitAndAllLaterOnes) {
    ASSERT_EQ(InitializeLibrary(), 0);
    // The close must come from another thread while this one is inside the wait; the 50 ms give
    // the wait time to begin.
    std::thread closer([] {
        SDL_Delay(50);
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    });
    // Ten minutes, so a wait that missed the close would stall the test visibly.
    WaitMilliseconds(600000);
    closer.join();
    EXPECT_EQ(ProcessMessage(), -1);
    // Even one of these rounds would take ten minutes if waits still ran after the close.
    for (int i = 0; i < 100; ++i) {
        WaitMilliseconds(600000);
        WaitAnyInput();
        ShowBackScreen();
    }
    EXPECT_EQ(ProcessMessage(), -1);
    // A closed window does not end the kit: the shutdown is still the first one and returns 0.
    EXPECT_EQ(ShutdownLibrary(), 0);
}

}  // namespace
