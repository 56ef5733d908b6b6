// The lesson screen, the lesson texts and the cast.

#include <algorithm>
#include <cstring>
#include <ostream>

#include "story/cast.h"
#include "support/story_test.h"
#include "support/text.h"

namespace {

using storytest::Calls;
using storytest::Picture;

// Fixture for the tests that draw. The kit is started before each test and reset after it, because
// these tests compare the whole list of traced calls or read pixels back, and leftovers from an
// earlier test would spoil both.
class LessonScreen : public ::testing::Test {
  protected:
    void SetUp() override { storytest::StartKit(); }
    void TearDown() override { kittest::Reset(); }
};

struct LessonCase {
    int32_t stage;
    bool heading;
    std::vector<int32_t> ys;  // every line's y, the heading's included
};

// GoogleTest finds PrintTo by argument lookup and uses it to show the parameter of a failing case,
// so a failure names the stage instead of dumping bytes.
void PrintTo(const LessonCase& c, std::ostream* os) {
    *os << "stage " << c.stage;
}

class LessonLayout : public LessonScreen, public ::testing::WithParamInterface<LessonCase> {};

// Builds the full list of expected calls and compares it with the trace in one go, so a missing,
// extra or reordered call fails. The y values come from the case and the texts from LessonLines,
// so rewording a lesson needs no change here, but adding a line does.
TEST_P(LessonLayout, DrawsTheLinesInTheLessonFaceAndSwitchesBackBeforeTheKey) {
    const LessonCase& c = GetParam();
    StoryStage = c.stage;
    ShowLessonScreen();
    const std::vector<StoryLine>* lines = LessonLines(c.stage);
    std::vector<std::string> expected = {Picture(0, 0, "white.jpg", 0),
                                         std::string("SetStandardFontFace HG創英角ｺﾞｼｯｸUB -1")};
    // A case without y values stands for a stage that has no lesson. LessonLines must then return
    // null, yet the screen still draws its background and portrait and waits for a key.
    if (c.ys.empty()) {
        EXPECT_EQ(lines, nullptr);
    } else {
        ASSERT_NE(lines, nullptr);
        // Fatal on a mismatch, because the loop below indexes both lists with the same counter.
        ASSERT_EQ(lines->size(), c.ys.size());
        for (size_t i = 0; i < c.ys.size(); ++i) {
            EXPECT_EQ((*lines)[i].Y, c.ys[i]);
            expected.push_back(storytest::Text(c.ys[i], (*lines)[i].Text));
        }
        // Compares two truth values, so a heading that is present where the case says false fails
        // as well.
        EXPECT_EQ(std::string((*lines)[0].Text) == "【本日の教訓】", c.heading);
        for (size_t i = 1; i < lines->size(); ++i) {
            EXPECT_STRNE((*lines)[i].Text, "【本日の教訓】");
        }
    }
    // These calls come after the last line with or without a lesson. The font face has to be
    // switched back before the wait, so that whatever draws after the key press does not inherit
    // the lesson face.
    for (const char* tail : {"BlitGraph 300 300 7001 1", "ShowBackScreen", "WipeDrawTarget",
                             "SetStandardFontFace HG創英角ﾎﾟｯﾌﾟ体 -1", "WaitAnyInput"}) {
        expected.push_back(tail);
    }
    EXPECT_EQ(Calls(), expected);
}

// Rows start at y 10 and step by 32, so the sixth line of stage 8 stands at 10 + 5 * 32 = 170.
// Stage 11 is the exception: it has no heading, and its last line jumps from 170 to 234, leaving
// one row empty. The stages with an empty list must have no lesson at all.
INSTANTIATE_TEST_SUITE_P(
    Stages, LessonLayout,
    ::testing::Values(
        LessonCase{0, true, {10, 42, 74, 106}}, LessonCase{1, true, {10, 42, 74, 106}},
        LessonCase{2, true, {10, 42, 74, 106}}, LessonCase{3, true, {10, 42, 74}},
        LessonCase{4, true, {10, 42, 74}}, LessonCase{5, true, {10, 42, 74, 106, 138}},
        LessonCase{6, true, {10, 42, 74, 106}}, LessonCase{7, true, {10, 42, 74, 106, 138}},
        LessonCase{8, true, {10, 42, 74, 106, 138, 170}}, LessonCase{9, true, {10, 42, 74, 106}},
        LessonCase{10, true, {10, 42, 74}}, LessonCase{11, false, {10, 42, 74, 106, 138, 170, 234}},
        LessonCase{-1, true, {10, 42, 74, 106}}, LessonCase{12, false, {}},
        LessonCase{13, false, {}}, LessonCase{50, false, {}}, LessonCase{-2, false, {}},
        LessonCase{-7, false, {}}, LessonCase{105, false, {}}));

// Each lesson is about the opponent of its stage's battle (at stage -1 the hidden boss), who is
// named in it by the cast's surname or nickname.
struct NamedCase {
    int32_t stage;
    int32_t character;
};
void PrintTo(const NamedCase& c, std::ostream* os) {
    *os << "stage " << c.stage;
}

class LessonNames : public ::testing::TestWithParam<NamedCase> {};

// All lines are joined before searching, so a name that is broken across two lines is still found.
TEST_P(LessonNames, NameTheStagesOpponentAsTheCastDoes) {
    const NamedCase& c = GetParam();
    const std::vector<StoryLine>* lines = LessonLines(c.stage);
    ASSERT_NE(lines, nullptr);
    std::string text;
    for (const StoryLine& line : *lines) text += line.Text;
    const CastMember* named = FindCastMember(c.character);
    ASSERT_NE(named, nullptr);
    std::string fullName = named->FullName;
    // The separator takes several bytes in the source encoding, so its whole length is skipped,
    // not one char: "ジルヴァ・ペルト" gives "ペルト". This relies on every full name holding the separator,
    // which the cast test below checks.
    std::string surname = fullName.substr(fullName.find("・") + std::strlen("・"));
    // Either name is enough. An empty nickname would be found in any text and make this check pass
    // for nothing; the cast test rules that out by requiring a nickname for each member.
    EXPECT_TRUE(text.find(surname) != std::string::npos ||
                text.find(named->Nickname) != std::string::npos)
        << text;
}

// Stage 11 has lesson lines but no entry here, so nothing is checked about whom it names.
INSTANTIATE_TEST_SUITE_P(Stages, LessonNames,
                         ::testing::Values(NamedCase{0, 6}, NamedCase{1, 7}, NamedCase{2, 8},
                                           NamedCase{3, 1}, NamedCase{4, 5}, NamedCase{5, 2},
                                           NamedCase{6, 9}, NamedCase{7, 0}, NamedCase{8, 11},
                                           NamedCase{9, 10}, NamedCase{10, 3}, NamedCase{-1, 12}));

// Every lesson line with the stage it belongs to.
std::vector<std::pair<int32_t, const char*>> AllLessonLines() {
    std::vector<std::pair<int32_t, const char*>> out;
    for (const Lesson& lesson : Lessons) {
        // Only the text pointers are stored, so the result is valid as long as the Lessons table
        // is.
        for (const StoryLine& line : lesson.Lines) out.emplace_back(lesson.Stage, line.Text);
    }
    return out;
}

using support::ToCp932;

TEST(LessonTexts, EveryLineFitsInCp932WithoutAPercentSign) {
    auto lines = AllLessonLines();
    // Without a lower bound an empty table would pass, since the loop would check nothing.
    ASSERT_GE(lines.size(), 40u);
    for (const auto& [stage, text] : lines) {
        bool ok = false;
        std::string sjis = ToCp932(text, ok);
        EXPECT_TRUE(ok) << "stage " << stage << ": " << text;
        EXPECT_FALSE(sjis.empty()) << "stage " << stage;
        // Full-width characters take two bytes in CP932, so 38 bytes are room for 19 of them.
        EXPECT_LE(sjis.size(), 38u) << "stage " << stage << ": " << text;
        EXPECT_EQ(std::strchr(text, '%'), nullptr) << "stage " << stage << ": " << text;
    }
}

// Shows that the check above can fail at all. Twenty kana convert to 40 bytes, over the limit of
// 38, and the emoji has no CP932 code. The flag is still true from the first conversion, so the
// second one has to clear it itself.
TEST(LessonTexts, Cp932CheckCatchesOverlongAndUnmappableLines) {
    bool ok = false;
    EXPECT_EQ(ToCp932("あいうえおかきくけこさしすせそたちつてと", ok).size(), 40u);
    EXPECT_TRUE(ok);
    ToCp932("酒🍺", ok);
    EXPECT_FALSE(ok);
}

// The rightmost column that is not white after drawing the text at (10, 10) on white, or -1.
int RightmostInk(const char* text) {
    return support::RightmostInk(10, text);
}

TEST_F(LessonScreen, EveryLineRendersWithin630PixelsInTheLessonFace) {
    // The face must be set before measuring, since widths depend on it.
    SetStandardFontFace(LessonFace, DefaultCharSet);
    // The measure itself: a longer line reaches further right.
    int shortInk = RightmostInk("酒");
    int longInk = RightmostInk("酒酒酒酒");
    ASSERT_GT(shortInk, 10);
    // Three more full-width characters must reach over 60 px further, which shows that the measure
    // follows the text and does not stop at some fixed column.
    ASSERT_GT(longInk, shortInk + 60);
    for (const auto& [stage, text] : AllLessonLines()) {
        int ink = RightmostInk(text);
        EXPECT_GT(ink, 10) << "stage " << stage << ": nothing drawn for " << text;
        // Counts columns from 10 to the last inked one, both included. Ink in column 639, the last
        // of a 640 px screen, gives exactly 630 and still passes.
        EXPECT_LE(ink - 10 + 1, 630) << "stage " << stage << ": " << text;
    }
}

// The lesson's rows stand 32 px apart: the lowest ink of any line, edge included, stays above
// the highest ink of any line drawn 32 px below it, with a clear row between.
TEST_F(LessonScreen, LinesThirtyTwoPixelsApartNeverTouch) {
    SetStandardFontFace(LessonFace, DefaultCharSet);
    const int y = 100;
    // Both start beyond the opposite edge of the screen, so the first line measured replaces them.
    int highest = 480, lowest = -1;
    for (const auto& [stage, text] : AllLessonLines()) {
        // Paints the previous line over; otherwise its ink would be counted for this one too.
        DrawRectangle(0, 0, 640, 480, MakeColorValue(255, 255, 255), 1);
        PrintTextAt(10, y, BlackColor, text);
        // Paper is read back from a corner far from the text instead of being computed, because
        // the back screen returns 16-bit pixels and white need not come back as the value passed
        // in.
        const uint16_t paper = kittest::BackScreenPixel(0, 479);
        int top = 480, bottom = -1;
        for (int row = 0; row < 480; ++row) {
            for (int column = 0; column < 640; ++column) {
                if (kittest::BackScreenPixel(column, row) == paper) continue;
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
        }
        // With no ink at all, bottom stays -1 and top 480, so the comparison fails.
        ASSERT_GE(bottom, top) << "stage " << stage << ": nothing drawn for " << text;
        // One row above the nominal y is allowed, for the edge around the letters.
        EXPECT_GE(top, y - 1) << "stage " << stage << ": " << text;
        highest = std::min(highest, top);
        lowest = std::max(lowest, bottom);
    }
    // If the highest ink is in row 99, the next line's ink can begin in row 131. The lowest ink
    // may then be in row 129 at most, which leaves row 130 clear. The two extremes may come from
    // different texts, so the result holds for any pair of lines.
    EXPECT_LT(lowest + 1, highest + 32) << "rows " << highest - y << " to " << lowest - y;
}

TEST(StoryTexts, EveryScriptLineConvertsToCp932WithoutAPercentSign) {
    for (const StoryStageScript* stage : StoryScriptStages()) {
        for (const StoryPage& page : stage->Pages) {
            for (const StoryStep& step : page.Steps) {
                // Gives null for the other kinds of step, such as pictures and sounds, which have
                // no lines to check.
                const auto* text = std::get_if<PageText>(&step);
                if (!text) continue;
                for (const StoryLine& line : text->Lines) {
                    bool ok = false;
                    ToCp932(line.Text, ok);
                    // Unlike a lesson line, a script line may be empty, whatever the conversion
                    // reports for it.
                    EXPECT_TRUE(ok || line.Text[0] == '\0')
                        << "stage " << stage->Stage << " page " << page.PageNumber;
                    EXPECT_EQ(std::strchr(line.Text, '%'), nullptr);
                }
            }
        }
    }
}

// ---- The cast ----

TEST(Cast, HoldsEveryCharacterIdOnceInOrder) {
    std::vector<int32_t> ids;
    for (const CastMember& m : Cast) ids.push_back(m.Id);
    EXPECT_EQ(ids, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 100}));
    // Probes just outside both ends of the run 0 to 14 and on either side of the lone id 100.
    for (int32_t id : {-1, 15, 99, 101}) EXPECT_EQ(FindCastMember(id), nullptr) << id;
    for (const CastMember& m : Cast) {
        // Compares addresses: the lookup must return the table's own entry, which also fails for
        // the second of two entries sharing an id.
        EXPECT_EQ(FindCastMember(m.Id), &m);
        EXPECT_NE(std::strstr(m.FullName, "・"), nullptr) << m.Id;  // given name・surname
        EXPECT_GT(std::strlen(m.Nickname), 0u) << m.Id;
        bool ok = false;
        ToCp932(m.FullName, ok);
        EXPECT_TRUE(ok) << m.Id;
        ToCp932(m.Nickname, ok);
        EXPECT_TRUE(ok) << m.Id;
    }
}

