// The battle's pictures: background, digits, marks, banners, cut-ins and the preset boards.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "tools/assetgen/pictures_parts.h"

namespace pictures {

using draw::Canvas;
using draw::Mood;
using draw::Rgb;

namespace {

// The text glyphs in Digits and the strokes in SegmentDigit both use this fill and edge pair, so a
// digit from the fallback sits beside the others without a change of colour. Neither colour may be
// pure black, because Digits takes black for empty ground.
constexpr Rgb kDigitFill{255, 250, 215};
constexpr Rgb kDigitEdge{235, 110, 20};
// Shared by the battle board and PresetBoard, so a preset picture shows the same empty well as the
// battle.
constexpr Rgb kWell{22, 26, 52};

void BattleBackground(Canvas& c) {
    DrawBar(c, 0);
    // The board's well: 8 x 16 cells of 24 pixels from (210, 50) to (402, 434).
    c.Rect(204, 44, 204, 396, Rgb{200, 150, 60});
    // The frame drawn just before is 6 pixels larger on each side (210 - 6 = 204, 192 + 12 = 204),
    // so this fill leaves a gold border of that width.
    c.Rect(210, 50, 192, 384, kWell);
    // Both loops include their upper bound, as 8 columns need 9 lines. The last upright falls at
    // 210 + 192 = 402, one pixel past the well and on the frame.
    for (int col = 0; col <= 8; ++col) c.Rect(210 + 24 * col, 50, 1, 384, Rgb{40, 46, 86});
    for (int row = 0; row <= 16; ++row) c.Rect(210, 50 + 24 * row, 192, 1, Rgb{40, 46, 86});
    // Dark plates behind the digits so the light digits stand out.
    const auto plate = [&](int x, int y, int w, int h) {
        c.RoundRect(x, y, w, h, 6, Rgb{40, 20, 20});
    };
    // The plates keep off the well's frame, which covers x 204..407 and y 44..439: the side plates
    // end at 200 and start at 424, the top ones end at 30 and the bottom ones start at 440. They
    // must be drawn before the labels, which lie on them.
    plate(0, 78, 200, 110);
    plate(424, 78, 216, 110);
    plate(212, 0, 188, 30);
    plate(420, 0, 220, 30);
    plate(212, 440, 188, 40);
    plate(420, 440, 220, 40);
    const auto label = [&](std::string_view text, int x, int y, int size) {
        draw::Text(c, text, x, y, Style(size, Rgb{255, 220, 140}));
    };
    label("たいりょく", 96, 80, 16);
    label("ゲージ", 4, 133, 14);
    label("たいりょく", 428, 80, 14);
    label("ゲージ", 428, 133, 14);
    label("ダメージ", 216, 6, 16);
    label("レベル", 436, 6, 16);  // the opponent's chain level, to be reached
    label("こうげき", 222, 452, 16);
    label("れんさ", 440, 452, 16);
    // Light behind the portraits, which stand at (0, 230) and (480, 230).
    c.Ellipse(80, 330, 84, 96, Rgb{120, 80, 50});
    c.Ellipse(560, 330, 84, 96, Rgb{120, 80, 50});
    // The smaller ellipses leave a darker rim 10 pixels wide around the light. Their centres, 80
    // and 560, are the middles of portraits 160 pixels wide placed at x 0 and 480.
    c.Ellipse(80, 330, 74, 86, Rgb{160, 110, 70});
    c.Ellipse(560, 330, 74, 86, Rgb{160, 110, 70});
}

// Digits as seven strokes, for machines without a Japanese face.
void SegmentDigit(Canvas& c, int x0, int d) {
    // Indexed by the digit, so d must be 0..9. Bit s switches on strokes[s]; reordering the
    // strokes without the bits would scramble every digit that does not use all seven.
    static constexpr std::array<int, 10> kSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                      0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    // Each stroke is x1, y1, x2, y2 inside a 120 x 120 cell, in the order top, upper right, lower
    // right, bottom, lower left, upper left, middle. Only x is shifted by x0, since the digits
    // stand in one row.
    const std::array<std::array<double, 4>, 7> strokes = {{{30, 14, 90, 14},
                                                           {90, 14, 90, 60},
                                                           {90, 60, 90, 106},
                                                           {30, 106, 90, 106},
                                                           {30, 60, 30, 106},
                                                           {30, 14, 30, 60},
                                                           {30, 60, 90, 60}}};
    // All the wide edge strokes go down before any fill stroke. In a single pass the edge of a
    // later stroke would cut across the fill of an earlier one where they meet.
    for (int pass = 0; pass < 2; ++pass) {
        for (int s = 0; s < 7; ++s) {
            // The shift binds tighter than the mask, so this tests bit s alone.
            if (!(kSegments[d] >> s & 1)) continue;
            const auto& k = strokes[s];
            c.Line(x0 + k[0], k[1], x0 + k[2], k[3], pass == 0 ? 26 : 16,
                   pass == 0 ? kDigitEdge : kDigitFill);
        }
    }
}

// Makes a strip of ten cells, digit d starting at x = 120 * d. Placing each digit by its measured
// ink keeps the strip independent of the margins a font puts around its glyphs.
void Digits(Canvas& c) {
    for (int d = 0; d < 10; ++d) {
        // Each glyph is drawn apart, then centred in its own 120 x 120 cell by its ink.
        Canvas glyph(240, 240, draw::kBlack);
        // The scratch canvas is twice the cell in each direction, so ink too large for a cell can
        // still be measured and turned down below. The start at x 40 leaves room on the left for
        // the outline.
        draw::Text(glyph, std::to_string(d), 40, 0, Style(128, kDigitFill, 6, kDigitEdge));
        // The bounds start inside out, so the first inked pixel sets all four. If there is no ink,
        // maxX stays -1, which the test after the scan looks for.
        int minX = 240, minY = 240, maxX = -1, maxY = -1;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 240; ++x) {
                if (glyph.Get(x, y) == draw::kBlack) continue;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
        // Falls back to strokes when nothing was drawn or the ink does not fit. The difference is
        // one less than the size, so 118 admits ink 119 pixels wide, which still lies inside the
        // 120 pixel cell.
        if (maxX < 0 || maxX - minX > 118 || maxY - minY > 118) {
            SegmentDigit(c, 120 * d, d);
            continue;
        }
        // Subtracting minX moves the ink to zero before the cell's start and margin are added. For
        // d = 2 with ink from 60 to 119, the width is 60 and ox = 240 + 30 - 60 = 210, so the
        // first inked column lands at 270, 30 pixels into its cell.
        const int ox = 120 * d + (120 - (maxX - minX + 1)) / 2 - minX;
        const int oy = (120 - (maxY - minY + 1)) / 2 - minY;
        for (int y = minY; y <= maxY; ++y) {
            for (int x = minX; x <= maxX; ++x) {
                const Rgb p = glyph.Get(x, y);
                // Black pixels are skipped, so the sheet keeps whatever ground it already has
                // around the digit.
                if (!(p == draw::kBlack)) c.Put(ox + x, oy + y, p);
            }
        }
    }
}

void SpecialMark(Canvas& c) {
    c.RoundRect(0, 0, 32, 15, 7, Rgb{200, 30, 40});
    c.Star(16, 8, 7, 3, 5, 0, Rgb{255, 220, 60});
}

// All sizes come from the canvas, so one drawer serves banners of different dimensions. The two
// nested rectangles leave a rim 5 pixels wide, and the text is held to 20 pixels from either side.
void Banner(Canvas& c, std::string_view text, Rgb fill, Rgb edge) {
    c.Fill(draw::Shade(edge, 0.4));
    c.RoundRect(3, 3, c.Width() - 6, c.Height() - 6, 14, edge);
    c.RoundRect(8, 8, c.Width() - 16, c.Height() - 16, 10, fill);
    draw::TextFit(c, text, c.Width() / 2, c.Height() / 2 - 24, c.Width() - 40,
                  Style(40, draw::Shade(edge, 0.6), 2, draw::kWhite));
}

// Both versions share one layout because the digits land in the same places; `big` changes the
// colours and the wording and adds the line at the bottom.
void ChainBanner(Canvas& c, bool big) {
    // Digits land at (120 or 180, 120) in 60 px and at (110, 280) in 40 px.
    if (big) {
        c.Burst(320, 240, 28, Rgb{255, 200, 40}, Rgb{200, 60, 200});
    } else {
        c.Burst(320, 240, 20, Rgb{240, 80, 40}, Rgb{250, 140, 40});
    }
    // These plates give the digits a dark ground. Digits 60 high at y 120 have 16 pixels to spare
    // above and below in the first (104..196), and digits 40 high at y 280 have 18 in the second
    // (262..338).
    c.RoundRect(100, 104, 230, 92, 14, Rgb{60, 10, 20});
    c.RoundRect(96, 262, 300, 76, 14, Rgb{60, 10, 20});
    const Rgb ink = big ? Rgb{120, 20, 140} : Rgb{150, 20, 20};
    draw::TextCentred(c, kTitle, 320, 14, Style(24, draw::kWhite, 2, ink));
    draw::Text(c, big ? "だいれんさ！！" : "れんさ！", 340, 118,
               Style(big ? 50 : 60, draw::kWhite, 4, ink));
    draw::Text(c, "こうげき", 110, 222, Style(32, draw::kWhite, 3, ink));
    draw::Text(c, "ポイント", 410, 284, Style(30, draw::kWhite, 3, ink));
    if (big)
        draw::TextCentred(c, "こうげき　１００００　オーバー！", 320, 400,
                          Style(34, Rgb{255, 250, 200}, 3, ink));
}

// One row of data for a cut-in. The views point at string literals, so a plan can be copied or
// referred to freely. `file` becomes the registry key, and `stem` goes to FindFigure, where a
// misspelt one quietly yields another figure.
struct CutInPlan {
    std::string_view file;
    std::string_view stem;
    std::string_view shout;  // the special's name as it is called out
    // Not drawn when top_left is set, since CutIn returns before reaching it.
    std::string_view caption;
    Mood mood;
    bool top_left;  // shown partly, resting at (250, 100): keep it in the top-left part
    // The default lets most rows leave this out; a stem here makes CutIn add the second, beaten
    // figure.
    std::string_view knocked_out = {};  // the knocked-out opponent, drawn beside the victor
};

// The drawers registered in AddBattlePictures keep references to these rows, so the table must
// live as long as the registry. Being a constant at namespace scope, it does.
constexpr std::array kCutIns = {
    CutInPlan{"dorbkime.jpg", "dorube", "ゲージドレイン！", "あいての　ゲージを　すいとる",
              Mood::Happy, false},
    CutInPlan{"mirukime.jpg", "miruda", "しめきり７０びょう！", "７０びょうで　けっちゃく",
              Mood::Happy, false},
    CutInPlan{"tarukime.jpg", "tarumo", "ポーズのじゅつ！", "ＨＰ５０００　１００びょう",
              Mood::Happy, false},
    CutInPlan{"serukime.jpg", "serubo", "タイムアップ…", "もう　のめません", Mood::Beaten, true},
    CutInPlan{"rumokime.jpg", "rumobekku", "ふじみの　ＯＢ！", "ＨＰ１で　ふみとどまる",
              Mood::Worried, false},
    CutInPlan{"bakkasu.jpg", "bakkasu", "バッカス　しょうかん！", "さけの神に　へんしん",
              Mood::Happy, false},
    CutInPlan{"vekukime.jpg", "bakkasu", "いっき　ＫＯ！", "さけの神の　いちげき", Mood::Happy,
              false, "hasuku"},
    CutInPlan{"kesikime.jpg", "kerushi", "ダメージキャンセル！", "ひめの　まもり", Mood::Happy,
              false},
    CutInPlan{"zubekime.jpg", "zuberi", "ほんしょう　かいほう！", "こうげきりつ　さいだい",
              Mood::Happy, false},
    CutInPlan{"zuberikime2.jpg", "zuberi", "フィニッシュポーズ！", "キメッ！", Mood::Happy, false},
    CutInPlan{"bolkakime.jpg", "bolka", "はんぶんこ！", "あいての　ＨＰを　はんぶんに", Mood::Happy,
              false},
    CutInPlan{"rafutakime.jpg", "rafuta", "プッカー　ドレイン！", "ＨＰを　すいつづける",
              Mood::Happy, false},
    CutInPlan{"rafutakime2.jpg", "rafuta", "おかわり　もう一杯！", "まだまだ　すいとる",
              Mood::Worried, false},
    CutInPlan{"okutakime.jpg", "okuta", "プリセット　さかもり！", "じんけいが　ふってくる",
              Mood::Happy, false},
    CutInPlan{"zuberikime.jpg", "zuberi", "ズベリの　ほんしょうが…！",
              "あいての　こうげきりつ　さいだい", Mood::Happy, false},
    CutInPlan{"vekuamakime.jpg", "bakkasu", "いっき　ＫＯ　された！", "さけの神には　かなわない",
              Mood::Happy, false, "hasuku"},
};

// Diagonal speed stripes in the character's colour.
void SpeedStripes(Canvas& c, Rgb a) {
    // Writes each pixel of a 640 x 480 picture, so it has to come before anything else a cut-in
    // draws.
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Bands are 40 pixels wide, and y counts double, so they slide 2 pixels left on each
            // row down. At (0, 0) the band is 0, at (40, 0) it is 1, and at (0, 20) it is 1 as
            // well.
            const int band = ((x + y * 2) / 40) % 2;
            c.Put(x, y, band ? draw::Shade(a, 0.55) : draw::Shade(a, 0.8));
        }
    }
}

