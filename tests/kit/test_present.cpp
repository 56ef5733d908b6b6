// The present path: RGB565 frames widened to 32 bits for the renderer, as the window and the
// frame benchmark's offscreen target show them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/internal.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "kit/video.h"
#include "support/support.h"

namespace {

// Checks how 16-bit RGB565 pixels become the 32-bit ones that are shown, first for the conversion
// alone and then for whole presents. The fixture presents through the real path into an offscreen
// target, and the tests compare three things: that target, the window's own copy of the picture,
// and the back screen. A present must leave the back screen alone, and later drawing must leave
// the presented picture alone. The last test draws in different ways straight after a wipe, to
// show that nothing from before the wipe comes through.
struct WidenCase {
    uint16_t in;
    uint32_t out;
};

// Five bits become eight as v << 3 | v >> 2, and six as v << 2 | v >> 4. For 0x8410, red and blue
// are 16 and give 128 + 4 = 0x84, while green is 32 and gives 128 + 2 = 0x82, hence 0xFF848284.
// This way 0 stays 0 and full stays 255.
TEST(Present, WideningRepeatsEachChannelsTopBits) {
    const WidenCase cases[] = {
        {0x0000, 0xFF000000}, {0xFFFF, 0xFFFFFFFF}, {0xF800, 0xFFFF0000}, {0x07E0, 0xFF00FF00},
        {0x001F, 0xFF0000FF}, {0x8410, 0xFF848284}, {0x0821, 0xFF080408}, {0x7BEF, 0xFF7B7D7B},
        {0xCB20, 0xFFCE6500}, {0x07FF, 0xFF00FFFF},
    };
    // Odd lengths and offsets too, so the vector loop's tail is exercised.
    for (int n : {1, 7, 10, 33}) {
        std::vector<uint16_t> in;
        std::vector<uint32_t> want;
        for (int i = 0; i < n; ++i) {
            // The ten cases repeat when n is larger, so at 33 each colour turns up at several
            // positions in the run.
            in.push_back(cases[i % 10].in);
            want.push_back(cases[i % 10].out);
        }
        // One element more than needed holds a marker value that the conversion must leave
        // untouched.
        std::vector<uint32_t> out(static_cast<size_t>(n) + 1, 0x12345678);
        kit::Rgb565ToXrgb8888(out.data(), in.data(), n);
        for (int i = 0; i < n; ++i) EXPECT_EQ(out[i], want[i]) << n << " " << i;
        EXPECT_EQ(out[static_cast<size_t>(n)], 0x12345678u) << "nothing written past the end";
    }
}

// Over all 65536 colours: opaque, and narrowing the result again gives the colour back.
TEST(Present, WideningIsExactForEveryColour) {
    std::vector<uint16_t> all(65536);
    for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<uint16_t>(i);
    std::vector<uint32_t> wide(all.size());
    kit::Rgb565ToXrgb8888(wide.data(), all.data(), static_cast<int>(all.size()));
    // Mismatches are counted and checked once, so a broken conversion gives one failure instead of
    // thousands of messages.
    int wrong = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        uint32_t p = wide[i];
        // Narrowing drops the repeated low bits again, so 0x84 >> 3 is back at 16. The opaque top
        // byte is checked separately because Rgb565 takes only the three colours.
        if ((p >> 24) != 0xFF || kit::Rgb565((p >> 16) & 255, (p >> 8) & 255, p & 255) != all[i])
            ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}

class PresentPath : public ::testing::Test {
  protected:
    void SetUp() override {
        support::EnterScratchDir();
        kittest::Reset();
        kittest::UseTestBackend();
        ASSERT_EQ(InitializeLibrary(), 0);
    }
    void TearDown() override { kittest::Reset(); }
    // Reads one 32-bit pixel straight from the target's memory. The pitch counts bytes, so the
    // address is built on a byte pointer before the cast. The value is only meaningful after a
    // present through the real path.
    static uint32_t Shown(int x, int y) {
        SDL_Surface* s = kit::Video().benchTarget.get();
        return *reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                  static_cast<size_t>(y) * s->pitch + x * 4);
    }
};

// x2 and y2 lie just outside the box, so {0, 0, 1, 1} is a single pixel.
struct BoxCase {
    int x1, y1, x2, y2;
    uint16_t colour;
};