struct NameCase {
    int32_t id;
    const char* stem;
    const char* fullName;  // "" when the story gives only a part
    const char* surname;
    const char* nickname;  // "" when the story does not give one
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << "id " << c.id;
}

class CastNames : public ::testing::TestWithParam<NameCase> {};

// Returns the part after the separator, or the whole name when there is none.
std::string Surname(const char* fullName) {
    std::string s = fullName;
    size_t dot = s.find("・");
    return dot == std::string::npos ? s : s.substr(dot + std::strlen("・"));
}

TEST_P(CastNames, AgreeWithTheNamesTheStoryUses) {
    const NameCase& c = GetParam();
    const CastMember* m = FindCastMember(c.id);
    ASSERT_NE(m, nullptr);
    EXPECT_STREQ(m->Stem, c.stem);
    // An empty expectation skips the comparison; the surname below is compared in every case.
    if (*c.fullName) {
        EXPECT_STREQ(m->FullName, c.fullName);
    }
    EXPECT_EQ(Surname(m->FullName), c.surname);
    if (*c.nickname) {
        EXPECT_STREQ(m->Nickname, c.nickname);
    }
}

// Covers every id the roster test lists. Ids 12, 13 and 14 share one stem and surname, so neither
// of these can serve as a key to a single member.
INSTANTIATE_TEST_SUITE_P(
    Roster, CastNames,
    ::testing::Values(
        NameCase{1, "peruto", "ジルヴァ・ペルト", "ペルト", ""},
        NameCase{2, "gurimo", "", "グリモ", ""}, NameCase{7, "tarumo", "", "タルモ", "トロッピ"},
        NameCase{10, "rafuta", "", "ラフタ", "プッカー"}, NameCase{11, "miruda", "", "ミルダ", ""},
        NameCase{12, "rumobekku", "", "ルモベック", "ベックさん"},
        NameCase{13, "rumobekku", "", "ルモベック", ""},
        NameCase{14, "rumobekku", "", "ルモベック", ""}, NameCase{0, "serubo", "", "セルボ", ""},
        NameCase{3, "okuta", "", "オクタ", ""}, NameCase{4, "zanta", "", "ザンタ", ""},
        NameCase{5, "dorube", "", "ドルベ", ""}, NameCase{6, "zuberi", "", "ズベリ", ""},
        NameCase{8, "bolka", "", "ボルカ", ""}, NameCase{9, "hasuku", "", "ハスク", ""},
        NameCase{100, "kerushi", "", "ケルシ", ""}));

// Requires only that these two names are present; further side figures do not break it.
TEST(Cast, SideFiguresNameTheFiguresOutsideTheRoster) {
    std::vector<std::string> names;
    for (const SideFigure& f : SideFigures) names.push_back(f.Name);
    EXPECT_NE(std::find(names.begin(), names.end(), "ブラム"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "フィズリ"), names.end());
}

}  // namespace