// The figure's body colour gives the whole palette. After the stripes, the plan takes one of two
// layouts: the corner layout, which ends early, or the full one with a slanted band, an optional
// beaten opponent and a caption.
void CutIn(Canvas& c, const CutInPlan& s) {
    const Figure& m = FindFigure(s.stem);
    const Rgb a = m.look.body;
    SpeedStripes(c, a);
    if (s.top_left) {
        // Only 390 x 380 of it shows where it rests: everything goes in that corner.
        c.Circle(200, 200, 150, draw::Mix(a, draw::kWhite, 0.5));
        draw::DrawFigure(c, 200, 200, 2.0, m.look, s.mood);
        // TextFit centres on its x, so 195 with a width of 370 covers 10..380 and stays within the
        // 390 pixels that show.
        draw::TextFit(c, s.shout, 195, 300, 370, Style(46, draw::kWhite, 4, draw::Shade(a, 0.35)));
        draw::TextFit(c, Name(m), 195, 20, 370, Style(30, draw::kWhite, 3, draw::Shade(a, 0.35)));
        return;
    }
    // The second polygon is 12 pixels shorter at top and bottom, which leaves white edges along
    // the tinted band. The figure is drawn after both, so it stands in front.
    c.Polygon({{0, 300}, {640, 190}, {640, 330}, {0, 440}}, draw::kWhite);
    c.Polygon({{0, 312}, {640, 202}, {640, 318}, {0, 428}}, draw::Mix(a, draw::kWhite, 0.8));
    c.Circle(460, 190, 170, draw::Mix(a, draw::kWhite, 0.45));
    draw::DrawFigure(c, 460, 180, 2.6, m.look, s.mood);
    if (!s.knocked_out.empty()) {
        // The knockout: the opponent reels on the left, beaten.
        c.Circle(150, 170, 110, Rgb{250, 250, 220});
        draw::DrawFigure(c, 150, 160, 1.5, FindFigure(s.knocked_out).look, Mood::Beaten);
        c.Star(250, 90, 40, 16, 8, 0, Rgb{255, 230, 60});
    }
    draw::Text(c, Name(m), 24, 24, Style(34, draw::kWhite, 3, draw::Shade(a, 0.35)));
    draw::TextFit(c, s.shout, 300, 320, 580, Style(54, Rgb{230, 30, 60}, 4, draw::kWhite));
    draw::TextFit(c, s.caption, 320, 420, 560, Style(28, draw::kWhite, 3, draw::Shade(a, 0.35)));
}

