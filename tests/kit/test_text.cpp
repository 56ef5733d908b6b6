// The standard font: Japanese glyphs really drawn under both faces, the faces told apart, the
// 32-pixel full-width advance, text drawn as data and blended over what is below.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_test.h"

namespace {

constexpr int W = 640, H = 480;
constexpr uint16_t kWhite = 0xFFFF;
const char* const kPop = "HG創英角ﾎﾟｯﾌﾟ体";
const char* const kGothic = "HG創英角ｺﾞｼｯｸUB";

class Text : public ::testing::Test {
  protected:
    void SetUp() override {
        kittest::Reset();
        kittest::UseTestBackend();
        ASSERT_EQ(InitializeLibrary(), 0);
        SetStandardFontStyle(3);
        SetStandardFontSize(32);
        SetStandardFontWeight(1);
        SetStandardFontFace(kPop, -1);
    }
    void TearDown() override { kittest::Reset(); }

    // The back screen after drawing `text` at (x, y) on white.
    std::vector<uint16_t> Render(const std::string& text, int x = 10, int y = 10) {
        DrawRectangle(0, 0, W, H, kWhite, 1);
        PrintTextAt(x, y, 0, text.c_str());
        const uint16_t* p = kittest::BackScreenPixels();
        return std::vector<uint16_t>(p, p + W * H);
    }
    static int Ink(const std::vector<uint16_t>& f, int x1 = 0, int y1 = 0, int x2 = W, int y2 = H) {
        int n = 0;
        for (int y = y1; y < y2; ++y) {
            for (int x = x1; x < x2; ++x) n += f[static_cast<size_t>(y * W + x)] != kWhite;
        }
        return n;
    }
    static int Differ(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
        return n;
    }
};

// Every character is drawn as its own glyph in its 32-pixel cell, never as the empty box a
// missing glyph gives.
TEST_F(Text, JapaneseCharactersAreDrawnAsGlyphsUnderBothFaces) {
    const char* chars[] = {"ぽ", "ん", "た", "☆",  "き", "ゅ", "【", "】", "Ｉ", "Ｐ",
                           "漢", "～", "（", "ア", "ド", "…",  "！", "？", "部", "酒"};
    for (const char* face : {kPop, kGothic}) {
        SetStandardFontFace(face, -1);
        // U+E000 has a glyph in no face: it draws the missing-glyph box.
        std::vector<uint16_t> box = Render("\xEE\x80\x80", 100, 100);
        for (const char* c : chars) {
            SCOPED_TRACE(std::string(face) + " " + c);
            std::vector<uint16_t> f = Render(c, 100, 100);
            EXPECT_GT(Ink(f, 98, 96, 134, 136), 20);
            EXPECT_EQ(Ink(f, 0, 0, 96, H) + Ink(f, 136, 0, W, H), 0) << "ink outside its cell";
            EXPECT_GT(Differ(f, box), 40);
        }
    }
}

TEST_F(Text, TheTwoFacesDrawOneStringVisiblyDifferently) {
    const std::string line = "ぽんたら☆きゅるる　ポルカ部";
    SetStandardFontFace(kPop, -1);
    std::vector<uint16_t> pop = Render(line);
    SetStandardFontFace(kGothic, -1);
    std::vector<uint16_t> gothic = Render(line);
    EXPECT_GT(Ink(pop), 1000);
    EXPECT_GT(Ink(gothic), 1000);
    EXPECT_GT(Differ(pop, gothic), 1500);
    SetStandardFontFace(kPop, -1);
    EXPECT_EQ(Differ(Render(line), pop), 0) << "switching back gives the first face again";
}

// Full-width characters and the ideographic space advance by 32 pixels at size 32.
TEST_F(Text, FullWidthCharactersAdvanceByThirtyTwoPixels) {
    struct Case {
        const char* joined;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"ああ", "あ", "あ"}, {"　ぽ", "　", "ぽ"}, {"部☆", "部", "☆"}, {"【Ｉ", "【", "Ｉ"}};
    for (const char* face : {kPop, kGothic}) {
        SetStandardFontFace(face, -1);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(face) + " " + c.joined);
            std::vector<uint16_t> joined = Render(c.joined, 40, 60);
            DrawRectangle(0, 0, W, H, kWhite, 1);
            PrintTextAt(40, 60, 0, c.first);
            PrintTextAt(72, 60, 0, c.second);
            const uint16_t* p = kittest::BackScreenPixels();
            std::vector<uint16_t> apart(p, p + W * H);
            EXPECT_EQ(Differ(joined, apart), 0);
        }
        // Seventeen full-width characters from x 10 stay within the screen.
        std::vector<uint16_t> row = Render("あいうえおかきくけこさしすせそたち", 10, 10);
        EXPECT_EQ(Ink(row, 10 + 17 * 32 + 2, 0, W, H), 0);
        EXPECT_GT(Ink(row, 10 + 16 * 32, 0, 10 + 17 * 32, 60), 20);
    }
}

