// The test backend itself: kept and captured frames, PNG output, reset, trace text, run limits
// and the trace sink.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_test.h"
#include "support/support.h"

namespace {

// The backend that the other kit tests rely on is tested here through its own controls: which
// frames it keeps, how they are written out, and what a reset forgets. Time is simulated, moved on
// by waits and presents, so trace times and run limits can be checked exactly. Calls are recorded
// in the trace, or handed to a sink while one is set. The fixture starts each test from a reset
// library in a scratch folder and resets again at the end.
class Backend : public ::testing::Test {
  protected:
    void SetUp() override {
        support::EnterScratchDir();
        kittest::Reset();
        kittest::UseTestBackend();
        ASSERT_EQ(InitializeLibrary(), 0);
    }
    void TearDown() override { kittest::Reset(); }
    // Presents a frame filled with colour c, then wipes as the game does.
    static void Present(uint16_t c) {
        DrawRectangle(0, 0, 640, 480, c, 1);
        ShowBackScreen();
        WipeDrawTarget();
    }
};

TEST_F(Backend, RecentFramesAreKeptByIndexAndCapturedOnesWhateverTheirAge) {
    kittest::KeepFrames(2);
    kittest::CaptureFrames({1, 3});
    // Each frame is filled with 100 plus its index, so its first and last pixels tell which frame
    // was really stored.
    for (uint16_t i = 0; i < 6; ++i) Present(static_cast<uint16_t>(100 + i));
    EXPECT_EQ(kittest::FrameCount(), 6u);
    // Of the frames 0 to 5, the last two, 4 and 5, are kept for being recent, and 1 and 3 because
    // they were captured. That leaves 0 and 2 dropped.
    const bool kept[] = {false, true, false, true, true, true};
    for (uint64_t i = 0; i < 6; ++i) {
        ASSERT_EQ(kittest::HasFrame(i), kept[i]) << i;
        if (kept[i]) {
            const std::vector<uint16_t>& f = kittest::Frame(i);
            ASSERT_EQ(f.size(), 640u * 480u);
            EXPECT_EQ(f[0], 100 + i);
            EXPECT_EQ(f[640 * 480 - 1], 100 + i);
        }
    }
    // Asking for a dropped frame gives an empty vector, so callers can test for that instead of
    // calling HasFrame first.
    EXPECT_TRUE(kittest::Frame(0).empty());
    EXPECT_EQ(kittest::BackScreenPixel(3, 3), 0) << "the wipe after the present";
    // A copy to the window is a frame too, and leaves the back screen as it was.
    DrawRectangle(0, 0, 10, 10, 0xF800, 1);
    CopyBackScreenToWindow();
    EXPECT_EQ(kittest::FrameCount(), 7u);
    EXPECT_EQ(kittest::Frame(6)[0], 0xF800);
    EXPECT_EQ(kittest::BackScreenPixel(0, 0), 0xF800);
}

TEST_F(Backend, FramesWriteAsPngWithTheirPixels) {
    // Three areas of different colour, split both left to right and top to bottom, would show
    // swapped channels, a mirrored image or wrong row order.
    DrawRectangle(0, 0, 320, 480, 0xF800, 1);
    DrawRectangle(320, 0, 640, 240, 0x07E0, 1);
    DrawRectangle(320, 240, 640, 480, 0x8410, 1);
    ShowBackScreen();
    ASSERT_TRUE(kittest::WriteFramePng(0, "f.png"));
    // Only frame 0 exists, so writing frame 9 must report failure.
    EXPECT_FALSE(kittest::WriteFramePng(9, "g.png"));
    SDL_Surface* read = IMG_Load("f.png");
    ASSERT_NE(read, nullptr);
    // The PNG is brought back to RGB565 so that its pixels can be compared exactly with the stored
    // frame.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGB565, 0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 640);
    EXPECT_EQ(s->h, 480);
    const std::vector<uint16_t>& f = kittest::Frame(0);
    int differ = 0;
    for (int y = 0; y < 480; ++y) {
        const auto* row =
            reinterpret_cast<const uint16_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < 640; ++x) differ += row[x] != f[static_cast<size_t>(y * 640 + x)];
    }
    EXPECT_EQ(differ, 0);
    // The conversion made a second surface, so both have to be freed.
    SDL_FreeSurface(s);
    SDL_FreeSurface(read);
}

