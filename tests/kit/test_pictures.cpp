// Pictures: decoding, handles, the colour key fixed at load, shared decoded data, split pictures
// and broken files.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "kit/internal.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "kit/video.h"
#include "support/support.h"

namespace {

// The tests write small BMP and JPEG files, load them through the kit's public calls and read the
// result back as RGB565 pixels from the back screen. Some also look inside the kit, following a
// handle from its graph to the decoded picture and the cache, to prove that data is shared,
// replaced and released. Pixel colours come from functions of (x, y), so a test can work out what
// it expects from the same formula. The fixture gives each test a fresh library and a scratch
// folder, which is why the files have bare names.
constexpr int W = 640, H = 480;

// Builds a 24-bit surface by asking rgb for a 0xRRGGBB value at each pixel. The caller owns the
// surface and must free it.
SDL_Surface* MakeSurface(int w, int h, const std::function<uint32_t(int, int)>& rgb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    for (int y = 0; y < h; ++y) {
        // Rows are found by pitch, not by w * 3, because SDL may pad a row: 30 pixels take 90
        // bytes, which is not a multiple of four.
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            uint32_t c = rgb(x, y);
            row[x * 3] = static_cast<uint8_t>(c >> 16);
            row[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(c);
        }
    }
    return s;
}

// The ASSERT macros need a function that returns void, and a failure leaves only this helper; the
// calling test runs on and fails at its load.
void WriteBmp(const std::string& path, int w, int h, const std::function<uint32_t(int, int)>& rgb) {
    SDL_Surface* s = MakeSurface(w, h, rgb);
    ASSERT_EQ(SDL_SaveBMP(s, path.c_str()), 0);
    SDL_FreeSurface(s);
}

void WriteJpeg(const std::string& path, int w, int h,
               const std::function<uint32_t(int, int)>& rgb) {
    SDL_Surface* s = MakeSurface(w, h, rgb);
    // JPEG is lossy even at quality 95, so tests on these files compare against ranges rather than
    // exact colours.
    ASSERT_EQ(IMG_SaveJPG(s, path.c_str(), 95), 0);
    SDL_FreeSurface(s);
}

uint16_t Px(int x, int y) {
    return kittest::BackScreenPixel(x, y);
}

// Red is the top five bits, so 0xF800 gives 31, the largest value.
int R5(uint16_t p) {
    return p >> 11;
}
// Green is the middle six bits: 0x07E0 >> 5 is 63, and the mask drops the red bits that lie above.
int G6(uint16_t p) {
    return (p >> 5) & 63;
}

class Pictures : public ::testing::Test {
  protected:
    // The scratch folder is entered first so that relative names land there, and the test backend
    // is chosen before the library starts on it.
    void SetUp() override {
        support::EnterScratchDir();
        kittest::Reset();
        kittest::UseTestBackend();
        ASSERT_EQ(InitializeLibrary(), 0);
    }
    void TearDown() override { kittest::Reset(); }
    // The back screen is read as one run of W * H pixels with no gaps between rows, so a single
    // stray pixel anywhere makes this false.
    bool ScreenIs(uint16_t c) {
        const uint16_t* p = kittest::BackScreenPixels();
        return std::all_of(p, p + W * H, [c](uint16_t v) { return v == c; });
    }
};

TEST_F(Pictures, BmpAndJpegDecodeAtTheirSize) {
    WriteBmp("a.bmp", 30, 20, [](int x, int) -> uint32_t { return x < 15 ? 0xFF0000 : 0x0000FF; });
    WriteJpeg("b.jpg", 64, 48, [](int, int y) -> uint32_t { return y < 24 ? 0xFFFFFF : 0x00FF00; });
    int a = LoadImageToGraph("a.bmp", 0);
    int b = LoadImageToGraph("b.jpg", 0);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    WipeDrawTarget();
    BlitGraph(0, 0, a, 0);
    EXPECT_EQ(Px(0, 0), 0xF800);
    // (29, 19) is the last pixel of the 30 x 20 picture and lies in its blue half; x = 30 below is
    // the first column outside it.
    EXPECT_EQ(Px(29, 19), 0x001F);
    EXPECT_EQ(Px(30, 0), 0) << "drawn at its own size";
    BlitGraph(100, 100, b, 0);
    // The samples are rows 5 and 40 of the picture, well away from the colour change at row 24,
    // where JPEG blocks could mix the two halves.
    uint16_t top = Px(130, 105), bottom = Px(130, 140);
    EXPECT_GE(R5(top), 29);
    EXPECT_GE(G6(top), 60);
    EXPECT_LE(R5(bottom), 2);
    EXPECT_GE(G6(bottom), 60);
    // Drawn at x = 100, the 64 columns end at 163, so 164 must still be wiped. (163, 147) is the
    // picture's last pixel.
    EXPECT_EQ(Px(164, 100), 0);
    EXPECT_EQ(Px(163, 147) != 0, true);
}

TEST_F(Pictures, EveryLoadGivesANewHandleAndTheDataIsShared) {
    WriteBmp("a.bmp", 8, 8, [](int, int) -> uint32_t { return 0x808080; });
    std::set<int> seen;
    int last = 0;
    for (int i = 0; i < 50; ++i) {
        int h = LoadImageToGraph("a.bmp", 0);
        // As last starts at 0, this also requires the first handle to be positive.
        ASSERT_GT(h, last) << "handles grow and are never reused";
        last = h;
        seen.insert(h);
    }
    int split[4];
    // The 8 x 8 file is cut into two by two pieces of 4 x 4. Their handles join the 50
    // whole-picture ones in seen, so the checks below cover 54 handles.
    ASSERT_EQ(LoadSplitImageToGraphs("a.bmp", 4, 2, 2, 4, 4, split, 0), 0);
    for (int h : split) {
        EXPECT_GT(h, last);
        EXPECT_TRUE(seen.insert(h).second);
    }
    // One decoded copy serves every handle of the file under one key.
    auto pictureOf = [](int h) {
        const kit::Graph* g = kit::FindGraph(h);
        return g ? g->picture.get() : nullptr;
    };
    const kit::Picture* shared = pictureOf(*seen.begin());
    ASSERT_NE(shared, nullptr);
    for (int h : seen) EXPECT_EQ(pictureOf(h), shared);
    EXPECT_EQ(kit::Video().pictureCache.size(), 1u);
    SetColorKey(0, 255, 0);
    int green = LoadImageToGraph("a.bmp", 0);
    EXPECT_NE(pictureOf(green), shared) << "another key is another picture";
    // DrawImageFile takes no handle number.
    DrawImageFile(0, 0, "a.bmp", 0);
    // The green key is still in force here, and the handle right after green shows that the draw
    // in between used up no number.
    EXPECT_EQ(LoadImageToGraph("a.bmp", 0), green + 1);
}

// The key in force when a picture is loaded stays with it.
TEST_F(Pictures, TheColourKeyIsFixedAtLoadTime) {
    WriteBmp("k.bmp", 2, 1, [](int x, int) -> uint32_t { return x == 0 ? 0x000000 : 0x00FF00; });
    struct Case {
        int r, g, b;
        bool blackShows, greenShows;
    };
    const Case cases[] = {
        {0, 0, 0, false, true}, {0, 255, 0, true, false}, {255, 0, 255, true, true}};
    std::vector<int> handles;
    for (const Case& c : cases) {
        SetColorKey(c.r, c.g, c.b);
        handles.push_back(LoadImageToGraph("k.bmp", 0));
    }
    // Black is made the key again before any drawing. If the key were looked up at draw time, the
    // picture loaded under green would lose its black pixel instead of its green one.
    SetColorKey(0, 0, 0);
    for (size_t i = 0; i < handles.size(); ++i) {
        SCOPED_TRACE(i);
        // Blue is neither of the picture's colours, so a pixel left out by the key shows as 0x001F
        // and cannot be mistaken for a drawn one.
        DrawRectangle(0, 0, 10, 10, 0x001F, 1);
        BlitGraph(0, 0, handles[i], 1);
        EXPECT_EQ(Px(0, 0), cases[i].blackShows ? 0x0000 : 0x001F);
        EXPECT_EQ(Px(1, 0), cases[i].greenShows ? 0x07E0 : 0x001F);
        // DrawImageFile applies the key in force at its call.
        SetColorKey(cases[i].r, cases[i].g, cases[i].b);
        DrawRectangle(0, 0, 10, 10, 0x001F, 1);
        DrawImageFile(0, 0, "k.bmp", 1);
        EXPECT_EQ(Px(0, 0), cases[i].blackShows ? 0x0000 : 0x001F);
        EXPECT_EQ(Px(1, 0), cases[i].greenShows ? 0x07E0 : 0x001F);
        // Puts black back so that the next round's BlitGraph again runs under a key other than the
        // one its picture may have been loaded with.
        SetColorKey(0, 0, 0);
    }
}

TEST_F(Pictures, SplitPiecesRunLeftToRightThenTopToBottom) {
    struct Case {
        int total, across, down, pw, ph;
    };
    // The last case asks for 5 pieces of a 3 x 2 grid, so a total smaller than the grid is allowed
    // and simply leaves the last cell out.
    const Case cases[] = {{10, 10, 1, 120, 120}, {6, 3, 2, 10, 8}, {5, 3, 2, 10, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        // Piece i is filled with grey level 20 * (i + 1).
        WriteBmp("s.bmp", c.across * c.pw, c.down * c.ph, [&](int x, int y) -> uint32_t {
            // With three 10 x 8 pieces across, pixel (25, 9) is in row 1, column 2, which is piece
            // 5: 20 * (1 * 3 + 2 + 1) = 120. Ten pieces reach 200, so the level still fits a byte.
            uint32_t v = 20u * static_cast<uint32_t>((y / c.ph) * c.across + x / c.pw + 1);
            return v << 16 | v << 8 | v;
        });
        std::vector<int> h(static_cast<size_t>(c.total));
        ASSERT_EQ(
            LoadSplitImageToGraphs("s.bmp", c.total, c.across, c.down, c.pw, c.ph, h.data(), 0), 0);
        for (int i = 0; i < c.total; ++i) {
            WipeDrawTarget();
            BlitGraph(5, 5, h[static_cast<size_t>(i)], 0);
            uint32_t v = 20u * static_cast<uint32_t>(i + 1);
            // The expected grey goes through the kit's own narrowing, since most levels lose low
            // bits in RGB565. The first and last pixels together pin both the piece's origin and
            // its extent.
            EXPECT_EQ(Px(5, 5), kit::Rgb565(v, v, v)) << i;
            EXPECT_EQ(Px(5 + c.pw - 1, 5 + c.ph - 1), kit::Rgb565(v, v, v)) << i;
            EXPECT_EQ(Px(5 + c.pw, 5), 0) << "a piece has the piece's size";
        }
        std::remove("s.bmp");
    }
}

TEST_F(Pictures, AFailedSplitFillsEveryEntryWithMinusOne) {
    WriteBmp("n.bmp", 100, 10, [](int, int) -> uint32_t { return 0xFFFFFF; });
    struct Case {
        const char* file;
        int total, across, down, pw, ph;
    };
    // After the missing file, each case breaks one rule for the 100 x 10 picture: ten pieces of 11
    // are 110 wide, 11 rows exceed 10, ten pieces do not fit a 5 x 1 grid, and a grid cannot have
    // 0 columns.
    const Case cases[] = {{"missing.bmp", 10, 10, 1, 10, 10},
                          {"n.bmp", 10, 10, 1, 11, 10},
                          {"n.bmp", 10, 10, 1, 10, 11},
                          {"n.bmp", 10, 5, 1, 10, 10},
                          {"n.bmp", 4, 0, 1, 10, 10}};
    for (const Case& c : cases) {
        int h[10];
        // 77 is neither a failure code nor a value the call should leave, so an entry that was not
        // written shows up. Only the first total entries are the call's to fill.
        std::fill(h, h + 10, 77);
        EXPECT_EQ(LoadSplitImageToGraphs(c.file, c.total, c.across, c.down, c.pw, c.ph, h, 0), -1);
        EXPECT_TRUE(std::all_of(h, h + c.total, [](int v) { return v == -1; })) << c.file;
    }
}

// Broken files load as -1 and draw nothing; nothing crashes.
TEST_F(Pictures, BrokenFilesGiveMinusOneAndDrawNothing) {
    WriteBmp("good.bmp", 64, 64,
             [](int x, int y) -> uint32_t { return (x * 4) << 16 | (y * 4) << 8 | 1; });
    WriteJpeg("good.jpg", 64, 64,
              [](int x, int y) -> uint32_t { return (x * 4) << 16 | (y * 4) << 8 | 9; });
    std::string bmp = support::ReadFileBytes("good.bmp");
    std::string jpg = support::ReadFileBytes("good.jpg");
    // These sizes make sure that the cuts below really shorten the files and that the header bytes
    // being changed exist.
    ASSERT_GT(bmp.size(), 1000u);
    ASSERT_GT(jpg.size(), 200u);
    std::string hugeBmp = bmp;
    // A BMP header keeps its width at byte 18 and its height at byte 22, lowest byte first. Three
    // bytes of 0x7f make each 0x7F7F7F, or 8355711, while the file still holds 64 x 64 pixels.
    hugeBmp[18] = hugeBmp[19] = hugeBmp[20] = '\x7f';  // width far beyond the data
    hugeBmp[22] = hugeBmp[23] = hugeBmp[24] = '\x7f';
    std::string garbage(4096, '\0');
    // The bytes follow a fixed formula, so each run tests the same garbage: 7, 138, 13 and so on.
    // Putting "BM" in front for garbage.bmp adds the signature a BMP starts with, so the nonsense
    // begins only after it.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 131 + 7);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {{"empty.bmp", ""},
                          {"cut.bmp", bmp.substr(0, bmp.size() / 2)},
                          {"header.bmp", bmp.substr(0, 30)},
                          {"huge.bmp", hugeBmp},
                          {"cut.jpg", jpg.substr(0, jpg.size() / 2)},
                          {"head.jpg", jpg.substr(0, 4)},
                          {"garbage.jpg", garbage},
                          {"garbage.bmp", "BM" + garbage},
                          {"text.jpg", "not a picture at all\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(support::WriteFileBytes(c.name, c.bytes));
        EXPECT_EQ(LoadImageToGraph(c.name, 0), -1);
        // The screen is filled with a colour other than black, so both a partly drawn picture and
        // an accidental wipe would be noticed.
        DrawRectangle(0, 0, 641, 481, 0x1234, 1);
        DrawImageFile(0, 0, c.name, 0);
        EXPECT_TRUE(ScreenIs(0x1234));
    }
    EXPECT_EQ(LoadImageToGraph("no such file.bmp", 0), -1);
    EXPECT_EQ(LoadImageToGraph("", 0), -1);
    EXPECT_EQ(LoadImageToGraph(nullptr, 0), -1);
    // The intact files must still load after all the failures, which also shows that the cuts, not
    // the way the files were written, caused the -1.
    EXPECT_GT(LoadImageToGraph("good.bmp", 0), 0);
    EXPECT_GT(LoadImageToGraph("good.jpg", 0), 0);
}

// A file rewritten on disk is decoded again rather than served from the shared copy.
TEST_F(Pictures, ARewrittenFileIsDecodedAgain) {
    WriteBmp("r.bmp", 4, 4, [](int, int) -> uint32_t { return 0xFF0000; });
    int a = LoadImageToGraph("r.bmp", 0);
    std::remove("r.bmp");
    // The new file is 5 wide instead of 4, so its length changes along with its content and the
    // test does not hang on the two writes having different times.
    WriteBmp("r.bmp", 5, 4, [](int, int) -> uint32_t { return 0x0000FF; });
    int b = LoadImageToGraph("r.bmp", 0);
    WipeDrawTarget();
    // The old handle still draws red: a rewrite affects later loads, not pictures already held.
    // The second is drawn at x = 10, clear of the first.
    BlitGraph(0, 0, a, 0);
    BlitGraph(10, 0, b, 0);
    EXPECT_EQ(Px(0, 0), 0xF800);
    EXPECT_EQ(Px(10, 0), 0x001F);
}

// A long session reloads the same pictures all the time, some every frame, and a file may be
// rewritten meanwhile: the decoded data stays one copy per file and key, and DrawImageFile
// holds on to nothing.
TEST_F(Pictures, ReloadingKeepsOneDecodedCopyPerFileAndKey) {
    struct Round {
        int loads, draws;
        bool rewrite;
    };
    // Rounds with only loads, only draws or both are mixed with rewrites. The round of 10 draws
    // after a rewrite checks that DrawImageFile alone also replaces the old copy.
    const Round rounds[] = {{200, 0, false}, {0, 300, false}, {50, 50, true},
                            {1, 1, true},    {0, 10, true},   {100, 100, false}};
    WriteBmp("cut.bmp", 16, 16, [](int, int) -> uint32_t { return 0x202020; });
    const auto& cache = kit::Video().pictureCache;
    int colour = 0;
    for (const Round& r : rounds) {
        SCOPED_TRACE(testing::Message() << r.loads << " loads, " << r.draws << " draws");
        if (r.rewrite) {
            ++colour;
            std::remove("cut.bmp");
            // Each rewrite makes the picture one column wider, 17, 18 and then 19, and the width
            // is what tells the versions apart below.
            WriteBmp("cut.bmp", 16 + colour, 16, [colour](int, int) -> uint32_t {
                return 0x100000u * static_cast<uint32_t>(colour * 8);
            });
        }
        std::vector<int> handles;
        for (int i = 0; i < r.loads; ++i) handles.push_back(LoadImageToGraph("cut.bmp", 0));
        for (int i = 0; i < r.draws; ++i) DrawImageFile(0, 0, "cut.bmp", 0);
        ASSERT_EQ(cache.size(), 1u) << "a rewritten file replaces its old copy";
        const auto& held = cache.begin()->second.picture;
        EXPECT_EQ(held->w, 16 + colour) << "the copy is of the file as it is now";
        // This compares the shared pointers themselves, so equal pixels in a second copy would not
        // pass. Only this round's handles are checked, as older ones may hold an earlier version.
        for (int h : handles) EXPECT_EQ(kit::FindGraph(h)->picture, held);
    }
    // Only the cache and the one record of the whole picture, shared by all its handles, hold
    // decoded data: no draw left a reference behind.
    EXPECT_EQ(cache.begin()->second.picture.use_count(), 2);
    // Handles stay cheap however many are taken: one record per distinct piece.
    EXPECT_EQ(kit::Video().pieces.size(), 1u + colour);
    // Another key is one more copy, and reloading under it adds none.
    SetColorKey(0, 255, 0);
    // The twenty draws under the green key must share one new entry beside the black-keyed one,
    // giving two.
    for (int i = 0; i < 20; ++i) DrawImageFile(0, 0, "cut.bmp", 1);
    EXPECT_EQ(cache.size(), 2u);
}

TEST_F(Pictures, BackslashPathsReachTheFolder) {
    // The folder is made and filled with a forward slash and the name Dot.bmp. The second load
    // also differs in letter case, so it must succeed even where the file system tells cases
    // apart.
    std::filesystem::create_directory("pics");
    WriteBmp("pics/Dot.bmp", 1, 1, [](int, int) -> uint32_t { return 0xFFFFFF; });
    EXPECT_GT(LoadImageToGraph("pics\\Dot.bmp", 0), 0);
    EXPECT_GT(LoadImageToGraph("pics\\dot.BMP", 0), 0);
}

}  // namespace