TEST_F(PresentPath, TheOffscreenTargetShowsTheBackScreenWhichStaysAsItWas) {
    // The boxes are drawn in order over the blue background: two opposite corner pixels, one row
    // and one column. An offset, a swapped axis or a wrong row step would move at least one of
    // them.
    const BoxCase boxes[] = {{0, 0, 640, 480, 0x001F},
                             {0, 0, 1, 1, 0xF800},
                             {639, 479, 640, 480, 0x07E0},
                             {100, 200, 300, 201, 0xFFFF},
                             {320, 0, 321, 480, 0x8410}};
    for (int round = 0; round < 2; ++round) {
        for (const BoxCase& b : boxes) DrawRectangle(b.x1, b.y1, b.x2, b.y2, b.colour, 1);
        // A copy is taken because BackScreenPixels points at the live screen, which could change
        // along with whatever the present does.
        std::vector<uint16_t> before(kittest::BackScreenPixels(),
                                     kittest::BackScreenPixels() + 640 * 480);
        ASSERT_TRUE(kittest::PresentThroughRealPath());
        int wrong = 0, changed = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                uint16_t p = before[static_cast<size_t>(y) * 640 + x];
                uint32_t want = 0;
                kit::Rgb565ToXrgb8888(&want, &p, 1);
                // Only the colour bits are compared, as the top byte of an XRGB pixel is unused
                // and may hold anything.
                if ((Shown(x, y) & 0xFFFFFF) != (want & 0xFFFFFF)) ++wrong;
                if (kittest::BackScreenPixel(x, y) != p) ++changed;
            }
        }
        EXPECT_EQ(wrong, 0) << "round " << round;
        EXPECT_EQ(changed, 0) << "round " << round;
        // The window's own copy of the picture is what was presented.
        EXPECT_EQ(kit::FrontPixels(), before);
        WipeDrawTarget();
    }
}

// What the game does after a present; the window keeps showing the presented picture whatever
// follows, and the back screen changes only by what is drawn on it.
enum class After { Wipe, DrawOver, WipeThenDraw, PresentAgain, Nothing };

TEST_F(PresentPath, TheWindowKeepsThePresentedPictureWhateverIsDrawnNext) {
    // Wipe comes again at the end, so it is also tried after rounds that drew, presented twice or
    // did nothing.
    const After cases[] = {After::Wipe,         After::DrawOver, After::WipeThenDraw,
                           After::PresentAgain, After::Nothing,  After::Wipe};
    uint16_t colour = 0x1234;
    for (After after : cases) {
        SCOPED_TRACE(static_cast<int>(after));
        DrawRectangle(0, 0, 640, 480, colour, 1);
        DrawRectangle(10, 10, 20, 20, 0xF800, 1);
        std::vector<uint16_t> presented(kittest::BackScreenPixels(),
                                        kittest::BackScreenPixels() + 640 * 480);
        ASSERT_TRUE(kittest::PresentThroughRealPath());
        // back is a model of what the back screen should hold: it starts as the presented picture,
        // and each case changes it by hand just as its kit calls change the screen.
        std::vector<uint16_t> back = presented;
        switch (after) {
            case After::Wipe:
                WipeDrawTarget();
                std::fill(back.begin(), back.end(), 0);
                break;
            case After::DrawOver:
                DrawRectangle(0, 0, 5, 5, 0x07E0, 1);
                for (int y = 0; y < 5; ++y)
                    std::fill_n(back.begin() + y * 640, 5, static_cast<uint16_t>(0x07E0));
                break;
            case After::WipeThenDraw:
                WipeDrawTarget();
                DrawRectangle(0, 0, 640, 1, 0x001F, 1);
                std::fill(back.begin(), back.end(), 0);
                std::fill_n(back.begin(), 640, static_cast<uint16_t>(0x001F));
                break;
            case After::PresentAgain:
                // With nothing drawn in between, a second present must leave both the window's
                // picture and the back screen as they were.
                ASSERT_TRUE(kittest::PresentThroughRealPath());
                break;
            case After::Nothing:
                break;
        }
        EXPECT_TRUE(kit::FrontPixels() == presented) << "the window's picture";
        EXPECT_TRUE(std::equal(back.begin(), back.end(), kittest::BackScreenPixels()))
            << "the back screen";
        // (15, 15) lies in the red box and outside everything drawn after the present, and the
        // target must not have followed the wipes either.
        EXPECT_EQ(Shown(15, 15) & 0xFFFFFF, 0xFF0000u) << "the target still shows the present";
        WipeDrawTarget();
        // 0x0841 adds one step to red, two to green and one to blue, so a picture left over from
        // the round before would not match.
        colour = static_cast<uint16_t>(colour + 0x0841);
    }
}

// A wipe's clear may wait until the screen is next drawn or read; whatever comes after it, the
// screen must look as if it had been cleared at once.
enum class AfterWipe {
    OpaqueFullScreen,
    KeyedFullScreen,
    BlendedFullScreen,
    OffsetFullScreen,
    SmallPicture,
    Nothing
};

