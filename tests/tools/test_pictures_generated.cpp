// The generated pictures: format, size, transparency, legibility and that each shows its own thing.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/assetgen/asset_names.h"
#include "tools/assetgen/pictures_parts.h"

namespace {

using assets::AssetRole;

// Decodes the generated pictures into plain RGB pixels and measures them: sizes, shares of black
// or green, mean brightness, and the number of pixels in which two pictures differ. Decode gives
// an Image, At reads one pixel of it, and DifferingPixels and MeanLuma reduce images to the
// numbers that the tests hold against fixed limits. A picture that can't be loaded becomes an
// empty 0 x 0 Image, so tests that read fixed coordinates check a size first. The last test works
// differently: it draws each picture again on a canvas and compares the boxes recorded there.
struct Pixel {
    std::uint8_t r, g, b;
    // Exact on purpose: (1, 0, 0) is not black. Such a test suits lossless pictures, as JPEG may
    // shift a value slightly.
    bool Black() const { return r == 0 && g == 0 && b == 0; }
    bool PureGreen() const { return r == 0 && g == 255 && b == 0; }
    // The weights add up to 1, so the result runs from 0 to 255; pure green gives about 150.
    double Luma() const { return 0.299 * r + 0.587 * g + 0.114 * b; }
};

// Pixels lie row by row, with px holding w * h of them. A width and height of 0 mean that nothing
// was decoded.
struct Image {
    int w = 0, h = 0;
    std::vector<Pixel> px;
    // There is no range check, so callers must stay inside the picture. In a 640-wide picture, x 2
    // and y 1 give index 642.
    const Pixel& At(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
};

std::string PathOf(std::string_view name) {
    return std::string(PONTARA_ASSET_DIR) + "/" + std::string(name);
}

// Converting to RGB24 first means that the copy below meets three bytes per pixel in the order r,
// g, b, whatever the file held. Either failure returns the empty Image instead of stopping the
// test.
Image Decode(std::string_view name) {
    Image img;
    SDL_Surface* raw = IMG_Load(PathOf(name).c_str());
    if (!raw) return img;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(raw);
    if (!rgb) return img;
    img.w = rgb->w;
    img.h = rgb->h;
    img.px.resize(static_cast<std::size_t>(img.w) * img.h);
    for (int y = 0; y < img.h; ++y) {
        // Rows are found by pitch, not by 3 * w, because a surface may pad each row with extra
        // bytes.
        const auto* row = static_cast<const std::uint8_t*>(rgb->pixels) +
                          static_cast<std::ptrdiff_t>(y) * rgb->pitch;
        for (int x = 0; x < img.w; ++x)
            img.px[static_cast<std::size_t>(y) * img.w + x] = {row[3 * x], row[3 * x + 1],
                                                               row[3 * x + 2]};
    }
    SDL_FreeSurface(rgb);
    return img;
}

// Returns fewer than n bytes when the file is shorter, and none when it can't be opened, so a
// caller must check the size before indexing.
std::string Head(std::string_view name, std::size_t n) {
    std::ifstream in(PathOf(name), std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(n));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// The pointers lead into kAssetNames itself; nothing is copied.
std::vector<const assets::AssetName*> Pictures(AssetRole role) {
    std::vector<const assets::AssetName*> out;
    for (const auto& a : assets::kAssetNames) {
        if (a.kind == assets::AssetKind::Picture && a.role == role) out.push_back(&a);
    }
    return out;
}

// Pixels that differ by more than a little (JPEG noise aside) between two pictures of one size.
int DifferingPixels(const Image& a, const Image& b, int tolerance = 24) {
    // Different sizes count as wholly different: 160 x 180 against 100 x 100 gives 38800. Two
    // pictures that both failed to load give 0, and so fail a test that demands a difference.
    if (a.w != b.w || a.h != b.h) return a.w * a.h + b.w * b.h;
    int n = 0;
    for (std::size_t i = 0; i < a.px.size(); ++i) {
        // The three channel differences are added before the comparison. With the tolerance of 24,
        // a change of (10, 10, 4) is ignored and one of (10, 10, 5) counts.
        const int d = std::abs(a.px[i].r - b.px[i].r) + std::abs(a.px[i].g - b.px[i].g) +
                      std::abs(a.px[i].b - b.px[i].b);
        if (d > tolerance) ++n;
    }
    return n;
}

// The area is cut off at the right and bottom edges, and the mean is taken over the pixels really
// there. x and y must not be negative. An area without pixels gives 0, which also avoids a
// division by zero.
double MeanLuma(const Image& img, int x, int y, int w, int h) {
    double sum = 0;
    int n = 0;
    for (int yy = y; yy < y + h && yy < img.h; ++yy) {
        for (int xx = x; xx < x + w && xx < img.w; ++xx) {
            sum += img.At(xx, yy).Luma();
            ++n;
        }
    }
    return n ? sum / n : 0;
}

TEST(GeneratedPictures, EveryPictureDecodesInTheFormatItsNameGivesAtItsSize) {
    for (const auto& a : assets::kAssetNames) {
        if (a.kind != assets::AssetKind::Picture) continue;
        // 30 bytes reach just past the bits-per-pixel field of a BMP, which sits at offset 28.
        const std::string head = Head(a.name, 30);
        // Must hold before head[28] and the substr calls below are used.
        ASSERT_GE(head.size(), 30u) << a.name;
        if (a.name.ends_with(".bmp")) {
            EXPECT_EQ(head.substr(0, 2), "BM") << a.name;
            // Only the low byte of the two-byte little-endian field is read, which is enough to
            // tell 24 from the other usual depths.
            EXPECT_EQ(static_cast<unsigned char>(head[28]), 24) << a.name << " is not a 24-bit BMP";
        } else {
            // Names ending in .jpg and .JPG both come here. A JPEG opens with the marker FF D8,
            // and the next marker begins with FF again.
            EXPECT_EQ(head.substr(0, 3), "\xFF\xD8\xFF") << a.name << " is not a JPEG";
        }
        // A failed decode shows up as 0 x 0 and misses the listed size.
        const Image img = Decode(a.name);
        EXPECT_EQ(img.w, a.width) << a.name;
        EXPECT_EQ(img.h, a.height) << a.name;
    }
}

TEST(GeneratedPictures, SizesFitTheScreenLayout) {
    for (AssetRole role :
         {AssetRole::FullScreen, AssetRole::CutIn, AssetRole::EndingPhoto, AssetRole::Frame}) {
        for (const auto* a : Pictures(role)) {
            EXPECT_EQ(a->width, 640) << a->name;
            EXPECT_EQ(a->height, 480) << a->name;
        }
    }
    // Portraits stand at x 480 and at y 300 on the lesson screen.
    for (const auto* a : Pictures(AssetRole::Portrait)) {
        // 480 + 160 is 640 and 300 + 180 is 480, so a portrait of the largest size just touches
        // the right and bottom edges.
        EXPECT_LE(a->width, 160) << a->name;
        EXPECT_LE(a->height, 180) << a->name;
    }
    struct Placement {
        const char* name;
        int x, y;
    };
    // Each entry gives a picture with the x and y of its top left corner; the loop below checks
    // that it ends inside 640 x 480. "css.bmp" at 150, 220 may thus be at most 490 wide and 260
    // high.
    const Placement placements[] = {{"css.bmp", 150, 220},         {"callfalse.jpg", 150, 220},
                                    {"clear.bmp", 180, 200},       {"gameover.bmp", 180, 200},
                                    {"tudukeru.jpg", 180, 300},    {"rumokime2.jpg", 50, 300},
                                    {"rumokime3.jpg", 50, 300},    {"opening2.bmp", 410, 350},
                                    {"hissatu.bmp", 480, 430},     {"yajirusi.bmp", 50, 320},
                                    {"zuberikime7.bmp", 50, 80},   {"zuberikime3.bmp", 120, 100},
                                    {"zuberikime4.bmp", 350, 100}, {"zuberikime5.bmp", 120, 300},
                                    {"zuberikime6.bmp", 350, 300}};
    for (const Placement& p : placements) {
        const auto* a = assets::FindAsset(p.name);
        ASSERT_NE(a, nullptr) << p.name;
        EXPECT_LE(p.x + a->width, 640) << p.name;
        EXPECT_LE(p.y + a->height, 480) << p.name;
    }
    // The special marks stand 15 px apart; the 2 x 2 panels 230 across and 200 down.
    EXPECT_LE(assets::FindAsset("hissatu.bmp")->height, 15);
    // The limits come from the corners in the table above: 350 - 120 is 230 and 300 - 100 is 200,
    // so no panel runs into its neighbour.
    for (const char* panel :
         {"zuberikime3.bmp", "zuberikime4.bmp", "zuberikime5.bmp", "zuberikime6.bmp"}) {
        EXPECT_LE(assets::FindAsset(panel)->width, 230) << panel;
        EXPECT_LE(assets::FindAsset(panel)->height, 200) << panel;
    }
    EXPECT_EQ(assets::FindAsset("Num.bmp")->width, 1200);
    EXPECT_EQ(assets::FindAsset("Num.bmp")->height, 120);
}

TEST(GeneratedPictures, DigitStripHoldsTenDistinctLightDigits) {
    const Image num = Decode("Num.bmp");
    // The loops below read fixed coordinates through At, so the size must be right before they
    // start.
    ASSERT_EQ(num.w, 1200);
    ASSERT_EQ(num.h, 120);
    std::vector<Image> cells(10);
    for (int d = 0; d < 10; ++d) {
        Image& cell = cells[d];
        // DifferingPixels compares w and h first, so each cell needs its size as well as its
        // pixels.
        cell.w = cell.h = 120;
        int ink = 0, dark = 0;
        for (int y = 0; y < 120; ++y) {
            for (int x = 0; x < 120; ++x) {
                // Digit d fills the columns from 120 * d on; digit 3 has x 360 to 479.
                const Pixel p = num.At(120 * d + x, y);
                cell.px.push_back(p);
                if (!p.Black()) ++ink;
                // Black is the ground and not ink, so it is left out of the dark count.
                if (!p.Black() && p.Luma() < 60) ++dark;
            }
        }
        // A cell has 14400 pixels, so the ink must lie between 1440 and 10080, both ends excluded.
        EXPECT_GT(ink, 120 * 120 / 10) << "digit " << d << " has too little ink";
        EXPECT_LT(ink, 120 * 120 * 7 / 10) << "digit " << d << " is not a glyph on black";
        // Less than a tenth of the ink may be dark: with 3000 ink pixels, at most 299.
        EXPECT_LT(dark, ink / 10) << "digit " << d << " would show dark against dark backgrounds";
        // A glyph stays inside its own cell: the cell's left and right columns are black.
        for (int y = 0; y < 120; ++y) {
            EXPECT_TRUE(num.At(120 * d, y).Black()) << d;
            EXPECT_TRUE(num.At(120 * d + 119, y).Black()) << d;
        }
    }
    // Starting b at a + 1 compares each of the 45 pairs once.
    for (int a = 0; a < 10; ++a) {
        for (int b = a + 1; b < 10; ++b)
            EXPECT_GT(DifferingPixels(cells[a], cells[b]), 400) << a << " vs " << b;
    }
}

TEST(GeneratedPictures, EndingFramesHavePureGreenWindows) {
    for (const char* name : {"end3.bmp", "end5.bmp", "end7.bmp"}) {
        const Image img = Decode(name);
        ASSERT_EQ(img.w, 640) << name;
        int green = 0;
        // PureGreen gives a bool, which adds 1 or 0.
        for (const Pixel& p : img.px) green += p.PureGreen();
        // More than 102400 of the 307200 pixels must be green, yet not the whole picture.
        EXPECT_GT(green, 640 * 480 / 3) << name;
        EXPECT_LT(green, 640 * 480) << name << " has no frame around its window";
        // The window is one solid block around the middle of the screen.
        for (int y = 200; y < 280; ++y) {
            for (int x = 200; x < 440; ++x)
                ASSERT_TRUE(img.At(x, y).PureGreen()) << name << " at " << x << "," << y;
        }
    }
}

TEST(GeneratedPictures, PortraitsStandOnBlack) {
    for (const auto* a : Pictures(AssetRole::Portrait)) {
        const Image img = Decode(a->name);
        ASSERT_EQ(img.w, a->width) << a->name;
        // Only the two top corners are looked at, 6 x 6 pixels each; img.w - 1 - x walks inwards
        // from the right edge.
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 6; ++x) {
                EXPECT_TRUE(img.At(x, y).Black()) << a->name;
                EXPECT_TRUE(img.At(img.w - 1 - x, y).Black()) << a->name;
            }
        }
        // Counts the pixels that are not black. At 160 x 180 the figure must cover more than 7200
        // and fewer than 25920 of the 28800 pixels.
        int figure = 0;
        for (const Pixel& p : img.px) figure += !p.Black();
        EXPECT_GT(figure, img.w * img.h / 4) << a->name << " shows too little of its figure";
        EXPECT_LT(figure, img.w * img.h * 9 / 10) << a->name << " has no transparent background";
    }
}

TEST(GeneratedPictures, FacesChangeOverTheThreeHpBands) {
    for (const char* stem : {"serubo", "peruto", "gurimo", "okuta", "zanta", "dorube", "zuberi",
                             "tarumo", "bolka", "hasuku", "rafuta", "miruda", "bakkasu",
                             "rumobekku", "rumobekku2", "rumobekku3", "kerushi"}) {
        const std::string s(stem);
        const Image band[3] = {Decode(s + "0.bmp"), Decode(s + "1.bmp"), Decode(s + "2.bmp")};
        // Compares 0 with 1, 0 with 2, and 1 with 2. If no band could be loaded, the difference is
        // 0 and the check fails.
        for (int a = 0; a < 3; ++a) {
            for (int b = a + 1; b < 3; ++b)
                EXPECT_GT(DifferingPixels(band[a], band[b]), 150) << stem << a << b;
        }
        // Same figure: the bands differ in the face, not everywhere.
        EXPECT_LT(DifferingPixels(band[0], band[1]), 160 * 180 / 4) << stem;
    }
}

TEST(GeneratedPictures, NoTwoFiguresLookTheSame) {
    std::vector<std::string> names;
    for (const auto* a : Pictures(AssetRole::Portrait)) {
        const std::string n(a->name);
        // Bands 1 and 2 are meant to resemble band 0 of the same figure, so keeping them would
        // break the strict limit below. "serubo0.bmp" stays and "serubo1.bmp" goes;
        // "rumobekku20.bmp" stays because it ends in 0.
        if (!n.ends_with("1.bmp") && !n.ends_with("2.bmp"))
            names.push_back(n);  // band 0 and single pictures
    }
    std::map<std::string, Image> images;
    // Each picture is decoded once here, since every one takes part in many pairs.
    for (const auto& n : names) images[n] = Decode(n);
    for (std::size_t i = 0; i < names.size(); ++i) {
        for (std::size_t j = i + 1; j < names.size(); ++j) {
            // 1500 is ten times what two bands of one figure must differ by, so a changed face
            // alone need not be enough.
            EXPECT_GT(DifferingPixels(images[names[i]], images[names[j]]), 1500)
                << names[i] << " vs " << names[j];
        }
    }
}

TEST(GeneratedPictures, NoTwoPicturesAreAlike) {
    struct Entry {
        std::string name;
        Image full;
        Image thumb;  // 8 x 8 block means, to find the close pairs quickly
    };
    // Works in two stages: every picture gets a thumbnail, and only pairs whose thumbnails nearly
    // agree are compared in full, which would be slow for every pair.
    std::vector<Entry> all;
    for (const auto& a : assets::kAssetNames) {
        if (a.kind != assets::AssetKind::Picture) continue;
        Entry e{std::string(a.name), Decode(a.name), {}};
        // The division rounds down, so leftover columns and rows are ignored. A picture under 8
        // pixels high gets an empty thumbnail, which differs from another empty one by 0, and the
        // pair goes on to the full comparison.
        e.thumb.w = e.full.w / 8;
        e.thumb.h = e.full.h / 8;
        for (int ty = 0; ty < e.thumb.h; ++ty) {
            for (int tx = 0; tx < e.thumb.w; ++tx) {
                // 64 values of at most 255 add up to 16320, which fits an int, and the mean fits a
                // byte again.
                int r = 0, g = 0, b = 0;
                for (int y = 0; y < 8; ++y) {
                    for (int x = 0; x < 8; ++x) {
                        const Pixel& p = e.full.At(tx * 8 + x, ty * 8 + y);
                        r += p.r;
                        g += p.g;
                        b += p.b;
                    }
                }
                e.thumb.px.push_back(
                    {std::uint8_t(r / 64), std::uint8_t(g / 64), std::uint8_t(b / 64)});
            }
        }
        all.push_back(std::move(e));
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            const Entry& a = all[i];
            const Entry& b = all[j];
            // Pictures of different sizes are taken as distinct without looking at them.
            if (a.full.w != b.full.w || a.full.h != b.full.h) continue;
            // A 640 x 480 picture has 80 x 60 block means; once more than 20 of these differ, the
            // pair is distinct and needs no full comparison.
            if (DifferingPixels(a.thumb, b.thumb) > 20) continue;
            EXPECT_GT(DifferingPixels(a.full, b.full), 100) << a.name << " vs " << b.name;
        }
    }
}

