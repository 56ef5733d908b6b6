// The standard font: each face drawn by its family with a glyph for every character the game
// prints, dense kanji kept open under the edge, the faces told apart, the full-width advance,
// text drawn as data and blended over what is below.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_test.h"

namespace {

constexpr int W = 640, H = 480;
constexpr uint16_t kWhite = 0xFFFF;
const char* const kPop = "HG創英角ﾎﾟｯﾌﾟ体";
const char* const kGothic = "HG創英角ｺﾞｼｯｸUB";

// The game's two faces: the family that draws each and its full-width advance at size 32 (the
// size is a cell height, so the em is a little under 32).
struct Face {
    const char* name;
    const char* family;
    int advance;
};
const Face kFaceTable[] = {
    {kPop, "RocknRoll One", 30},
    {kGothic, "Noto Sans CJK JP", 29},
};

// Decodes UTF-8 text into code points (the sources are valid UTF-8).
std::vector<uint32_t> CodePoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Every character inside a string literal of the game's sources (its texts are kept there as
// data): everything the game can print, and a little more.
std::set<uint32_t> CharactersInTheGamesTexts() {
    std::set<uint32_t> out;
    for (const char* area : {"shell", "battle", "story"}) {
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(PONTARA_SOURCE_DIR) / area)) {
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                bool inString = false;
                std::string literal;
                for (size_t i = 0; i < line.size(); ++i) {
                    if (!inString && line.compare(i, 2, "//") == 0) break;
                    if (line[i] == '\\' && inString) {
                        ++i;
                        continue;
                    }
                    if (line[i] == '"' && (i == 0 || line[i - 1] != '\'')) {
                        if (inString) {
                            for (uint32_t cp : CodePoints(literal)) {
                                if (cp >= 0x20) out.insert(cp);
                            }
                            literal.clear();
                        }
                        inString = !inString;
                    } else if (inString) {
                        literal += line[i];
                    }
                }
            }
        }
    }
    return out;
}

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

// Each face maps to its family, which has a glyph of its own for every character the game
// prints: the fallback behind it is never needed.
TEST_F(Text, EveryCharacterTheGamePrintsHasAGlyphInTheFacesFamily) {
    const std::set<uint32_t> characters = CharactersInTheGamesTexts();
    ASSERT_GT(characters.size(), 400u);
    for (uint32_t cp : {0x307D, 0x2606, 0x3010, 0xFF29, 0x9152}) {  // ぽ☆【Ｉ酒
        EXPECT_EQ(characters.count(cp), 1u) << "the collection misses U+" << std::hex << cp;
    }
    for (const Face& face : kFaceTable) {
        for (uint32_t cp : characters) {
            EXPECT_EQ(kittest::FamilyDrawing(face.name, cp), face.family)
                << face.name << " U+" << std::hex << cp;
        }
        EXPECT_EQ(kittest::FamilyDrawing(face.name, 0xE000), "") << "no face has U+E000";
    }
}

// The one-pixel edge is as dark as the text, so it closes whatever gap between two strokes is
// narrower than two pixels. A dense line keeps a good share of the background inside each
// glyph's box (the box of its ink without the edge), and the ring of "。" stays open.
TEST_F(Text, DenseKanjiKeepTheirStrokesApartUnderTheEdge) {
    const std::string line = "黒魔導師・酒術師・魔術・呪文。";
    const size_t count = CodePoints(line).size();
    auto paper = [](uint16_t p) { return (p >> 11) >= 16; };  // lighter than mid-grey
    for (const Face& face : kFaceTable) {
        SetStandardFontFace(face.name, -1);
        SetStandardFontStyle(0);
        const std::vector<uint16_t> plain = Render(line, 10, 100);
        SetStandardFontStyle(3);
        const std::vector<uint16_t> edged = Render(line, 10, 100);
        int plainPaper = 0, edgedPaper = 0;
        for (size_t k = 0; k < count; ++k) {
            SCOPED_TRACE(std::string(face.name) + " character " + std::to_string(k));
            const int x1 = 10 + static_cast<int>(k) * face.advance, x2 = x1 + face.advance;
            int left = W, right = -1, top = H, bottom = -1;
            for (int y = 90; y < 140; ++y) {
                for (int x = x1; x < x2; ++x) {
                    if (paper(plain[static_cast<size_t>(y * W + x)])) continue;
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
            }
            ASSERT_GE(right, left) << "no ink";
            int p = 0, e = 0;
            for (int y = top; y <= bottom; ++y) {
                for (int x = left; x <= right; ++x) {
                    p += paper(plain[static_cast<size_t>(y * W + x)]);
                    e += paper(edged[static_cast<size_t>(y * W + x)]);
                }
            }
            if (p < 20) continue;  // "・": a dot fills its own box
            EXPECT_GE(e * 100, p * 15) << e << " of " << p;
            plainPaper += p;
            edgedPaper += e;
            if (k == count - 1) {
                // The centre of the ring is background, edge or no edge.
                EXPECT_TRUE(
                    paper(edged[static_cast<size_t>((top + bottom) / 2 * W + (left + right) / 2)]));
            }
        }
        EXPECT_GE(edgedPaper * 100, plainPaper * 30)
            << face.name << ": " << edgedPaper << " of " << plainPaper;
    }
}

// Full-width characters and the ideographic space advance by the face's full width at size 32.
TEST_F(Text, FullWidthCharactersAdvanceByTheFacesWidth) {
    struct Case {
        const char* joined;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"ああ", "あ", "あ"}, {"　ぽ", "　", "ぽ"}, {"部☆", "部", "☆"}, {"【Ｉ", "【", "Ｉ"}};
    for (const Face& face : kFaceTable) {
        SetStandardFontFace(face.name, -1);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(face.name) + " " + c.joined);
            std::vector<uint16_t> joined = Render(c.joined, 40, 60);
            DrawRectangle(0, 0, W, H, kWhite, 1);
            PrintTextAt(40, 60, 0, c.first);
            PrintTextAt(40 + face.advance, 60, 0, c.second);
            const uint16_t* p = kittest::BackScreenPixels();
            std::vector<uint16_t> apart(p, p + W * H);
            EXPECT_EQ(Differ(joined, apart), 0);
        }
        // Seventeen full-width characters from x 10 end within the seventeenth cell.
        std::vector<uint16_t> row = Render("あいうえおかきくけこさしすせそたち", 10, 10);
        EXPECT_EQ(Ink(row, 10 + 17 * face.advance + 2, 0, W, H), 0);
        EXPECT_GT(Ink(row, 10 + 16 * face.advance, 0, 10 + 17 * face.advance, 60), 20);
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
