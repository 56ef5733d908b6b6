// Drawing on the back screen: rectangles, blending, wiping and blits with clipping, keys,
// stretching and mirroring.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "kit/kit.h"
#include "kit/kit_test.h"
#include "support/support.h"

namespace {

// W and H are exclusive right and bottom edges: Fill passes them as they are, and the pixel loops
// stop at column 639 and row 479.
constexpr int W = 640, H = 480;
// The screen is compared as raw RGB565 values: five bits of red on top, six of green, five of
// blue. Full red is therefore 31 << 11, or 0xF800.
constexpr uint16_t kWhite = 0xFFFF, kRed = 0xF800, kBlue = 0x001F, kGreen = 0x07E0;

uint16_t Px(int x, int y) {
    return kittest::BackScreenPixel(x, y);
}

// Writes a 24-bit BMP whose pixels come from rgb(x, y) as 0xRRGGBB.
void WriteBmp(const std::string& path, int w, int h, const std::function<uint32_t(int, int)>& rgb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    // A failing ASSERT returns from this helper only, which is also why it must be void. The
    // calling test runs on, so callers check the loaded handle themselves.
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by pitch and not by 3 * w, because SDL may pad each row to an aligned
        // length.
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            uint32_t c = rgb(x, y);
            // RGB24 means the bytes lie in memory as red, green, blue on either byte order. The
            // casts also drop any bits of c above the low 24.
            row[x * 3] = static_cast<uint8_t>(c >> 16);
            row[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(c);
        }
    }
    ASSERT_EQ(SDL_SaveBMP(s, path.c_str()), 0);
    SDL_FreeSurface(s);
}

// Cuts red and blue to five bits and green to six by dropping the low bits, without rounding.
// Pattern(0, 1) is 0x802040, which gives 0x8000 | 0x0100 | 0x0008 = 0x8108. Bits above 23 are
// masked off, just as WriteBmp drops them, so the reference and the file agree for large Pattern
// values.
uint16_t To565(uint32_t rgb) {
    return static_cast<uint16_t>((((rgb >> 16) & 0xF8) << 8) | (((rgb >> 8) & 0xFC) << 3) |
                                 ((rgb & 0xFF) >> 3));
}

// A picture whose every pixel differs, with black (the default key) on the diagonal.
uint32_t Pattern(int x, int y) {
    // Off the diagonal the constant 0x40 keeps blue at 8 after To565, so only diagonal pixels can
    // match the black key.
    if (x == y) return 0;
    return 0x100000u * static_cast<uint32_t>(x + 1) * 8 +
           0x000100u * static_cast<uint32_t>(y + 1) * 16 + 0x40;
}

// Picture files are written and loaded by bare names, so the scratch directory has to be entered
// before a test body runs. The backend is chosen before InitializeLibrary, and a failed start ends
// the test in SetUp.
class Draw : public ::testing::Test {
  protected:
    void SetUp() override {
        support::EnterScratchDir();
        kittest::Reset();
        kittest::UseTestBackend();
        ASSERT_EQ(InitializeLibrary(), 0);
    }
    void TearDown() override { kittest::Reset(); }
    // The fill goes through the blend in force. Tests that have set mode 1 go back to mode 0
    // first, or the old screen would show through the background.
    void Fill(uint16_t c) { DrawRectangle(0, 0, W, H, c, 1); }
};

struct RectCase {
    int x1, y1, x2, y2;
};