// The top of a line stands at y and its glyphs stay within the 32-pixel line pitch, so lines at
// y 10, 42, 74 do not run into each other.
TEST_F(Text, LinesStayWithinTheirPitch) {
    for (const char* face : {kPop, kGothic}) {
        SetStandardFontFace(face, -1);
        std::vector<uint16_t> f = Render("あ漢ア【】", 10, 42);
        EXPECT_EQ(Ink(f, 0, 0, W, 42 - 2), 0) << face;
        EXPECT_EQ(Ink(f, 0, 42 + 32 + 2, W, H), 0) << face;
    }
}

TEST_F(Text, TextIsDrawnAsDataNotAsAFormat) {
    std::vector<uint16_t> one = Render("%s");
    std::vector<uint16_t> two = Render("%%s");
    std::vector<uint16_t> plain = Render("s");
    EXPECT_GT(Ink(one), Ink(plain)) << "the % is drawn";
    EXPECT_GT(Ink(two), Ink(one)) << "%% is two percent signs";
    EXPECT_GT(Ink(Render("%n%d%x%s%s%s%s")), 0);
}

// Only the glyphs and their edge change the screen: the rest of the text's box keeps what was
// drawn before.
TEST_F(Text, TextIsBlendedOverTheScreen) {
    for (const char* face : {kPop, kGothic}) {
        SetStandardFontFace(face, -1);
        DrawRectangle(0, 0, W, H, 0xF800, 1);
        PrintTextAt(10, 10, 0, "あいう");
        const uint16_t* p = kittest::BackScreenPixels();
        int red = 0, black = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 120; ++x) {
                red += p[y * W + x] == 0xF800;
                black += p[y * W + x] == 0;
            }
        }
        EXPECT_GT(red, 60 * 120 / 2) << face;
        EXPECT_GT(black, 200) << face;
    }
}

TEST_F(Text, EmptyTextAndNoTextDrawNothing) {
    std::vector<uint16_t> blank = Render("");
    EXPECT_EQ(Ink(blank), 0);
    EXPECT_EQ(PrintTextAt(10, 10, 0, nullptr), -1);
}

TEST_F(Text, AFaceThatIsNotInstalledStillDrawsJapanese) {
    SetStandardFontFace("ＭＳ ゴシック", -1);
    EXPECT_GT(Ink(Render("日本語")), 200);
}

TEST_F(Text, TextClipsAtTheScreenEdges) {
    for (auto [x, y] : {std::pair{-20, -20}, {620, 460}, {-100, 200}, {700, 10}}) {
        std::vector<uint16_t> f = Render("あいうえお", x, y);
        EXPECT_EQ(f.size(), static_cast<size_t>(W * H));
    }
    EXPECT_GT(Ink(Render("あいうえお", -20, -20)), 50);
}

}  // namespace
