// Time: the virtual clock of the test backend (waits, presents on the 60 Hz grid, the counter's
// own tick), the counter's int32 wrap, waits that let real time pass, and the real clock.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "kit/internal.h"
#include "kit/kit.h"
#include "kit/kit_test.h"

namespace {

class Time : public ::testing::Test {
  protected:
    void SetUp() override {
        kittest::Reset();
        kittest::UseTestBackend();
        ASSERT_EQ(InitializeLibrary(), 0);
    }
    void TearDown() override { kittest::Reset(); }
};

// Each present moves to the next 1000/60 ms boundary after now.
TEST_F(Time, PresentsAdvanceToTheNextSixtiethOfASecond) {
    struct Case {
        uint64_t before, after;
    };
    const Case cases[] = {{0, 16},  {16, 33}, {17, 33},    {33, 50},
                          {49, 50}, {50, 66}, {983, 1000}, {1000, 1016}};
    for (const Case& c : cases) {
        kittest::Reset();
        kittest::UseTestBackend();
        ASSERT_EQ(InitializeLibrary(), 0);
        kittest::Advance(c.before);
        ShowBackScreen();
        EXPECT_EQ(kittest::Now(), c.after) << c.before;
    }
    kittest::Reset();
    ASSERT_EQ(InitializeLibrary(), 0);
    for (int i = 0; i < 60; ++i) ShowBackScreen();
    EXPECT_EQ(kittest::Now(), 1000u) << "sixty presents are one second";
    CopyBackScreenToWindow();
    EXPECT_EQ(kittest::Now(), 1000u) << "a copy to the window does not wait";
}

TEST_F(Time, WaitsAdvanceByTheirLengthAndTheCounterTicksAtEveryRead) {
    WaitMilliseconds(300);
    EXPECT_EQ(kittest::Now(), 300u);
    WaitMilliseconds(0);
    WaitMilliseconds(-5);
    EXPECT_EQ(kittest::Now(), 300u);
    int a = GetMillisecondCount(0);
    int b = GetMillisecondCount(0);
    EXPECT_EQ(a, 301);
    EXPECT_EQ(b - a, 1);
    // A busy poll of the counter ends.
    int start = GetMillisecondCount(0);
    int polls = 0;
    while (GetMillisecondCount(0) - start < 300) ++polls;
    EXPECT_EQ(polls, 299);
}

TEST_F(Time, TheCounterWrapsAsAnInt32AndDifferencesStayRight) {
    kittest::Advance((1ull << 31) - 3);
    int before = GetMillisecondCount(0);
    WaitMilliseconds(10);
    int after = GetMillisecondCount(0);
    EXPECT_LT(after, 0) << "past the int32 maximum";
    EXPECT_EQ(static_cast<uint32_t>(after) - static_cast<uint32_t>(before), 11u);
}

// WaitUntil in the test backend gives other threads real time and moves the virtual clock along.
TEST_F(Time, WaitUntilLetsRealWorkFinishAndTimesOutInVirtualTime) {
    std::atomic<bool> done{false};
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        done = true;
    });
    uint64_t before = kittest::Now();
    EXPECT_TRUE(kit::WaitUntil(60000, [&] { return done.load(); }));
    worker.join();
    EXPECT_GT(kittest::Now(), before) << "the virtual clock follows the time slept";
    before = kittest::Now();
    EXPECT_FALSE(kit::WaitUntil(50, [] { return false; }));
    EXPECT_GE(kittest::Now() - before, 50u);
    kittest::CloseWindow();
    before = kittest::Now();
    EXPECT_FALSE(kit::WaitUntil(60000, [] { return false; }));
    EXPECT_EQ(kittest::Now(), before);
}

TEST(RealTime, TheCounterIsMonotonicAndWaitsLastAtLeastTheirLength) {
    kittest::Reset();
    kittest::UseRealBackend();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(InitializeLibrary(), 0);
    int last = GetMillisecondCount(0);
    for (int ms : {1, 5, 20}) {
        WaitMilliseconds(ms);
        int now = GetMillisecondCount(0);
        EXPECT_GE(now - last, ms);
        last = now;
    }
    kittest::Reset();
}

}  // namespace