TEST_F(Draw, RectangleCoversExactlyItsClippedHalfOpenArea) {
    // The cases cover edges past each side, areas wholly off the screen, zero width (10 to 10) and
    // reversed x (20 to 10). The last two must draw nothing; reversed edges are not swapped.
    const RectCase cases[] = {{210, 50, 234, 74},   {0, 0, 641, 481},   {-5, -7, 3, 2},
                              {638, 478, 700, 500}, {10, 10, 10, 20},   {20, 20, 10, 30},
                              {-50, 100, -1, 200},  {640, 0, 700, 480}, {0, 479, 640, 480}};
    for (const RectCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2);
        WipeDrawTarget();
        DrawRectangle(c.x1, c.y1, c.x2, c.y2, kRed, 1);
        // Mismatches are counted and checked once per case, so a wrong rectangle gives one failure
        // instead of up to 307200.
        int wrong = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                // No clipping is needed here, since the loops visit only pixels on the screen. For
                // -5 to 3 the test holds for columns 0, 1 and 2.
                bool inside = x >= c.x1 && x < c.x2 && y >= c.y1 && y < c.y2;
                if (Px(x, y) != (inside ? kRed : 0)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(Draw, AbuttingCellsTileWithoutGapOrOverlap) {
    WipeDrawTarget();
    for (int c = 0; c < 8; ++c) {
        for (int r = 0; r < 16; ++r) {
            // The right edge of one cell is the left edge of the next, 234 for the first two
            // columns. Neighbours differ in colour, so a pixel taken by the wrong cell shows up.
            DrawRectangle(210 + 24 * c, 50 + 24 * r, 234 + 24 * c, 74 + 24 * r,
                          (c + r) % 2 ? kRed : kBlue, 1);
        }
    }
    for (int y = 40; y < 450; ++y) {
        for (int x = 200; x < 410; ++x) {
            // Eight columns of 24 end at 210 + 192 = 402 and sixteen rows at 50 + 384 = 434. The
            // loops start outside these bounds to see that the margin stays black.
            bool board = x >= 210 && x < 402 && y >= 50 && y < 434;
            uint16_t want = board ? (((x - 210) / 24 + (y - 50) / 24) % 2 ? kRed : kBlue) : 0;
            ASSERT_EQ(Px(x, y), want) << x << "," << y;
        }
    }
}

// Mode 1 draws at param/255 per 565 channel: dst + (src - dst) * k / 255.
TEST_F(Draw, BlendModeOneMixesRectanglesByParam) {
    for (int k : {0, 5, 45, 128, 190, 255}) {
        SCOPED_TRACE(k);
        // Needed in each round: the mode and parameter of the previous one are still set and would
        // tint the white fill.
        ChooseBlend(0, 0);
        Fill(kWhite);
        ChooseBlend(1, k);
        DrawRectangle(0, 0, 641, 481, 0, 1);
        // The subtracted part is truncated, so small parameters may leave a channel alone. At k =
        // 5 red and blue lose 155 / 255 = 0 and stay 31, while green loses 315 / 255 = 1 and
        // becomes 62. At k = 45 the channels are 26, 52 and 26.
        int r = 31 - 31 * k / 255, g = 63 - 63 * k / 255, b = 31 - 31 * k / 255;
        EXPECT_EQ(Px(0, 0), (r << 11) | (g << 5) | b);
        EXPECT_EQ(Px(639, 479), Px(0, 0));
    }
    ChooseBlend(0, 77);  // mode 0 ignores its parameter
    Fill(kWhite);
    DrawRectangle(0, 0, 10, 10, kBlue, 1);
    EXPECT_EQ(Px(5, 5), kBlue);
}

// Each frame of a fade draws its picture opaque and one translucent box over it; the box never
// builds up across frames because the frames are wiped, but two boxes in one frame do.
TEST_F(Draw, TranslucentBoxesBuildUpOnlyWithinAFrame) {
    uint16_t first = 0;
    for (int frame = 0; frame < 3; ++frame) {
        WipeDrawTarget();
        ChooseBlend(0, 0);
        Fill(kWhite);
        ChooseBlend(1, 40);
        DrawRectangle(0, 0, 641, 481, 0, 1);
        if (frame == 0) first = Px(100, 100);
        EXPECT_EQ(Px(100, 100), first);
    }
    EXPECT_NE(first, kWhite);
    // No wipe or fill comes before this box, so it darkens the already mixed pixel. Red goes from
    // 31 to 27 with the first box and from 27 to 23 with this one; the shift by 11 below compares
    // red alone.
    DrawRectangle(0, 0, 641, 481, 0, 1);
    EXPECT_LT(Px(100, 100) >> 11, first >> 11);
}

TEST_F(Draw, WipeClearsWhateverTheBlend) {
    // With parameter 0 a wipe that went through the blend would leave the screen white, and with
    // 10 nearly so.
    for (int k : {0, 10, 255}) {
        ChooseBlend(0, 0);
        Fill(kWhite);
        ChooseBlend(1, k);
        WipeDrawTarget();
        const uint16_t* p = kittest::BackScreenPixels();
        ASSERT_NE(p, nullptr);
        // The range is W * H consecutive values, which relies on the back screen's rows having no
        // padding between them.
        EXPECT_TRUE(std::all_of(p, p + W * H, [](uint16_t v) { return v == 0; })) << k;
    }
}

// x and y are where the picture's top left corner lands, for mirrored blits too.
struct BlitCase {
    int x, y;
    bool keyed, mirrored;
};

TEST_F(Draw, BlitsMatchAReferenceWithClippingKeysAndMirroring) {
    const int pw = 20, ph = 12;
    WriteBmp("pat.bmp", pw, ph, Pattern);
    int h = LoadImageToGraph("pat.bmp", 0);
    ASSERT_GT(h, 0);
    // At x = -19 only the last target column of the 20 wide picture is visible, and mirrored it
    // shows source column 0. The cases at 640, 480 and -25 lie wholly outside and must leave the
    // green untouched.
    const BlitCase cases[] = {
        {5, 7, false, false},    {5, 7, true, false},   {-3, -4, false, false},
        {630, 475, true, false}, {-19, 0, false, true}, {640, 10, false, false},
        {0, 480, true, true},    {100, 50, true, true}, {-25, 0, false, false}};
    for (const BlitCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.x << "," << c.y << " keyed " << c.keyed << " mirrored " << c.mirrored);
        Fill(kGreen);
        if (c.mirrored) {
            BlitGraphMirrored(c.x, c.y, h, c.keyed);
        } else {
            BlitGraph(c.x, c.y, h, c.keyed);
        }
        int wrong = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                uint16_t want = kGreen;
                int u = x - c.x, v = y - c.y;
                if (u >= 0 && u < pw && v >= 0 && v < ph) {
                    // Mirroring turns the source column round inside the picture's own width and
                    // leaves the row alone: target column 0 reads source column 19.
                    uint32_t src = Pattern(c.mirrored ? pw - 1 - u : u, v);
                    // The key is tested on the source colour. Keyed diagonal pixels keep the
                    // green, while without the key they are drawn black.
                    if (!(c.keyed && src == 0)) want = To565(src);
                }
                if (Px(x, y) != want) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(Draw, InvalidHandlesDrawNothing) {
    Fill(kBlue);
    // Nothing has been loaded in this test, so 12345 stands for a handle that was never given out,
    // beside the negative and zero ones.
    for (int h : {-1, 0, 12345}) {
        BlitGraph(0, 0, h, 0);
        BlitGraphStretched(0, 0, 100, 100, h, 1);
        BlitGraphMirrored(0, 0, h, 1);
    }
    const uint16_t* p = kittest::BackScreenPixels();
    EXPECT_TRUE(std::all_of(p, p + W * H, [](uint16_t v) { return v == kBlue; }));
}

// A white ring on black, as a digit picture is drawn: shrunk to every digit size, every covered
// pixel is exactly white or left as it was, never a dark mix of the key.
TEST_F(Draw, StretchedDigitsHaveNoFringeAndStayInTheirSquare) {
    // The ring lies between radius 30 and 50 around (60, 60). Comparing squared distances keeps
    // the shape in whole numbers, with no grey edge pixels in the source.
    auto ring = [](int x, int y) -> uint32_t {
        int dx = x - 60, dy = y - 60, d = dx * dx + dy * dy;
        return d >= 30 * 30 && d <= 50 * 50 ? 0xFFFFFF : 0;
    };
    WriteBmp("ring.bmp", 120, 120, ring);
    int ringPixels = 0;
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 120; ++x) ringPixels += ring(x, y) != 0;
    }
    // The share is about 0.35 of the square and serves as the yardstick for every size below.
    const double ringShare = ringPixels / (120.0 * 120.0);
    int h = LoadImageToGraph("ring.bmp", 0);
    ASSERT_GT(h, 0);
    for (int size : {24, 32, 40, 48, 60, 120, 130}) {
        SCOPED_TRACE(size);
        Fill(kRed);
        const int x0 = 101, y0 = 57;
        BlitGraphStretched(x0, y0, x0 + size, y0 + size, h, 1);
        int white = 0, other = 0, outside = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                uint16_t p = Px(x, y);
                bool in = x >= x0 && x < x0 + size && y >= y0 && y < y0 + size;
                if (!in && p != kRed) ++outside;
                if (in && p == kWhite) ++white;
                // White and the red background are the only colours allowed inside, so an averaged
                // edge between white and the black key is counted here.
                if (in && p != kWhite && p != kRed) ++other;
            }
        }
        EXPECT_EQ(other, 0);
        EXPECT_EQ(outside, 0);
        // The ring keeps its share of the square.
        double share = static_cast<double>(white) / (size * size);
        // Small squares sample few pixels, so the share may be off by 0.05, which is about 29 of
        // the 576 pixels at size 24.
        EXPECT_NEAR(share, ringShare, 0.05);
    }
    // Drawn without the key the whole square is covered.
    Fill(kRed);
    BlitGraphStretched(-10, -10, 14, 14, h, 0);
    // The square ends before 14, so 13 is its last row and column. The corner reads a black source
    // pixel outside the ring, which must replace the red.
    EXPECT_EQ(Px(13, 13) == kRed, false);
    EXPECT_EQ(Px(14, 14), kRed);
}

