// Title, menus, covers, results, notices and the small banners of the shell's screens.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "tools/assetgen/pictures_parts.h"

namespace pictures {

using draw::Canvas;
using draw::Mood;
using draw::Rgb;

namespace {

// ScatterPieces picks an index from 0 to 4 and NowLoading wraps at 5, so both must change if a
// colour is added or removed.
constexpr std::array<Rgb, 5> kBlockColours = {Rgb{255, 0, 0}, Rgb{0, 0, 255}, Rgb{255, 255, 0},
                                              Rgb{200, 100, 0}, Rgb{0, 255, 255}};

// Three layers: a dark square as the edge, the colour inset by 2 pixels, and a small highlight
// near the top left. Integer division sizes the highlight, 8 x 5 pixels for a block of 26.
void Block(Canvas& c, int x, int y, int size, Rgb colour) {
    c.Rect(x, y, size, size, draw::Shade(colour, 0.55));
    c.Rect(x + 2, y + 2, size - 4, size - 4, colour);
    c.Rect(x + 4, y + 4, size / 3, size / 5, draw::Mix(colour, draw::kWhite, 0.6));
}

// Pieces of three blocks scattered over a picture, as the game's falling pieces, clear of the
// text and faces drawn so far and of `keep` (where text and panels go later).
void ScatterPieces(Canvas& c, std::uint32_t seed, int count, int size,
                   const std::vector<draw::Box>& keep) {
    // Each picture passes its own fixed seed, and the generator is made afresh here, so the pieces
    // do not depend on which pictures were drawn before.
    draw::Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // `count` is an upper limit: a piece that finds no free place in 200 tries is dropped,
        // which keeps a crowded picture from looping forever.
        for (int attempt = 0; attempt < 200; ++attempt) {
            const int x = rng.Range(0, c.Width() - size);
            // The range for y lets a piece hang over the top edge by one block or over the bottom
            // by two, as if it were falling through the picture.
            const int y = rng.Range(-size, c.Height() - size);
            // The box covers all three blocks plus a margin of 2 pixels. At size 26 it is 30 wide
            // and 82 high.
            const draw::Box piece{x - 2, y - 2, size + 4, 3 * size + 4};
            // The test comes before any colour is drawn, so a refused place leaves no trace.
            if (!c.Clear(piece, keep)) continue;
            for (int k = 0; k < 3; ++k)
                Block(c, x, y + k * size, size, kBlockColours[rng.Range(0, 4)]);
            // Records the piece with its margin on the canvas, as a decoration and not as text.
            c.MarkBox(draw::Layer::Decoration, piece);
            break;
        }
    }
}

void Title(Canvas& c) {
    c.VGradient(0, 0, 640, 480, Rgb{255, 150, 190}, Rgb{120, 60, 170});
    c.Burst(320, 200, 18, Rgb{255, 170, 205}, Rgb{245, 140, 190});
    // Covers the lower part of the burst from y 300, so the rays seem to rise from behind the
    // group.
    c.VGradient(0, 300, 640, 180, Rgb{150, 80, 170}, Rgb{60, 30, 90});
    // The pieces go down before the panel exists, so its place must be passed in. The first box is
    // the panel at (50, 90, 540, 150) grown by 6 on each side and has to follow if the panel
    // moves; the second keeps the prompt at the bottom free.
    ScatterPieces(c, 7, 14, 26, {{44, 84, 552, 162}, {0, 430, 640, 50}});
    // The club around the table.
    const std::array<std::string_view, 5> members = {"serubo", "gurimo", "zanta", "bolka",
                                                     "tarumo"};
    // Figures stand 120 apart from x 80 to 560, and every second one is 14 pixels lower, so the
    // row does not look stiff.
    for (int i = 0; i < 5; ++i) {
        draw::DrawFigure(c, 80 + i * 120, 340 + (i % 2) * 14, 0.75, FindFigure(members[i]).look,
                         Mood::Happy);
    }
    // Drawn after the figures, so the table hides whatever reaches below y 420 and they seem to
    // sit behind it.
    c.Rect(0, 420, 640, 60, Rgb{140, 80, 40});
    c.Rect(0, 420, 640, 6, Rgb{190, 120, 60});
    Panel(c, 50, 90, 540, 150, Rgb{255, 250, 235}, Rgb{200, 50, 110});
    draw::TextFit(c, kTitle, 320, 100, 510, Style(76, Rgb{230, 40, 110}, 4, Rgb{255, 230, 120}));
    draw::TextCentred(c, "ポルカ部　のみかい　パズルバトル", 320, 200,
                      Style(24, Rgb{120, 40, 120}));
    draw::TextCentred(c, "なにかキーを　おしてね", 320, 440,
                      Style(26, draw::kWhite, 2, Rgb{120, 40, 80}));
}

void TitleStamp(Canvas& c) {
    // A round red seal on black: the true ending has been seen.
    c.Ring(100, 50, 94, 44, 8, Rgb{230, 40, 40});
    c.Ring(100, 50, 80, 34, 3, Rgb{230, 40, 40});
    draw::TextCentred(c, "しんエンド", 100, 18, Style(26, Rgb{240, 50, 50}));
    draw::TextCentred(c, "たっせい！", 100, 50, Style(22, Rgb{255, 210, 60}));
}

// The order matters: ground, pieces, dimming, then heading, panels and legends. The boxes given to
// ScatterPieces repeat the panels with 6 pixels added on each side, (110, 160, 440, 70) becoming
// (104, 154, 452, 82), so a change to one needs the same change to the other.
void ModeSelect(Canvas& c) {
    c.VGradient(0, 0, 640, 480, Rgb{60, 40, 110}, Rgb{20, 60, 120});
    // Clear of the heading, the panels, the key legends and the cursor at (50, 170 or 320).
    ScatterPieces(c, 11, 10, 20,
                  {{0, 0, 640, 120},
                   {104, 154, 452, 82},
                   {0, 244, 640, 44},
                   {104, 304, 452, 82},
                   {0, 414, 640, 44},
                   {46, 166, 56, 56},
                   {46, 316, 56, 56}});
    // Dims the ground and the pieces together, so the menu stands out. Placed any later, it would
    // darken the heading and panels too.
    c.BlendRect(0, 0, 640, 480, Rgb{20, 20, 60}, 0.45);
    Heading(c, "モードセレクト", Rgb{230, 90, 150});
    Panel(c, 110, 160, 440, 70, Rgb{255, 240, 200}, Rgb{230, 120, 40});
    draw::TextFit(c, "ストーリーモード", 330, 170, 420, Style(40, draw::kInk));
    Panel(c, 110, 310, 440, 70, Rgb{210, 240, 255}, Rgb{40, 120, 230});
    draw::TextFit(c, "たいせんモード（つうしん）", 330, 320, 420, Style(36, draw::kInk));
    draw::TextCentred(c, "↑↓：えらぶ　Ｚ：けってい", 320, 250, Style(22, draw::kWhite));
    draw::TextCentred(c, "Ｘ：データしょうきょ　Ｓ：ちょうせん　Ａ：せいせき", 320, 420,
                      Style(22, draw::kWhite));
}

void EraseData(Canvas& c) {
    c.VGradient(0, 0, 640, 480, Rgb{110, 20, 30}, Rgb{40, 10, 20});
    Heading(c, "データしょうきょ", Rgb{230, 60, 60});
    // The panel is tall enough for the question and the three choices. This is only the prompt;
    // nothing in this drawer reads a key or touches saved data.
    Panel(c, 60, 130, 520, 260, Rgb{255, 245, 235}, Rgb{200, 40, 40});
    draw::TextCentred(c, "セーブデータを　けしますか？", 320, 150, Style(30, draw::kInk));
    draw::TextCentred(c, "Ｚ：ストーリーの　しんこうだけ　けす", 320, 220,
                      Style(26, Rgb{150, 40, 40}));
    draw::TextCentred(c, "Ｓ：すべての　きろくを　けす", 320, 270, Style(26, Rgb{150, 40, 40}));
    draw::TextCentred(c, "Ｘ：やめる", 320, 320, Style(26, Rgb{40, 80, 150}));
}

void Results(Canvas& c) {
    // Digits are drawn at (210, 100), (290, 200), (160 or 210, 300) and (250 or 300, 400); the
    // labels stay left of them and the ground behind the digits stays dark.
    c.VGradient(0, 0, 640, 480, Rgb{30, 40, 90}, Rgb{10, 20, 50});
    draw::TextCentred(c, kTitle, 320, 10, Style(22, draw::kWhite));
    draw::TextCentred(c, "せいせき", 320, 38, Style(40, Rgb{255, 220, 80}, 2, Rgb{120, 60, 0}));
    // Each label is paired with the y at which its digits are drawn, so these numbers must follow
    // the digits.
    const std::array<std::pair<std::string_view, int>, 4> rows = {
        std::pair<std::string_view, int>{"さいだいれんさ", 100},
        {"さいだいこうげき", 200},
        {"しんこう％", 300},
        {"たいせんしょうり", 400}};
    // Goes by index with the rows above. Each width is 20 less than the leftmost x of that row's
    // digits: 210 gives 190, 290 gives 270, 160 gives 140 and 250 gives 230.
    const std::array<int, 4> labelWidth = {190, 270, 140, 230};
    for (int i = 0; i < 4; ++i) {
        const int y = rows[i].second;
        c.RoundRect(8, y - 6, 624, 60, 10, Rgb{50, 60, 120});
        // TextFit centres on its x, so adding half the width to 10 starts the label's space at x
        // 10. In the first row it ends at 200, 10 pixels before the digits.
        draw::TextFit(c, rows[i].first, 10 + labelWidth[i] / 2, y + 8, labelWidth[i],
                      Style(28, Rgb{255, 240, 200}));
    }
}

void Pause(Canvas& c) {
    c.VGradient(0, 0, 640, 480, Rgb{40, 50, 80}, Rgb{20, 20, 40});
    // As in ModeSelect, the second box is the panel below grown by 6 pixels, and the dimming has
    // to stay between the pieces and the heading.
    ScatterPieces(c, 23, 8, 22, {{0, 0, 640, 120}, {74, 144, 492, 242}});
    c.BlendRect(0, 0, 640, 480, Rgb{10, 10, 30}, 0.5);
    Heading(c, "ポーズ", Rgb{80, 160, 230});
    Panel(c, 80, 150, 480, 230, Rgb{240, 248, 255}, Rgb{60, 120, 200});
    draw::TextCentred(c, "Ｘ：セーブしてタイトルへ", 320, 175, Style(32, draw::kInk));
    draw::TextCentred(c, "Ｚ：もどる", 320, 245, Style(32, draw::kInk));
    draw::TextCentred(c, "Ｓ：ひっさつ", 320, 315, Style(32, Rgb{200, 40, 80}));
}

void RunAway(Canvas& c) {
    c.VGradient(0, 0, 640, 480, Rgb{60, 60, 70}, Rgb{20, 20, 30});
    // An empty chair and a glass left behind.
    c.Rect(360, 250, 120, 14, Rgb{140, 90, 50});
    c.Rect(370, 264, 12, 120, Rgb{120, 75, 40});
    c.Rect(458, 264, 12, 120, Rgb{120, 75, 40});
    c.Rect(456, 150, 14, 110, Rgb{120, 75, 40});
    c.Rect(180, 300, 40, 60, Rgb{220, 170, 60});
    c.Rect(180, 300, 40, 12, draw::kWhite);
    // Four streaks that all end at x 600 while their starts move 20 pixels right each time, so
    // they shrink from 80 pixels across to 20.
    for (int i = 0; i < 4; ++i)
        c.Line(520 + i * 20, 180 + i * 30, 600, 190 + i * 30, 4, Rgb{200, 200, 210});
    Heading(c, "あいてが　にげた！", Rgb{120, 120, 140});
    draw::TextCentred(c, "つうしんが　きれました", 320, 120, Style(30, Rgb{230, 230, 240}));
    draw::TextCentred(c, "なにかキーで　タイトルへ", 320, 420, Style(24, Rgb{200, 200, 210}));
}

// `level` is the number shown to the player, not the number in the file name.
void LevelUp(Canvas& c, int level) {
    c.Burst(320, 260, 20, Rgb{255, 220, 80}, Rgb{255, 180, 40});
    c.Circle(320, 280, 150, Rgb{255, 245, 200});
    draw::DrawFigure(c, 320, 250, 1.5, FindFigure("peruto").look, Mood::Happy);
    Heading(c, "レベルアップ！", Rgb{230, 120, 0});
    draw::TextCentred(c, "ジルヴァは　つよくなった", 320, 110,
                      Style(30, Rgb{120, 50, 0}, 2, draw::kWhite));
    Panel(c, 200, 400, 240, 60, Rgb{255, 255, 240}, Rgb{230, 120, 0});
    draw::TextCentred(c, "レベル " + std::to_string(level), 320, 408, Style(36, Rgb{200, 60, 0}));
    // Arrows pointing up on both sides.
    for (int side : {90, 550}) {
        // The points are doubles inside braces, where an int variable would be a narrowing
        // conversion and would not compile. That is why 40.0 and the cast are there.
        c.Polygon({{side - 40.0, 300}, {side + 40.0, 300}, {double(side), 230}}, Rgb{240, 60, 60});
        c.Rect(side - 16, 300, 32, 60, Rgb{240, 60, 60});
    }
}

// Four ways for the night to end badly.
void StoryGameOver(Canvas& c, int variant) {
    // `variant` picks the caption, the sky and the scene together, and must be 0..3 because the
    // arrays are read without a check.
    const std::array<std::string_view, 4> captions = {
        "テーブルで　ねおちした…", "トイレから　でてこない…", "バスていで　ねている…",
        "かつがれて　かえった…"};
    const std::array<Rgb, 4> skies = {Rgb{70, 30, 40}, Rgb{30, 50, 70}, Rgb{20, 20, 60},
                                      Rgb{50, 40, 70}};
    c.VGradient(0, 0, 640, 480, skies[variant], draw::Shade(skies[variant], 0.4));
    // The same character is the hero in each scene that shows him, always in the beaten mood.
    // Variant 1 shows only a closed door and leaves him out.
    const draw::Look hero = FindFigure("zanta").look;
    switch (variant) {
        case 0:
            c.Rect(60, 330, 520, 30, Rgb{150, 90, 50});
            c.Rect(90, 360, 20, 120, Rgb{110, 65, 35});
            c.Rect(530, 360, 20, 120, Rgb{110, 65, 35});
            draw::DrawFigure(c, 300, 290, 1.0, hero, Mood::Beaten);
            // Empty glasses along the table, on either side of the sleeper's head.
            for (int x : {90, 160, 380, 450, 520}) {
                // A glass 40 high at y 290 stands exactly on the table top at 330. The gap between
                // x 186 and 380 is left for the head at 300.
                c.Rect(x, 290, 26, 40, Rgb{220, 170, 60});
                c.MarkBox(draw::Layer::Decoration, {x, 290, 26, 40});
            }
            break;
        case 1:
            c.Rect(200, 120, 240, 360, Rgb{200, 200, 220});
            c.Rect(210, 130, 220, 350, Rgb{170, 175, 200});
            c.Circle(400, 300, 10, Rgb{230, 200, 60});
            draw::TextCentred(c, "ＷＣ", 320, 160, Style(48, Rgb{60, 60, 140}));
            break;
        case 2:
            c.Rect(120, 160, 12, 260, Rgb{160, 160, 170});
            c.Circle(126, 150, 40, Rgb{230, 230, 240});
            draw::TextCentred(c, "バス", 126, 132, Style(28, Rgb{40, 80, 160}));
            c.Rect(220, 380, 380, 20, Rgb{110, 80, 60});
            draw::DrawFigure(c, 400, 330, 0.9, hero, Mood::Beaten);
            // Multiplying by 97 and 53 and taking the remainder spreads the stars without a random
            // generator, so they fall alike each time. Star 1 lands at (127, 73), and the heights
            // stay within 20..139.
            for (int i = 0; i < 40; ++i)
                c.Circle(30 + (i * 97) % 600, 20 + (i * 53) % 120, 2, Rgb{255, 255, 220});
            break;
        // Reached by variant 3: a second character stands beside the hero, as the caption has him
        // carried home.
        default:
            draw::DrawFigure(c, 250, 280, 1.0, FindFigure("gurimo").look, Mood::Worried);
            draw::DrawFigure(c, 400, 250, 0.9, hero, Mood::Beaten);
            break;
    }
    // The heading and caption come last, since the scenes run down to the bottom edge and would
    // otherwise cover them.
    Heading(c, "ゲームオーバー", Rgb{200, 30, 50});
    Panel(c, 80, 410, 480, 56, Rgb{255, 245, 240}, Rgb{200, 30, 50});
    draw::TextFit(c, captions[variant], 320, 420, 460, Style(30, draw::kInk));
}

// Takes its measures from the canvas, like its namesake among the battle pictures; the two do not
// clash, as each sits in an unnamed namespace. With `opaque` false, the ground outside the rounded
// corners is left as it was.
void Banner(Canvas& c, std::string_view text, Rgb fill, Rgb edge, bool opaque) {
    if (opaque) c.Fill(draw::Shade(edge, 0.5));
    c.RoundRect(4, 4, c.Width() - 8, c.Height() - 8, 16, edge);
    c.RoundRect(10, 10, c.Width() - 20, c.Height() - 20, 12, fill);
    draw::TextFit(c, text, c.Width() / 2, c.Height() / 2 - 22, c.Width() - 40,
                  Style(40, draw::Shade(edge, 0.6), 2, draw::kWhite));
}

// Draws a closed book, the same for both uses apart from the colour and the lines of text. `final`
// chooses the cast on the cover: two figures facing the last battle, or a row of four.
void Cover(Canvas& c, std::string_view line1, std::string_view line2, Rgb colour, bool final) {
    c.Fill(draw::Shade(colour, 0.35));
    c.RoundRect(110, 20, 420, 440, 16, Rgb{80, 50, 30});
    c.VGradient(120, 28, 400, 424, colour, draw::Shade(colour, 0.6));
    c.Frame(136, 44, 368, 392, 4, Rgb{240, 210, 120});
    draw::TextFit(c, kTitle, 320, 70, 340, Style(40, draw::kWhite, 3, draw::Shade(colour, 0.4)));
    draw::TextFit(c, line1, 320, 130, 340, Style(30, Rgb{255, 235, 160}));
    if (final) {
        draw::DrawFigure(c, 250, 290, 0.9, FindFigure("rumobekku3").look, Mood::Happy);
        draw::DrawFigure(c, 390, 300, 0.8, FindFigure("peruto").look, Mood::Worried);
    } else {
        const std::array<std::string_view, 4> four = {"zanta", "peruto", "bolka", "kerushi"};
        // The figures stand at x 185, 275, 365 and 455, with every second one 40 pixels lower,
        // which keeps four of them inside the frame.
        for (int i = 0; i < 4; ++i) {
            draw::DrawFigure(c, 185 + i * 90, 260 + (i % 2) * 40, 0.5, FindFigure(four[i]).look,
                             Mood::Happy);
        }
    }
    draw::TextFit(c, line2, 320, 392, 340, Style(24, draw::kWhite));
}

void PageTurn(Canvas& c) {
    c.Fill(Rgb{40, 30, 30});
    c.Rect(40, 40, 560, 400, Rgb{250, 244, 226});
    // The page lifting from the right: a curled triangle with its shadow.
    c.Polygon({{600, 40}, {600, 440}, {300, 440}}, Rgb{200, 190, 170});
    // The lighter sheet is laid over the darker triangle, and what remains uncovered reads as its
    // shadow. The line that follows runs along the sheet's edge from (600, 40) to (330, 420), so
    // those points must change together.
    c.Polygon({{600, 40}, {330, 420}, {420, 440}, {600, 440}}, Rgb{235, 228, 210});
    c.Line(600, 40, 330, 420, 4, Rgb{170, 160, 140});
    draw::TextCentred(c, "ぺらっ", 220, 200, Style(48, Rgb{150, 120, 90}));
}

void NowLoading(Canvas& c) {
    c.VGradient(0, 0, 640, 480, Rgb{20, 30, 60}, Rgb{10, 10, 30});
    for (int i = 0; i < 8; ++i) {
        // Eight discs stand an eighth of a turn apart on a circle of radius 70. As y grows
        // downwards they run clockwise: i = 0 is at the right and i = 2 at the bottom.
        const double a = i * 3.14159 / 4;
        // The radius grows from 8 to 18.5 around the ring, which suggests turning in a still
        // picture. There are eight discs but five colours, so the last three repeat the first
        // ones.
        c.Circle(320 + 70 * std::cos(a), 240 + 70 * std::sin(a), 8 + i * 1.5, kBlockColours[i % 5]);
    }
    draw::TextCentred(c, kTitle, 320, 30, Style(28, draw::kWhite));
    draw::TextCentred(c, "ＮＯＷ　ＬＯＡＤＩＮＧ…", 320, 350, Style(34, Rgb{255, 230, 120}));
    draw::TextCentred(c, "あいてを　まっています", 320, 400, Style(26, Rgb{200, 210, 240}));
}

void RoleChoice(Canvas& c) {
    // The cursor stands at (20, 170) to connect and (20, 320) to wait.
    c.VGradient(0, 0, 640, 480, Rgb{20, 70, 110}, Rgb{10, 30, 60});
    Heading(c, "たいせん　せつぞく", Rgb{40, 150, 220});
    // The panels start at x 80, further left than in the mode menu, because the cursor stands at
    // 20 here. Its arrow ends 40 pixels into its own picture, so at 60, short of the panel.
    Panel(c, 80, 160, 500, 70, Rgb{230, 248, 255}, Rgb{40, 150, 220});
    draw::TextFit(c, "あいてに　せつぞくする", 330, 172, 480, Style(34, draw::kInk));
    Panel(c, 80, 310, 500, 70, Rgb{255, 245, 225}, Rgb{230, 140, 40});
    draw::TextFit(c, "せつぞくを　まつ", 330, 322, 480, Style(34, draw::kInk));
    draw::TextCentred(c, "↑↓：えらぶ　Ｚ：けってい", 320, 420, Style(22, draw::kWhite));
}

void White(Canvas& c) {
    // Light all over: lesson text, the address prompt and the typed numbers stand on it.
    c.Fill(Rgb{252, 250, 242});
    // The rules are only slightly darker than the paper, so text on top stays readable. They run
    // from y 40 to 456, and the frame comes after them to cover their ends.
    for (int y = 40; y < 480; y += 32) c.Rect(0, y, 640, 1, Rgb{232, 228, 215});
    c.Frame(0, 0, 640, 480, 4, Rgb{225, 210, 180});
}

void Hint(Canvas& c) {
    c.VGradient(0, 0, 640, 480, Rgb{40, 20, 70}, Rgb{10, 0, 30});
    // Fixed multipliers and remainders scatter the dots in the same way each time. The radius
    // cycles through 1.5, 2.5 and 3.5.
    for (int i = 0; i < 60; ++i)
        c.Circle((i * 131) % 640, (i * 71) % 480, 1.5 + i % 3, Rgb{230, 220, 255});
    Heading(c, "ヒント", Rgb{150, 80, 230});
    Panel(c, 60, 150, 520, 220, Rgb{245, 240, 255}, Rgb{150, 80, 230});
    draw::TextCentred(c, "ＯＢ　ルモベックに　かったあと…", 320, 175, Style(26, draw::kInk));
    draw::TextCentred(c, "モードセレクトで", 320, 230, Style(26, draw::kInk));
    draw::TextCentred(c, "Ｅｓｃを　おしてみよう", 320, 285, Style(30, Rgb{160, 40, 160}));
}

void HiddenRoute(Canvas& c) {
    c.Burst(320, 240, 24, Rgb{60, 20, 100}, Rgb{40, 10, 80});
    // The second ellipse is 20 pixels smaller each way, which leaves a bright rim around the
    // doorway.
    c.Ellipse(320, 260, 120, 170, Rgb{255, 240, 180});
    c.Ellipse(320, 260, 100, 150, Rgb{200, 170, 255});
    Heading(c, "いせかいへの　とびら", Rgb{150, 80, 230});
    draw::TextCentred(c, "かくしルートが　ひらいた！", 320, 430,
                      Style(30, Rgb{255, 240, 180}, 2, Rgb{80, 20, 120}));
}

void Notice(Canvas& c) {
    c.Fill(Rgb{15, 15, 25});
    draw::TextCentred(c, kTitle, 320, 110, Style(40, draw::kWhite));
    draw::TextCentred(c, "この　ものがたりは　フィクションです", 320, 200,
                      Style(24, Rgb{220, 220, 230}));
    draw::TextCentred(c, "おさけは　二十歳になってから", 320, 240, Style(24, Rgb{220, 220, 230}));
    draw::TextCentred(c, "のみすぎに　ちゅうい", 320, 280, Style(24, Rgb{220, 220, 230}));
    draw::TextCentred(c, "© ポルカ部", 320, 360, Style(28, Rgb{255, 210, 120}));
}

// `top` colours the sky and, darkened, the outline of the large word, so an ending needs just one
// colour and one line of its own.
void TheEnd(Canvas& c, std::string_view line, Rgb top) {
    c.VGradient(0, 0, 640, 480, top, Rgb{10, 10, 20});
    draw::TextCentred(c, "おわり", 320, 170, Style(80, draw::kWhite, 3, draw::Shade(top, 0.5)));
    draw::TextCentred(c, line, 320, 290, Style(28, Rgb{240, 230, 200}));
    draw::TextCentred(c, kTitle, 320, 400, Style(24, Rgb{200, 200, 220}));
}

void Cursor(Canvas& c) {
    c.Fill(Rgb{30, 30, 70});
    c.Polygon({{8, 10}, {40, 24}, {8, 38}}, Rgb{255, 220, 60});
    // Shares the upper edge of the arrow below it, from (8, 10) to the tip at (40, 24), so it
    // reads as light falling from above. It has to be drawn second.
    c.Polygon({{8, 10}, {40, 24}, {30, 24}}, Rgb{255, 250, 180});
}

}  // namespace