TEST(GeneratedPictures, TextAreasAreLight) {
    struct Area {
        const char* name;
        int x, y, w, h;
    };
    // Black 32-px text lines: on the bar pictures at y 10, 42, 74; on the speech frames down to
    // y 106 (glyphs reach about y 140); on white.jpg the lesson lines, the prompt and the numbers.
    const Area areas[] = {{"kuraponk1.jpg", 10, 10, 610, 110}, {"kuraponk2.jpg", 10, 10, 610, 110},
                          {"kuraponk3.jpg", 10, 10, 610, 110}, {"k1.bmp", 10, 10, 610, 130},
                          {"k2.bmp", 10, 10, 610, 130},        {"k3.bmp", 10, 10, 610, 130},
                          {"white.jpg", 10, 10, 620, 260}};
    for (const Area& a : areas) {
        const Image img = Decode(a.name);
        // Must come first, as the loop below reads through At, which an empty Image does not
        // allow.
        ASSERT_GT(img.w, 0) << a.name;
        // The mean alone would let a small dark blot pass, so the loop below also looks at single
        // points, each of which must be brighter than 120.
        EXPECT_GT(MeanLuma(img, a.x, a.y, a.w, a.h), 200) << a.name;
        // Takes every third pixel in both directions, one ninth of the area, so a dark line one or
        // two pixels wide may fall between the points.
        for (int y = a.y; y < a.y + a.h; y += 3) {
            for (int x = a.x; x < a.x + a.w; x += 3) {
                ASSERT_GT(img.At(x, y).Luma(), 120) << a.name << " dark at " << x << "," << y;
            }
        }
    }
}