struct StretchCase {
    int x1, y1, x2, y2;
    bool keyed;
};

// Every target pixel takes the source pixel under its centre: column
// floor((2 * (x - x1) + 1) * w / (2 * (x2 - x1))), and the same down; clipped anywhere.
TEST_F(Draw, StretchedBlitsSampleTheSourceUnderEachPixelCentre) {
    const int pw = 120, ph = 40;
    WriteBmp("pat.bmp", pw, ph, Pattern);
    int h = LoadImageToGraph("pat.bmp", 0);
    ASSERT_GT(h, 0);
    // The cases shrink, enlarge, clip at each side and copy one to one (5 to 125 by 5 to 45). The
    // single pixel at 200, 300 must read the middle of the source, column 60 and row 20.
    const StretchCase cases[] = {
        {10, 20, 34, 44, true},       {10, 20, 70, 80, true},      {3, 5, 10, 9, false},
        {0, 0, 350, 130, false},      {-13, -7, 47, 53, true},     {600, 450, 660, 510, true},
        {-500, 100, 140, 107, false}, {200, 300, 201, 301, false}, {5, 5, 125, 45, true}};
    for (const StretchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2
                                        << " keyed " << c.keyed);
        Fill(kGreen);
        BlitGraphStretched(c.x1, c.y1, c.x2, c.y2, h, c.keyed);
        const long long dw = c.x2 - c.x1, dh = c.y2 - c.y1;
        int wrong = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                uint16_t want = kGreen;
                if (x >= c.x1 && x < c.x2 && y >= c.y1 && y < c.y2) {
                    // The offset counts from x1 even when x1 is off the screen, so clipping must
                    // not shift the sampling. For -13 to 47, screen column 0 has offset 13 and
                    // reads 27 * 120 / 120 = column 27. Division truncates as a floor here because
                    // the offset is never negative.
                    auto u = static_cast<int>((2LL * (x - c.x1) + 1) * pw / (2 * dw));
                    auto v = static_cast<int>((2LL * (y - c.y1) + 1) * ph / (2 * dh));
                    uint32_t src = Pattern(u, v);
                    if (!(c.keyed && src == 0)) want = To565(src);
                }
                if (Px(x, y) != want) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(Draw, BlitsHonourTheBlendAndSkipKeyedPixels) {
    WriteBmp("half.bmp", 4, 1, [](int x, int) -> uint32_t { return x < 2 ? 0xFFFFFF : 0; });
    int h = LoadImageToGraph("half.bmp", 0);
    ASSERT_GT(h, 0);
    for (int k : {0, 64, 200, 255}) {
        SCOPED_TRACE(k);
        ChooseBlend(0, 0);
        WipeDrawTarget();
        DrawRectangle(0, 0, 10, 10, kBlue, 1);
        ChooseBlend(1, k);
        BlitGraph(0, 0, h, 1);
        // White over blue raises red and green from 0 while blue is already full and stays 31. At
        // k = 64 red becomes 7 and green 15.
        int r = 31 * k / 255, g = 63 * k / 255, b = 31 + (31 - 31) * k / 255;
        EXPECT_EQ(Px(0, 0), (r << 11) | (g << 5) | b);
        EXPECT_EQ(Px(3, 0), kBlue) << "keyed pixels stay out";
        // The unkeyed blit uses row 1, where the blue is still unmixed. On row 0 it would blend a
        // second time over the white pixels.
        BlitGraph(0, 1, h, 0);
        // Black over blue lowers only the blue channel: 31 - 7 = 24 at k = 64.
        int dark = 31 - 31 * k / 255;
        EXPECT_EQ(Px(3, 1), dark) << "unkeyed black blends too";
    }
}

}  // namespace