// The layout leaves an even margin of 6 pixels on a 540 x 120 picture. `second` swaps the colours,
// the mood and the words together.
void SurvivalBanner(Canvas& c, bool second) {
    const Figure& m = FindFigure("rumobekku");
    c.Fill(second ? Rgb{40, 30, 50} : Rgb{90, 60, 10});
    c.RoundRect(6, 6, 528, 108, 16, second ? Rgb{120, 110, 140} : Rgb{240, 190, 60});
    c.RoundRect(12, 12, 516, 96, 12, second ? Rgb{220, 215, 230} : Rgb{255, 245, 210});
    Canvas face = draw::Portrait(m.look, second ? Mood::Beaten : Mood::Worried);
    Canvas small(100, 100, draw::kBlack);
    for (int y = 0; y < 100; ++y) {
        // Shrinks the 160 pixel portrait to 100 by picking the nearest source pixel below. For x =
        // 99 that is 99 * 160 / 100 = 158, so the reads stay inside the portrait.
        for (int x = 0; x < 100; ++x) small.Put(x, y, face.Get(x * 160 / 100, y * 160 / 100));
    }
    // Black pixels of the portrait are left out of the paste, so the banner shows around the head.
    const Rgb key = draw::kBlack;
    c.Paste(small, 20, 12, &key);
    draw::TextFit(c, second ? "…もう　だめじゃ" : "まだまだ　のめるぞい！", 320, 36, 400,
                  Style(36, second ? Rgb{80, 60, 110} : Rgb{170, 80, 0}));
}