TEST_F(PresentPath, AWipeLooksClearedWhateverIsDrawnAfterIt) {
    // A 640 x 480 picture: grey, with a black (keyed) square at (100, 100)-(120, 120).
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> bmp(
        SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 24, SDL_PIXELFORMAT_RGB24), SDL_FreeSurface);
    ASSERT_TRUE(bmp);
    SDL_FillRect(bmp.get(), nullptr, SDL_MapRGB(bmp->format, 128, 128, 128));
    // The square covers 100 to 119 both ways; the loops below use 120 as the end that is not
    // included.
    SDL_Rect hole{100, 100, 20, 20};
    SDL_FillRect(bmp.get(), &hole, SDL_MapRGB(bmp->format, 0, 0, 0));
    ASSERT_EQ(SDL_SaveBMP(bmp.get(), "wipe.bmp"), 0);
    const int picture = LoadImageToGraph("wipe.bmp", 0);
    ASSERT_GE(picture, 0);
    const uint16_t grey = kit::Rgb565(128, 128, 128);
    const uint16_t white = 0xFFFF;

    const AfterWipe cases[] = {AfterWipe::OpaqueFullScreen,  AfterWipe::KeyedFullScreen,
                               AfterWipe::BlendedFullScreen, AfterWipe::OffsetFullScreen,
                               AfterWipe::SmallPicture,      AfterWipe::Nothing};
    for (AfterWipe after : cases) {
        SCOPED_TRACE(static_cast<int>(after));
        // White is put on the screen and presented before the wipe, so a clear that was put off
        // and then lost would show as white in the checks.
        DrawRectangle(0, 0, 640, 480, white, 1);
        ShowBackScreen();
        WipeDrawTarget();
        // want starts all black, which is what the wipe alone must leave; each case then adds only
        // what it draws.
        std::vector<uint16_t> want(640 * 480, 0);
        auto at = [&want](int x, int y) -> uint16_t& { return want[y * 640 + x]; };
        switch (after) {
            case AfterWipe::OpaqueFullScreen:
                // Drawn without the key, the square is black because the picture's own black
                // pixels are copied.
                BlitGraph(0, 0, picture, 0);
                std::fill(want.begin(), want.end(), grey);
                for (int y = 100; y < 120; ++y)
                    for (int x = 100; x < 120; ++x) at(x, y) = 0;
                break;
            case AfterWipe::KeyedFullScreen:
                // The keyed square leaves the cleared screen, never the white before the wipe.
                BlitGraph(0, 0, picture, 1);
                std::fill(want.begin(), want.end(), grey);
                for (int y = 100; y < 120; ++y)
                    for (int x = 100; x < 120; ++x) at(x, y) = 0;
                break;
            case AfterWipe::BlendedFullScreen:
                // 255 / 2 is 127, about half strength. Blending reads what is already on the
                // screen, so the clear must have happened by then. The blend is set back at once
                // so that later cases draw opaque.
                ChooseBlend(1, 255 / 2);
                BlitGraph(0, 0, picture, 0);
                ChooseBlend(0, 0);
                // The exact blended grey is not fixed here: outside the square it is taken from
                // the screen, and the two checks at (0, 0) rule out plain grey and white. The
                // square must be black, and want then serves to check the presented frame.
                for (int y = 0; y < 480; ++y)
                    for (int x = 0; x < 640; ++x)
                        at(x, y) = (x >= 100 && x < 120 && y >= 100 && y < 120)
                                       ? 0
                                       : kittest::BackScreenPixel(x, y);
                EXPECT_NE(kittest::BackScreenPixel(0, 0), grey) << "blended over black";
                EXPECT_NE(kittest::BackScreenPixel(0, 0), white) << "not over the old picture";
                break;
            case AfterWipe::OffsetFullScreen:
                // Moved right by 10, the picture leaves columns 0 to 9 uncovered, and these must
                // be black. The square moves along to 110 to 129.
                BlitGraph(10, 0, picture, 0);
                for (int y = 0; y < 480; ++y)
                    for (int x = 10; x < 640; ++x)
                        at(x, y) = (x >= 110 && x < 130 && y >= 100 && y < 120) ? 0 : grey;
                break;
            case AfterWipe::SmallPicture:
                // Scaled to a tenth, the square at 100 to 119 lands on 10 and 11, and the screen
                // beyond 64 x 48 must stay black.
                BlitGraphStretched(0, 0, 64, 48, picture, 0);
                for (int y = 0; y < 48; ++y)
                    for (int x = 0; x < 64; ++x) at(x, y) = grey;
                for (int y = 10; y < 12; ++y)
                    for (int x = 10; x < 12; ++x) at(x, y) = 0;
                break;
            case AfterWipe::Nothing:
                break;
        }
        EXPECT_TRUE(std::equal(want.begin(), want.end(), kittest::BackScreenPixels()));
        ShowBackScreen();
        // Frames are numbered from 0, so the one just presented is FrameCount() - 1.
        ASSERT_TRUE(kittest::HasFrame(kittest::FrameCount() - 1));
        EXPECT_TRUE(kittest::Frame(kittest::FrameCount() - 1) == want) << "the presented frame";
        WipeDrawTarget();
    }
}

}  // namespace