// Checks the rows from y 200 down, which must be exactly black over the full width; a value of (1,
// 1, 1) would already fail.
TEST(GeneratedPictures, SpeechFramesLetTheSceneShowThrough) {
    for (const char* name : {"k1.bmp", "k2.bmp", "k3.bmp"}) {
        const Image img = Decode(name);
        ASSERT_EQ(img.h, 480) << name;
        // The portraits stand from y 280; the scene around them must show.
        for (int y = 200; y < 480; ++y) {
            for (int x = 0; x < 640; ++x)
                ASSERT_TRUE(img.At(x, y).Black()) << name << " at " << x << "," << y;
        }
    }
}

TEST(GeneratedPictures, DigitsStandOnContrastingGround) {
    const Image num = Decode("Num.bmp");
    double digitLuma = 0;
    int ink = 0;
    for (const Pixel& p : num.px) {
        // Black cell ground is left out, since it would pull the mean down and make the digits
        // seem darker than they are.
        if (!p.Black()) {
            digitLuma += p.Luma();
            ++ink;
        }
    }
    // Guards the division that follows.
    ASSERT_GT(ink, 0);
    digitLuma /= ink;
    struct Spot {
        const char* name;
        int x, y, size, digits;
    };
    // x and y give the top left corner of the first digit, size its edge, and digits how many
    // stand side by side. The first entry covers 96 x 24 pixels, as 4 digits of 24 make 96.
    const Spot spots[] = {{"kurapon.jpg", 300, 1, 24, 4},      {"kurapon.jpg", 500, 1, 24, 2},
                          {"kurapon.jpg", 310, 445, 24, 3},    {"kurapon.jpg", 500, 445, 24, 2},
                          {"kurapon.jpg", 0, 100, 32, 4},      {"kurapon.jpg", 500, 100, 32, 4},
                          {"kurapon.jpg", 0, 150, 32, 3},      {"kurapon.jpg", 500, 150, 32, 3},
                          {"sandabado.jpg", 180, 120, 60, 1},  {"sandabado.jpg", 110, 280, 40, 5},
                          {"sandabado2.jpg", 120, 120, 60, 2}, {"sandabado2.jpg", 110, 280, 40, 5},
                          {"seiseki.jpg", 210, 100, 48, 2},    {"seiseki.jpg", 290, 200, 48, 5},
                          {"seiseki.jpg", 210, 300, 48, 2},    {"seiseki.jpg", 250, 400, 48, 2}};
    for (const Spot& s : spots) {
        const Image img = Decode(s.name);
        const double ground = MeanLuma(img, s.x, s.y, s.size * s.digits, s.size);
        // The difference keeps its sign, so the ground must be darker than the digits: with digits
        // at 200, it must stay below 110.
        EXPECT_GT(digitLuma - ground, 90)
            << s.name << " behind the digits at " << s.x << "," << s.y;
    }
}