// Character 6's finishing poses: four panels in a 2 x 2 grid over a backdrop.
void PosePanel(Canvas& c, int pose) {
    const Figure& m = FindFigure("zuberi");
    c.RoundRect(0, 0, 200, 160, 12, Rgb{250, 240, 120});
    c.RoundRect(6, 6, 188, 148, 10, draw::Mix(m.look.body, draw::kWhite, 0.5));
    // `pose` indexes both this list and the words without a check, so it must be 0..3.
    const std::array<Mood, 4> moods = {Mood::Happy, Mood::Worried, Mood::Happy, Mood::Beaten};
    // Even poses stand at x 70 and odd ones at 130, so neighbouring panels differ in more than the
    // face.
    draw::DrawFigure(c, 70 + (pose % 2) * 60, 74, 0.75, m.look, moods[pose]);
    const std::array<std::string_view, 4> words = {"１：ビシッ", "２：ガシッ", "３：キラッ",
                                                   "４：キメッ"};
    c.RoundRect(10, 122, 110, 30, 8, draw::kWhite);
    draw::TextFit(c, words[pose], 65, 124, 104, Style(22, Rgb{200, 30, 60}));
}

// The finishing pose's frames: its backdrop star at (50, 80) and four 200 x 160 panels in a 2 x 2
// grid, all drawn by the game over the pose's cut-in.
constexpr int kPoseBackdropX = 50, kPoseBackdropY = 80;
// These are relative to the backdrop picture itself. PoseBase adds the backdrop's position to find
// the star on the full screen.
constexpr int kStarX = 270, kStarY = 170, kStarRadius = 165;
// Top-left corners. Panels of 200 x 160 leave 30 pixels between the columns (320 to 350) and 40
// between the rows (260 to 300).
constexpr std::array<std::array<int, 2>, 4> kPosePanels = {
    {{120, 100}, {350, 100}, {120, 300}, {350, 300}}};