TEST_F(Backend, ResetClearsEverything) {
    // The calls up to Reset each leave some state behind: a held key, a scripted random result,
    // elapsed time, a frame, a weak blend, a colour key and a closed window.
    kittest::HoldKeys(InputZ);
    kittest::QueueRandomResults({5});
    WaitMilliseconds(100);
    Present(1);
    ChooseBlend(1, 10);
    SetColorKey(0, 255, 0);
    kittest::CloseWindow();
    kittest::Reset();
    EXPECT_EQ(kittest::Now(), 0u);
    EXPECT_EQ(kittest::FrameCount(), 0u);
    EXPECT_TRUE(kittest::Trace().empty());
    EXPECT_EQ(MakeColorValue(255, 255, 255), 0u) << "the kit has ended";
    ASSERT_EQ(InitializeLibrary(), 0);
    // 0 means the window counts as open again; after a close this call returns -1, as the run
    // limit test shows.
    EXPECT_EQ(ProcessMessage(), 0);
    EXPECT_EQ(GetPadInputMask(InputKeyboardAndPad1), 0);
    EXPECT_NE(PickRandomNumber(1000), 5)
        << "the scripted 5 is gone (the seeded first draw is not 5)";
    // Had the blend of strength 10 survived, white over the screen would come out much darker than
    // 0xFFFF.
    DrawRectangle(0, 0, 640, 480, 0xFFFF, 1);
    EXPECT_EQ(kittest::BackScreenPixel(0, 0), 0xFFFF) << "the blend is opaque again";
}

TEST_F(Backend, TraceLinesQuoteOnlyWhatNeedsIt) {
    // Drops what was recorded so far, so that the text compared below starts with the calls made
    // here.
    kittest::ClearTrace();
    DrawImageFile(0, 280, "pkfile\\kao.bmp", 1);
    PrintTextAt(10, 42, 0, "あ い");
    PrintTextAt(10, 74, 0, "");
    PrintTextAt(10, 106, 0, "say \"hi\"");
    WaitMilliseconds(500);
    EXPECT_EQ(kittest::TraceText(),
              "0 DrawImageFile 0 280 pkfile\\kao.bmp 1\n"
              "0 PrintTextAt 10 42 0 \"あ い\"\n"
              "0 PrintTextAt 10 74 0 \"\"\n"
              "0 PrintTextAt 10 106 0 \"say \\\"hi\\\"\"\n"
              "0 WaitMilliseconds 500\n");
    GetMillisecondCount(0);
    EXPECT_EQ(kittest::Trace().back().time, 500u) << "the time when the call began";
}

TEST_F(Backend, RunLimitsCloseTheWindow) {
    // The first limit is in milliseconds and ~0ull leaves the other out of reach. At 60 presents a
    // second, 59 come to about 983 ms and the 60th reaches 1000.
    kittest::LimitRun(1000, ~0ull);
    for (int i = 0; i < 59; ++i) ShowBackScreen();
    EXPECT_EQ(ProcessMessage(), 0);
    ShowBackScreen();
    EXPECT_EQ(ProcessMessage(), -1);
    kittest::Reset();
    ASSERT_EQ(InitializeLibrary(), 0);
    // Now only the second limit can be met. No frame is presented, so the ProcessMessage calls
    // alone must bring the run to its end, and without it this loop would not stop.
    kittest::LimitRun(~0ull, 10);
    int calls = 0;
    while (ProcessMessage() == 0) ++calls;
    EXPECT_LT(calls, 10);
}

TEST_F(Backend, ASinkTakesTheEventsInsteadOfTheTrace) {
    std::vector<std::string> lines;
    kittest::ClearTrace();
    kittest::SetTraceSink(
        [&](const kittest::TraceEvent& e) { lines.push_back(kittest::TraceLine(e)); });
    WaitMilliseconds(7);
    BlitGraph(1, 2, 3, 1);
    // The sink writes to the local lines, so it must be removed before that goes out of scope.
    // From here on events go to the trace again, which is why it holds only the ProcessMessage
    // call.
    kittest::SetTraceSink(nullptr);
    ProcessMessage();
    EXPECT_EQ(lines, (std::vector<std::string>{"0 WaitMilliseconds 7", "7 BlitGraph 1 2 3 1"}));
    ASSERT_EQ(kittest::Trace().size(), 1u);
    EXPECT_EQ(kittest::Trace()[0].op, "ProcessMessage");
}

}  // namespace