TEST(GeneratedPictures, ScreensAreNotBlank) {
    for (AssetRole role : {AssetRole::FullScreen, AssetRole::CutIn, AssetRole::EndingPhoto}) {
        for (const auto* a : Pictures(role)) {
            if (a->name == "white.jpg") continue;  // plain paper on purpose: text goes on it
            const Image img = Decode(a->name);
            const double mean = MeanLuma(img, 0, 0, img.w, img.h);
            double var = 0;
            for (const Pixel& p : img.px) var += (p.Luma() - mean) * (p.Luma() - mean);
            // The square root of the variance is the standard deviation. Half the pixels at 100
            // and half at 120 give 10 and pass; 100 and 110 give 5 and fail.
            EXPECT_GT(std::sqrt(var / img.px.size()), 8.0)
                << a->name << " is nearly one flat colour";
        }
    }
}

// Decorations (scattered pieces, glasses on a table) and what the game draws over a picture keep
// clear of every text box, under it or over it; a decoration never covers a face drawn before it.
TEST(GeneratedPictures, DecorationsKeepClearOfTextAndFaces) {
    // The fonts are opened once before the first drawer runs and closed after the last, since the
    // drawers put text on their canvases.
    ASSERT_TRUE(draw::OpenFonts());
    const pictures::Registry registry = pictures::AllPictures();
    std::map<std::string, int> covers;
    int texts = 0;
    for (const auto& a : assets::kAssetNames) {
        if (a.kind != assets::AssetKind::Picture) continue;
        const auto drawer = registry.find(a.name);
        // Every listed picture needs a drawer under its exact name, and the iterator is used two
        // lines on.
        ASSERT_NE(drawer, registry.end()) << a.name;
        // The picture is drawn again because the finished file holds only pixels; the marks, boxes
        // with a layer, exist on the canvas alone.
        draw::Canvas c(a.width, a.height, draw::kBlack);
        drawer->second(c);
        const std::vector<draw::Mark>& marks = c.Marks();
        for (std::size_t d = 0; d < marks.size(); ++d) {
            texts += marks[d].layer == draw::Layer::Text;
            const bool decoration = marks[d].layer == draw::Layer::Decoration;
            // The outer loop goes on only for marks that could hide something: decorations and
            // overlays.
            if (!decoration && marks[d].layer != draw::Layer::Overlay) continue;
            ++covers[std::string(a.name)];
            for (std::size_t k = 0; k < marks.size(); ++k) {
                const bool text = marks[k].layer == draw::Layer::Text;
                // A face counts only against a decoration drawn later. With the marks face,
                // decoration, face, the first face is checked and the second is not, as it lies on
                // top. Overlays may cover faces.
                const bool face = marks[k].layer == draw::Layer::Face && decoration && k < d;
                const draw::Box& t = marks[k].box;
                const draw::Box& b = marks[d].box;
                // Text is compared whichever of the two was drawn first, unlike faces.
                EXPECT_FALSE((text || face) && draw::Overlaps(t, b))
                    << a.name << ": " << b.x << "," << b.y << " " << b.w << "x" << b.h << " on "
                    << (text ? "text " : "face ") << t.x << "," << t.y << " " << t.w << "x" << t.h;
            }
        }
    }
    draw::CloseFonts();
    // Without these lower limits the test would pass if no marks were recorded at all, since there
    // would be nothing to compare.
    EXPECT_GT(texts, 200);
    for (const char* name :
         {"selectmode.jpg", "opening.jpg", "poozu.jpg", "gameover0.jpg", "zuberikime2.jpg"}) {
        // A name that was never counted is created here with 0 and fails.
        EXPECT_GT(covers[name], 3) << name << " marks nothing that could cover its text";
    }
}

}  // namespace
