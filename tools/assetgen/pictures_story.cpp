// Story pictures: the bar, the other world's places, the speech frames and the two endings.
#include <array>
#include <cmath>
#include <string>

#include "tools/assetgen/pictures_parts.h"

namespace pictures {

using draw::Canvas;
using draw::Mood;
using draw::Rgb;

namespace {

// Used as a colour key, so a pixel must match it exactly. The frames that hold it are registered
// as .bmp, because lossy JPEG would shift the value and leave fringes.
constexpr Rgb kPureGreen{0, 255, 0};

// The text may hold only three-byte characters: an ASCII letter would shift every later cut into
// the middle of a character. Empty text draws nothing, and one or two leftover bytes are dropped.
void VerticalText(Canvas& c, std::string_view utf8, int x, int y, int size, Rgb colour) {
    // One character per line: every kana and kanji here is three bytes of UTF-8.
    for (std::size_t i = 0; i + 3 <= utf8.size(); i += 3) {
        // i counts bytes, so i / 3 is the character's index. At size 18 the pitch is 20, which
        // puts the third character (i = 6) 40 pixels below y.
        draw::Text(c, utf8.substr(i, 3), x, y + static_cast<int>(i / 3) * (size + 2),
                   Style(size, colour));
    }
}

// x and y are the centre of the paper body. The larger, darker ellipse goes first so that 3 pixels
// of it remain as a rim, and the caps and the character must follow the body or it would cover
// them.
void Lantern(Canvas& c, int x, int y, Rgb colour) {
    c.Rect(x - 2, y - 40, 4, 16, Rgb{60, 40, 30});
    c.Ellipse(x, y, 30, 38, draw::Shade(colour, 0.6));
    c.Ellipse(x, y, 27, 35, colour);
    for (int k = -2; k <= 2; ++k) c.Rect(x - 26, y + k * 12, 52, 2, draw::Shade(colour, 0.75));
    c.Rect(x - 16, y - 38, 32, 6, Rgb{50, 40, 40});
    c.Rect(x - 16, y + 32, 32, 6, Rgb{50, 40, 40});
    draw::TextCentred(c, "酒", x, y - 20, Style(28, draw::kInk));
}

// Only the top height pixels are painted; the scene has to cover the rest with hills or ground.
void Sky(Canvas& c, Rgb top, Rgb bottom, int height) {
    c.VGradient(0, 0, c.Width(), height, top, bottom);
}

// The ridge wanders between base - 50 and base, and everything below it is filled to the bottom
// edge. A base at or above the sky's end therefore leaves no unpainted strip between the two.
void Hills(Canvas& c, int base, Rgb colour, std::uint32_t seed) {
    draw::Rng rng(seed);
    // The outline starts in the bottom left corner and closes in the bottom right one. The step of
    // 40 divides a width of 640 evenly, so the last ridge point lands on the right edge; another
    // width could make the ridge drop away before it.
    std::vector<draw::Pt> pts{{0, double(c.Height())}};
    for (int x = 0; x <= c.Width(); x += 40)
        pts.push_back({double(x), double(base - rng.Range(0, 50))});
    pts.push_back({double(c.Width()), double(c.Height())});
    c.Polygon(pts, colour);
}

// y is the top of the trunk, not the ground: at scale 1.2 and y 300 the trunk reaches down to 372.
// The crown is painted afterwards to hide the trunk's upper end.
void Tree(Canvas& c, int x, int y, double s) {
    c.Rect(x - int(8 * s), y, int(16 * s), int(60 * s), Rgb{110, 70, 40});
    c.Circle(x, y - 10 * s, 40 * s, Rgb{40, 130, 60});
    c.Circle(x - 25 * s, y + 5 * s, 28 * s, Rgb{50, 150, 70});
    c.Circle(x + 25 * s, y + 5 * s, 28 * s, Rgb{45, 140, 65});
}

// y is the line of the eaves. For w = 96 the walls go 72 pixels down and the roof rises 48 above
// y, overhanging by 10 on each side. Door and windows keep a fixed size whatever the width.
void House(Canvas& c, int x, int y, int w, Rgb wall, Rgb roof) {
    c.Rect(x, y, w, w * 3 / 4, wall);
    c.Polygon({{x - 10.0, double(y)}, {x + w + 10.0, double(y)}, {x + w / 2.0, y - w / 2.0}}, roof);
    c.Rect(x + w / 2 - 10, y + w * 3 / 4 - 34, 20, 34, Rgb{110, 70, 40});
    c.Rect(x + 8, y + 12, 16, 14, Rgb{250, 230, 150});
    c.Rect(x + w - 24, y + 12, 16, 14, Rgb{250, 230, 150});
}

// cx is the middle of the gate and base the ground line, so scaling grows it upwards and outwards
// while its feet stay put.
void Torii(Canvas& c, int cx, int base, double s) {
    const Rgb red{210, 50, 40};
    c.Rect(cx - int(70 * s), base - int(170 * s), int(14 * s), int(170 * s), red);
    c.Rect(cx + int(56 * s), base - int(170 * s), int(14 * s), int(170 * s), red);
    c.Rect(cx - int(96 * s), base - int(190 * s), int(192 * s), int(16 * s), Rgb{60, 40, 40});
    c.Rect(cx - int(84 * s), base - int(150 * s), int(168 * s), int(12 * s), red);
}

// The slabs lie outside the given span: the head takes the 14 pixels above top and the foot the 14
// below bottom.
void Column(Canvas& c, int x, int top, int bottom) {
    c.Rect(x, top, 40, bottom - top, Rgb{235, 230, 215});
    for (int k = 6; k < 40; k += 10) c.Rect(x + k, top, 2, bottom - top, Rgb{205, 200, 185});
    c.Rect(x - 8, top - 14, 56, 14, Rgb{220, 215, 200});
    c.Rect(x - 8, bottom, 56, 14, Rgb{220, 215, 200});
}

// Rows hold 4, 3, 2 and 1 grapes. Each row shifts left by half its own width, so row 0 sits at
// -21, -7, 7 and 21 from x and row 3 exactly at x.
void Grapes(Canvas& c, int x, int y) {
    for (int row = 0; row < 4; ++row) {
        for (int k = 0; k <= 3 - row; ++k)
            c.Circle(x + k * 14 - (3 - row) * 7, y + row * 12, 8, Rgb{120, 40, 150});
    }
    c.Polygon({{double(x) - 6, double(y) - 10},
               {double(x) + 16, double(y) - 20},
               {double(x) + 4, double(y) - 4}},
              Rgb{60, 160, 60});
}

// Character portraits scaled into a scene.
void Figures(Canvas& c, const std::vector<std::string_view>& stems, int y, double s, Mood mood) {
    // The width is split into n equal slots with a figure in the middle of each: three figures on
    // 640 pixels stand near 107, 320 and 533. Every second one is 12 pixels lower. An empty list
    // skips the loop, so the division by n is never reached.
    const int n = static_cast<int>(stems.size());
    for (int i = 0; i < n; ++i) {
        draw::DrawFigure(c, (i + 0.5) * c.Width() / n, y + (i % 2) * 12, s,
                         FindFigure(stems[i]).look, mood);
    }
}

// A speech box along the top where the game's black text lines stand (x 10, y 10 to 138).
void SpeechBox(Canvas& c, Rgb fill, Rgb rim, int tailX) {
    // A negative tailX means a box without a tail. The tail comes before the box so that the box
    // covers its blunt upper end, and the smaller inner triangle leaves the rim colour showing
    // around it.
    if (tailX >= 0) {
        c.Polygon({{tailX - 24.0, 140}, {tailX + 24.0, 140}, {tailX - 10.0, 190}}, rim);
        c.Polygon({{tailX - 16.0, 136}, {tailX + 16.0, 136}, {tailX - 8.0, 180}}, fill);
    }
    c.RoundRect(2, 2, 636, 150, 16, rim);
    c.RoundRect(6, 6, 628, 142, 13, fill);
}

// kind indexes the three tables unchecked and must be 0 to 2. The bar paints the whole canvas, so
// it has to come before the box.
void StoryBar(Canvas& c, int kind) {
    DrawBar(c, 1);
    const std::array<Rgb, 3> fills = {Rgb{255, 250, 225}, Rgb{230, 244, 255}, Rgb{250, 240, 215}};
    const std::array<Rgb, 3> rims = {Rgb{230, 120, 40}, Rgb{50, 120, 210}, Rgb{140, 100, 60}};
    const std::array<int, 3> tails = {80, 560, -1};
    SpeechBox(c, fills[kind], rims[kind], tails[kind]);
}

void SpeechFrame(Canvas& c, int kind) {
    // Black is left out: only the box and its tail cover the scene.
    const std::array<Rgb, 3> fills = {Rgb{255, 250, 225}, Rgb{230, 244, 255}, Rgb{245, 235, 210}};
    // The first two kinds share colours and tail positions with StoryBar, so a change to one
    // usually belongs in both. The third has its own colours here.
    const std::array<Rgb, 3> rims = {Rgb{230, 120, 40}, Rgb{50, 120, 210}, Rgb{150, 90, 170}};
    const std::array<int, 3> tails = {80, 560, -1};
    SpeechBox(c, fills[kind], rims[kind], tails[kind]);
}

void Meadow(Canvas& c) {
    Sky(c, Rgb{250, 180, 150}, Rgb{150, 200, 250}, 300);
    // The sun reaches down to y 280 and the first ridge can rise to 250, so the hills must be
    // drawn later for it to stand behind them.
    c.Circle(500, 230, 50, Rgb{255, 240, 180});
    Hills(c, 300, Rgb{110, 180, 90}, 3);
    Hills(c, 360, Rgb{80, 160, 70}, 4);
    Tree(c, 120, 300, 1.2);
    // The nearer ridge never dips below y 360, so flowers centred from 380 down always land on
    // grass.
    draw::Rng rng(5);
    for (int i = 0; i < 60; ++i) {
        c.Circle(rng.Range(0, 640), rng.Range(380, 479), 4,
                 i % 2 ? Rgb{255, 240, 120} : Rgb{250, 150, 200});
    }
}

void Road(Canvas& c) {
    Sky(c, Rgb{120, 180, 250}, Rgb{200, 230, 255}, 260);
    Hills(c, 250, Rgb{130, 190, 100}, 8);
    c.Rect(0, 260, 640, 220, Rgb{120, 180, 80});
    // The road narrows from 400 pixels at the bottom edge to 40 at y 260, where sky and ground
    // meet, which gives the depth.
    c.Polygon({{300, 260}, {340, 260}, {520, 480}, {120, 480}}, Rgb{200, 170, 120});
    c.Rect(480, 280, 10, 90, Rgb{120, 80, 50});
    c.Rect(440, 280, 90, 30, Rgb{170, 120, 70});
    draw::Text(c, "まちへ→", 446, 283, Style(20, Rgb{250, 240, 220}));
    Tree(c, 80, 280, 1.0);
    Tree(c, 590, 300, 0.8);
}

void Town(Canvas& c) {
    Sky(c, Rgb{150, 200, 250}, Rgb{230, 240, 255}, 300);
    const std::array<Rgb, 5> walls = {Rgb{240, 220, 180}, Rgb{230, 200, 200}, Rgb{210, 220, 240},
                                      Rgb{240, 240, 210}, Rgb{220, 200, 170}};
    const std::array<Rgb, 5> roofs = {Rgb{190, 70, 50}, Rgb{70, 90, 170}, Rgb{160, 60, 120},
                                      Rgb{80, 140, 80}, Rgb{180, 110, 40}};
    // Houses start every 128 pixels from x 20, so the fifth ends at 628, inside the picture. The
    // odd ones stand 20 pixels lower to break the line.
    for (int i = 0; i < 5; ++i) House(c, 20 + i * 128, 210 + (i % 2) * 20, 96, walls[i], roofs[i]);
    c.Rect(0, 320, 640, 160, Rgb{190, 180, 160});
    for (int y = 330; y < 480; y += 24) {
        // Each row step of 24 flips the parity of y / 24, so rows alternate between a start at 20
        // and at 0: y 330 gives 13 and an offset of 20, y 354 gives 14 and none. Stones of 36 by
        // 20 in cells of 40 by 24 leave joints of 4 pixels in the ground colour.
        for (int x = (y / 24) % 2 * 20; x < 640; x += 40) c.Rect(x, y, 36, 20, Rgb{175, 165, 145});
    }
    c.Ellipse(320, 420, 90, 24, Rgb{150, 150, 160});
    c.Ellipse(320, 414, 76, 18, Rgb{120, 180, 230});
    c.Rect(314, 360, 12, 54, Rgb{160, 160, 170});
}

void Cave(Canvas& c) {
    c.VGradient(0, 0, 640, 480, Rgb{60, 50, 45}, Rgb{30, 25, 25});
    c.Ellipse(320, 300, 230, 190, Rgb{20, 18, 22});
    draw::Rng rng(13);
    for (int x = 0; x < 640; x += 36) {
        // One random length serves both spikes of a column, the lower being half the upper. At
        // most 120 and 60 pixels are used, so the middle of the cave stays open.
        const double len = rng.Range(40, 120);
        c.Polygon({{double(x), 0}, {x + 36.0, 0}, {x + 18.0, len}}, Rgb{80, 70, 60});
        c.Polygon({{double(x), 480}, {x + 36.0, 480}, {x + 18.0, 480 - len / 2}}, Rgb{70, 60, 55});
    }
    for (int side : {70, 570}) {
        c.Rect(side - 5, 230, 10, 60, Rgb{110, 70, 40});
        c.Ellipse(side, 215, 16, 26, Rgb{250, 150, 40});
        c.Ellipse(side, 222, 9, 15, Rgb{255, 230, 120});
    }
}

void Shrine(Canvas& c) {
    Sky(c, Rgb{250, 150, 90}, Rgb{120, 70, 120}, 330);
    Hills(c, 320, Rgb{60, 90, 60}, 21);
    c.Rect(0, 360, 640, 120, Rgb{150, 140, 120});
    c.Polygon({{290, 360}, {350, 360}, {420, 480}, {220, 480}}, Rgb{190, 180, 160});
    // The small shrine under its roof, then the gate before it.
    c.Rect(270, 250, 100, 110, Rgb{170, 110, 60});
    c.Polygon({{250, 260}, {390, 260}, {320, 200}}, Rgb{80, 60, 60});
    c.Rect(300, 300, 40, 60, Rgb{90, 50, 30});
    // At scale 1.3 the pillars leave x 247 to 392 free, just enough for the shrine's roof from 250
    // to 390. A smaller scale or a shifted centre would put a pillar across it.
    Torii(c, 320, 380, 1.3);
}

void Temple(Canvas& c) {
    c.VGradient(0, 0, 640, 480, Rgb{90, 40, 110}, Rgb{40, 15, 50});
    c.Rect(0, 380, 640, 100, Rgb{200, 190, 180});
    for (int x = 30; x < 640; x += 150) Column(c, x, 60, 380);
    // Painted after the columns, so the ceiling band covers their heads at y 46 to 60.
    c.Polygon({{0, 60}, {640, 60}, {640, 0}, {0, 0}}, Rgb{200, 190, 170});
    // The wine god's altar: a great cup and grapes.
    c.Ellipse(320, 300, 70, 20, Rgb{230, 190, 60});
    c.Polygon({{250, 300}, {390, 300}, {350, 350}, {290, 350}}, Rgb{230, 190, 60});
    c.Rect(312, 350, 16, 30, Rgb{230, 190, 60});
    // The wine goes on after the bowl, which would otherwise hide its front half; being 10 pixels
    // narrower on each side, it leaves a golden lip.
    c.Ellipse(320, 300, 60, 14, Rgb{150, 20, 60});
    Grapes(c, 250, 240);
    Grapes(c, 390, 240);
}

void RealBarFront(Canvas& c) {
    // The izakaya from the street at night: lanterns and the curtain over the door.
    c.VGradient(0, 0, 640, 480, Rgb{20, 20, 50}, Rgb{50, 40, 70});
    c.Rect(80, 120, 480, 300, Rgb{120, 80, 50});
    c.Rect(80, 100, 480, 30, Rgb{60, 40, 30});
    c.Rect(180, 220, 280, 200, Rgb{250, 220, 150});
    // Curtain strips repeat every 70 pixels with gaps of 8. The four characters below use the same
    // pitch, 16 pixels in from each strip's left edge, so both must move together.
    for (int i = 0; i < 4; ++i) c.Rect(184 + i * 70, 200, 62, 90, Rgb{40, 50, 120});
    draw::Text(c, "居", 200, 220, Style(40, draw::kWhite));
    draw::Text(c, "酒", 270, 220, Style(40, draw::kWhite));
    draw::Text(c, "屋", 340, 220, Style(40, draw::kWhite));
    draw::Text(c, "ぽ", 410, 220, Style(40, draw::kWhite));
    Lantern(c, 130, 250, Rgb{230, 60, 40});
    Lantern(c, 510, 250, Rgb{230, 60, 40});
    c.Rect(0, 420, 640, 60, Rgb{70, 70, 80});
    draw::TextCentred(c, "居酒屋　ぽんたら", 320, 40, Style(36, Rgb{255, 230, 160}));
}

void Arrival(Canvas& c) {
    // Everyone comes running out of a burst of light.
    c.Burst(320, 120, 30, Rgb{255, 250, 220}, Rgb{250, 230, 170});
    // The ground covers the lower part of the burst, so the light seems to come from behind it.
    c.VGradient(0, 300, 640, 180, Rgb{200, 180, 150}, Rgb{120, 90, 70});
    Figures(c, {"zanta", "serubo", "gurimo", "bolka", "hasuku"}, 250, 0.7, Mood::Happy);
    // The front row is larger, lower and painted second, so it overlaps the back row. Four figures
    // against five also shifts the slots, leaving faces behind visible between those in front.
    Figures(c, {"tarumo", "miruda", "okuta", "rafuta"}, 380, 0.8, Mood::Happy);
}

void LastToast(Canvas& c) {
    DrawBar(c, 1);
    c.Rect(0, 300, 640, 180, Rgb{150, 95, 55});
    Figures(c, {"zanta", "peruto", "gurimo", "bolka", "miruda", "rumobekku"}, 300, 0.7,
            Mood::Happy);
    Panel(c, 170, 40, 300, 70, Rgb{255, 250, 230}, Rgb{220, 90, 60});
    draw::TextCentred(c, "かんぱい！", 320, 48, Style(44, Rgb{200, 50, 40}));
}

// The frames of the endings: exact pure green where the photo shows through.
void EndFrame(Canvas& c, int kind) {
    // Captions, borders and film holes all stay outside the green area; anything painted over it
    // would show on top of the photo.
    switch (kind) {
        case 3:  // a wooden photo frame
            c.VGradient(0, 0, 640, 480, Rgb{150, 100, 60}, Rgb{100, 60, 35});
            c.Frame(30, 22, 580, 376, 6, Rgb{220, 180, 90});
            c.Rect(44, 36, 552, 348, kPureGreen);
            draw::TextCentred(c, "おもいで", 320, 412, Style(36, Rgb{255, 235, 190}));
            break;
        case 7:  // a strip of film across the screen, for the pans
            c.Fill(Rgb{40, 35, 40});
            for (int x = 10; x < 640; x += 40) {
                c.RoundRect(x, 18, 22, 28, 4, Rgb{220, 215, 200});
                c.RoundRect(x, 394, 22, 28, 4, Rgb{220, 215, 200});
            }
            // The opening runs the full width, with no side border, so a photo can slide through
            // it without meeting an edge.
            c.Rect(0, 62, 640, 318, kPureGreen);
            draw::TextCentred(c, kTitle, 320, 436, Style(26, Rgb{230, 220, 200}));
            break;
        default:  // a snapshot with a white border and a caption
            c.VGradient(0, 0, 640, 480, Rgb{60, 80, 120}, Rgb{30, 40, 70});
            c.Rect(90, 20, 460, 440, Rgb{250, 248, 240});
            c.Rect(110, 40, 420, 330, kPureGreen);
            draw::TextCentred(c, "ありがとう", 320, 388, Style(36, Rgb{120, 90, 70}));
            break;
    }
}

// Photos of the endings: the normal one at the club's haunts, the true one in the other world.
void Photo(Canvas& c, int n, bool trueEnding) {
    // The number alone decides scene and cast, so a given photo comes out with the same choice on
    // each run.
    if (trueEnding) {
        switch (n % 6) {
            case 0:
                Meadow(c);
                break;
            case 1:
                Road(c);
                break;
            case 2:
                Town(c);
                break;
            case 3:
                Cave(c);
                break;
            case 4:
                Shrine(c);
                break;
            default:
                Temple(c);
                break;
        }
        const std::array<std::string_view, 13> others = {
            "zuberi", "tarumo",  "bolka",  "zanta", "serubo",     "gurimo", "hasuku",
            "rafuta", "bakkasu", "dorube", "okuta", "rumobekku2", "kerushi"};
        // The middle figure follows n modulo 13 while the scene follows n modulo 6: photo 13 shows
        // zuberi on the road, and photo 14 comes back to tarumo, as in photo 1.
        Figures(c, {"peruto", others[n % 13], "miruda"}, 330, 0.9, Mood::Happy);
    } else {
        // Variants 0 and 1 differ only in their bottles; the night tint needs variant 2.
        DrawBar(c, n % 2);
        const std::array<std::string_view, 12> cast = {"serubo", "peruto", "gurimo", "okuta",
                                                       "zanta",  "dorube", "zuberi", "tarumo",
                                                       "bolka",  "hasuku", "rafuta", "miruda"};
        std::vector<std::string_view> group;
        // Even numbers give three people, odd ones four. Steps of 3 in a list of 12 cannot repeat
        // within four picks: n = 1 takes 5, 8, 11 and 2, which are dorube, bolka, miruda and
        // gurimo. A fifth pick would bring back the first.
        for (int k = 0; k < 3 + n % 2; ++k) group.push_back(cast[(n * 5 + k * 3) % 12]);
        Figures(c, group, 320, 0.85, n % 3 == 0 ? Mood::Beaten : Mood::Happy);
    }
    c.Frame(0, 0, c.Width(), c.Height(), 3, Rgb{240, 235, 220});
    draw::Text(c, "No." + std::to_string(n), c.Width() - 90, c.Height() - 40,
               Style(22, Rgb{255, 250, 230}, 2, Rgb{80, 60, 40}));
}

}  // namespace

// Covers the whole canvas, so it must be the first call of a scene. variant seeds the bottles, and
// the value 2 also darkens the finished picture.
void DrawBar(Canvas& c, int variant) {
    // Wooden wall with its planks.
    c.VGradient(0, 0, c.Width(), c.Height(), Rgb{125, 80, 45}, Rgb{85, 52, 30});
    for (int x = 0; x < c.Width(); x += 48) c.Rect(x, 0, 2, c.Height(), Rgb{95, 60, 35});
    // Shelves with bottles.
    draw::Rng rng(17 + variant);
    for (int shelf : {150, 250}) {
        c.Rect(0, shelf, c.Width(), 10, Rgb{70, 40, 20});
        // Steps of 26 or more keep bottles of 18 pixels apart, and stopping 20 short of the edge
        // keeps the last one whole. Both shelves draw from one generator, so an extra random call
        // here would change every bottle after it.
        for (int x = 14; x < c.Width() - 20; x += 26 + rng.Range(0, 14)) {
            const int h = rng.Range(40, 70);
            const std::array<Rgb, 4> glass = {Rgb{40, 110, 60}, Rgb{150, 70, 30},
                                              Rgb{200, 200, 210}, Rgb{90, 40, 90}};
            const Rgb g = glass[rng.Range(0, 3)];
            c.RoundRect(x, shelf - h, 18, h, 5, g);
            // The neck reaches 2 pixels into the body so that no gap shows at the rounded
            // shoulder.
            c.Rect(x + 6, shelf - h - 12, 6, 14, g);
            c.Rect(x + 2, shelf - h / 2 - 6, 14, 12, Rgb{240, 230, 200});
        }
    }
    // Menu slips on the wall and two lanterns.
    const std::array<std::string_view, 5> menu = {"やきとり", "えだまめ", "からあげ", "ビール",
                                                  "にほんしゅ"};
    for (int i = 0; i < 5; ++i) {
        const int x = 90 + i * 100;
        // A slip of 110 pixels holds five characters at most: at a pitch of 20 the fifth ends at y
        // 372, and the paper at 382.
        c.Rect(x, 272, 26, 110, Rgb{245, 240, 225});
        VerticalText(c, menu[i], x + 4, 274, 18, Rgb{60, 30, 30});
    }
    Lantern(c, 50, 70, Rgb{230, 60, 40});
    Lantern(c, c.Width() - 50, 70, Rgb{230, 60, 40});
    // The counter.
    c.Rect(0, 400, c.Width(), 80, Rgb{170, 115, 65});
    c.Rect(0, 400, c.Width(), 8, Rgb{210, 150, 90});
    for (int x = 40; x < c.Width(); x += 150) {
        c.RoundRect(x, 360, 26, 40, 5, Rgb{250, 190, 40});
        c.Rect(x, 360, 26, 9, draw::kWhite);
    }
    // The tint comes last so that it dims lanterns, counter and glasses along with the wall.
    if (variant == 2) c.BlendRect(0, 0, c.Width(), c.Height(), Rgb{40, 30, 90}, 0.3);
}

// A name that matches nothing gets the tinted bar without any error, so a misspelt place shows up
// only in the picture. "kuraponl" relies on this fallback.
void DrawPlace(Canvas& c, std::string_view place) {
    if (place == "mezame")
        Meadow(c);
    else if (place == "miti")
        Road(c);
    else if (place == "mati")
        Town(c);
    else if (place == "doukutu")
        Cave(c);
    else if (place == "jinja")
        Shrine(c);
    else if (place == "sinden")
        Temple(c);
    else
        DrawBar(c, 2);
}

// Nothing is drawn here: each file name is tied to a function that paints when it is called. Loop
// variables are captured by value because the loops have ended by then.
void AddStoryPictures(Registry& r) {
    for (int k = 0; k < 3; ++k) {
        r["kuraponk" + std::to_string(k + 1) + ".jpg"] = [k](Canvas& c) { StoryBar(c, k); };
        r["k" + std::to_string(k + 1) + ".bmp"] = [k](Canvas& c) { SpeechFrame(c, k); };
    }
    for (std::string_view place :
         {"mezame", "miti", "mati", "doukutu", "jinja", "sinden", "kuraponl"}) {
        // The captured view points into a string literal, which lives as long as the program.
        // Names built at run time would have to be captured as std::string instead.
        r[std::string(place) + ".jpg"] = [place](Canvas& c) { DrawPlace(c, place); };
    }
    r["izakaya.jpg"] = RealBarFront;
    r["souha.jpg"] = Arrival;
    r["saigoni.jpg"] = LastToast;
    // 3 and 7 have their own case in EndFrame; 5 takes the default snapshot.
    for (int kind : {3, 5, 7})
        r["end" + std::to_string(kind) + ".bmp"] = [kind](Canvas& c) { EndFrame(c, kind); };
    for (int n = 1; n <= 14; ++n) {
        // Number 4 is left out of both series, so each has 13 photos and the numbering keeps a
        // gap.
        if (n == 4) continue;
        r["endp" + std::to_string(n) + ".jpg"] = [n](Canvas& c) { Photo(c, n, false); };
        r["endpi" + std::to_string(n) + ".jpg"] = [n](Canvas& c) { Photo(c, n, true); };
    }
}

}  // namespace pictures