void PoseBackdrop(Canvas& c) {
    c.Star(kStarX, kStarY, kStarRadius, 80, 12, 0, Rgb{255, 200, 40});
    // The smaller star is turned by 15, half of the 30 degrees between two of twelve points, so
    // its tips fall between those of the larger one.
    c.Star(kStarX, kStarY, 130, 64, 12, 15, Rgb{255, 240, 150});
}

// The finishing pose's cut-in, also the ground of its panel frames: the words stand in the band
// above the panels and in the strip left of them.
void PoseBase(Canvas& c, const CutInPlan& s) {
    const Figure& m = FindFigure(s.stem);
    const Rgb a = m.look.body;
    SpeedStripes(c, a);
    c.Circle(460, 250, 170, draw::Mix(a, draw::kWhite, 0.45));
    draw::DrawFigure(c, 460, 240, 2.6, m.look, s.mood);
    const draw::Rgb dark = draw::Shade(a, 0.35);
    // The name (5..195) and the shout (215..625) share the band above y 100, while the caption
    // spans 3..113, just left of the first panels at 120. Widening any of them runs into a
    // neighbour or a panel.
    draw::TextFit(c, Name(m), 100, 12, 190, Style(28, draw::kWhite, 3, dark));
    draw::TextFit(c, s.shout, 420, 4, 410, Style(48, Rgb{230, 30, 60}, 4, draw::kWhite));
    draw::TextFit(c, s.caption, 58, 210, 110, Style(28, draw::kWhite, 3, dark));
    // Marks where the star will be laid over this picture: 50 + 270 - 165 = 155 across, 80 + 170 -
    // 165 = 85 down, 330 square. The shared constants keep the mark in step with PoseBackdrop.
    c.MarkBox(draw::Layer::Overlay,
              {kPoseBackdropX + kStarX - kStarRadius, kPoseBackdropY + kStarY - kStarRadius,
               2 * kStarRadius, 2 * kStarRadius});
    for (const auto& [x, y] : kPosePanels) c.MarkBox(draw::Layer::Overlay, {x, y, 200, 160});
}