// Stores one drawer per file name and paints nothing itself. Drawers with no settings go in as
// plain functions; the others are wrapped in lambdas that fix their arguments here, so the texts
// and colours of the shared banners, covers and endings are changed in this list.
void AddScreenPictures(Registry& r) {
    r["opening.jpg"] = Title;
    r["opening2.bmp"] = TitleStamp;
    r["selectmode.jpg"] = ModeSelect;
    r["syoukyo.jpg"] = EraseData;
    r["seiseki.jpg"] = Results;
    r["poozu.jpg"] = Pause;
    r["nigeta.jpg"] = RunAway;
    // The files count from 0 but the levels shown start at 2, so lvup0.jpg announces level 2 and
    // lvup2.jpg level 4.
    for (int i = 0; i < 3; ++i)
        r["lvup" + std::to_string(i) + ".jpg"] = [i](Canvas& c) { LevelUp(c, i + 2); };
    // These numbered names are separate keys from gameover.bmp below, which is the small banner
    // for a lost battle.
    for (int i = 0; i < 4; ++i)
        r["gameover" + std::to_string(i) + ".jpg"] = [i](Canvas& c) { StoryGameOver(c, i); };
    r["clear.bmp"] = [](Canvas& c) {
        Banner(c, "しょうり！", Rgb{255, 240, 150}, Rgb{230, 120, 0}, false);
    };
    r["gameover.bmp"] = [](Canvas& c) {
        Banner(c, "はいぼく…", Rgb{210, 220, 255}, Rgb{60, 70, 180}, false);
    };
    // Two lines of text do not fit Banner, which centres a single one, so its shapes are repeated
    // here. The width follows the canvas, but the text heights, 6 and 38, are fixed.
    r["tudukeru.jpg"] = [](Canvas& c) {
        c.RoundRect(4, 4, c.Width() - 8, c.Height() - 8, 16, Rgb{40, 140, 80});
        c.RoundRect(10, 10, c.Width() - 20, c.Height() - 20, 12, Rgb{230, 255, 235});
        draw::TextFit(c, "つづける？", c.Width() / 2, 6, c.Width() - 30, Style(26, draw::kInk));
        draw::TextFit(c, "Ｚ：はい　Ｘ：いいえ", c.Width() / 2, 38, c.Width() - 30,
                      Style(22, Rgb{30, 100, 60}));
    };
    r["hyousi.jpg"] = [](Canvas& c) {
        Cover(c, "キャラクターずかん", "ひょうしを　めくろう", Rgb{200, 60, 90}, false);
    };
    r["hyousi2.jpg"] = [](Canvas& c) {
        Cover(c, "さいごの　たたかい", "たたかう　なかまを　えらべ", Rgb{70, 30, 120}, true);
    };
    r["mekuri.jpg"] = PageTurn;
    r["nowloading.jpg"] = NowLoading;
    r["souju.jpg"] = RoleChoice;
    r["white.jpg"] = White;
    r["ura.jpg"] = Hint;
    r["ura2.jpg"] = HiddenRoute;
    r["tyosakuken.jpg"] = Notice;
    r["end.jpg"] = [](Canvas& c) { TheEnd(c, "ポルカ部の　よるは　つづく", Rgb{120, 50, 30}); };
    r["endlast.jpg"] = [](Canvas& c) {
        TheEnd(c, "ジルヴァは　もとのせかいへ　かえった", Rgb{60, 40, 120});
    };
    r["yajirusi.bmp"] = Cursor;
}

}  // namespace pictures