// A picture of a preset board: which cells it fills, in the game's block colours.
void PresetBoard(Canvas& c, std::string_view who, int number,
                 const std::array<std::string_view, 16>& rows) {
    // Each row must hold at least 8 characters, because the loop reads them without a check.
    // `number` counts from 0 and is shown from 1.
    const Figure& m = FindFigure(who);
    c.VGradient(0, 0, 640, 480, draw::Shade(m.look.body, 0.7), draw::Shade(m.look.body, 0.3));
    const int cell = 24, left = 380, top = 50;
    c.Rect(left - 6, top - 6, 8 * cell + 12, 16 * cell + 12, Rgb{200, 150, 60});
    c.Rect(left, top, 8 * cell, 16 * cell, kWell);
    for (int r = 0; r < 16; ++r) {
        for (int col = 0; col < 8; ++col) {
            Rgb colour;
            switch (rows[r][col]) {
                case 'R':
                    colour = {255, 0, 0};
                    break;
                case 'Y':
                    colour = {255, 255, 0};
                    break;
                case 'O':
                    colour = {200, 100, 0};
                    break;
                default:
                    // This continues the column loop, so '.' and any letter without a case leave
                    // the dark well showing.
                    continue;
            }
            // The darker full cell under an inset of 2 pixels gives each block its own edge, so
            // neighbours of one colour stay distinct.
            c.Rect(left + col * cell, top + r * cell, cell, cell, draw::Shade(colour, 0.6));
            c.Rect(left + col * cell + 2, top + r * cell + 2, cell - 4, cell - 4, colour);
        }
    }
    draw::DrawFigure(c, 170, 250, 1.6, m.look, Mood::Happy);
    draw::TextFit(c, Name(m), 170, 30, 320,
                  Style(36, draw::kWhite, 3, draw::Shade(m.look.body, 0.4)));
    draw::TextFit(c, "じんけい " + std::to_string(number + 1), 170, 400, 320,
                  Style(44, Rgb{255, 240, 120}, 3, draw::Shade(m.look.body, 0.4)));
}

// Rows run from the top of the board down, so the last string is the floor. The same three boards
// serve both characters registered with them below.
constexpr std::array<std::array<std::string_view, 16>, 3> kPresetBoards = {{
    {"........", "........", "........", "........", "........", "........", "........", "........",
     "........", "........", "........", "........", "........", "........", "..Y.O...",
     "YYOOYY.."},
    {"........", "........", "........", "........", "........", "........", "........", "........",
     "........", "........", "........", "........", "O.......", "Y.......", "OYYO....",
     "OYOY...."},
    {"........", "........", "........", "........", "........", "........", "........", "........",
     "........", "........", "........", "OOY.....", "OOY.....", "YYR.....", "OOY.....",
     "OOY.R..."},
}};

}  // namespace

// Only stores the drawers; nothing is painted until one is called. Assigning through the index
// means a name used twice would keep the later drawer.
void AddBattlePictures(Registry& r) {
    r["kurapon.jpg"] = BattleBackground;
    r["Num.bmp"] = Digits;
    r["hissatu.bmp"] = SpecialMark;
    r["css.bmp"] = [](Canvas& c) {
        Banner(c, "カウンター！", Rgb{255, 245, 200}, Rgb{230, 100, 20});
    };
    r["callfalse.jpg"] = [](Canvas& c) {
        Banner(c, "はらえない！　しっぱい", Rgb{225, 230, 245}, Rgb{70, 80, 150});
    };
    r["sandabado.jpg"] = [](Canvas& c) { ChainBanner(c, false); };
    r["sandabado2.jpg"] = [](Canvas& c) { ChainBanner(c, true); };
    for (const CutInPlan& s : kCutIns) {
        // `s` is itself a reference to a row of kCutIns, so capturing it by reference binds the
        // drawer to the table and not to the loop.
        r[std::string(s.file)] = [&s](Canvas& c) {
            // This cut-in is the ground for the pose panels and needs the layout that leaves them
            // room.
            if (s.file == "zuberikime2.jpg") {
                PoseBase(c, s);
            } else {
                CutIn(c, s);
            }
        };
    }
    r["rumokime2.jpg"] = [](Canvas& c) { SurvivalBanner(c, false); };
    r["rumokime3.jpg"] = [](Canvas& c) { SurvivalBanner(c, true); };
    // `i` is captured by value, as the loop variable is gone when the drawer runs. The files are
    // numbered 3 to 6, between the pose cut-in at 2 and the backdrop at 7.
    for (int i = 0; i < 4; ++i)
        r["zuberikime" + std::to_string(i + 3) + ".bmp"] = [i](Canvas& c) { PosePanel(c, i); };
    r["zuberikime7.bmp"] = PoseBackdrop;
    // The two sets start at different numbers: board 0 is mirukime2 and okutakime3. The extension
    // is in capitals here, and the registry's keys are case-sensitive.
    for (int i = 0; i < 3; ++i) {
        r["mirukime" + std::to_string(i + 2) + ".JPG"] = [i](Canvas& c) {
            PresetBoard(c, "miruda", i, kPresetBoards[i]);
        };
        r["okutakime" + std::to_string(i + 3) + ".JPG"] = [i](Canvas& c) {
            PresetBoard(c, "okuta", i, kPresetBoards[i]);
        };
    }
}

}  // namespace pictures
