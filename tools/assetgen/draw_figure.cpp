/*
 * Paints one cartoon figure from a Look and a Mood, back to front on a single canvas, so whatever
 * is painted later covers what is already there. DrawFigure fixes that order: wings and back hair,
 * body, ears, head, front hair, face, then accessories. A Pen carries the canvas, centre and scale
 * to the helpers, which therefore work in layout units around the head centre. Accessories are
 * split between the back, body, face and front steps according to what they must cover or be
 * covered by. Portrait places the result on a canvas of fixed size.
 */
#include "tools/assetgen/draw_figure.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace draw {

namespace {

// Colours shared by all figures, whatever their Look says.
constexpr Rgb kSclera{250, 250, 245};
constexpr Rgb kBlush{240, 130, 140};
constexpr Rgb kTongue{210, 60, 70};
constexpr Rgb kSweat{120, 200, 255};
constexpr Rgb kGold{240, 200, 60};
constexpr Rgb kBone{235, 225, 200};

// Maps the portrait layout (head centre at 0, 0, radius 46) onto the canvas.
struct Pen {
    // Held by reference, so a pen must not outlive the canvas it draws on.
    Canvas& c;
    double cx, cy, s;
    // Positions are scaled and moved, while lengths are only scaled: with cx = 80 and s = 0.8, dx
    // = 10 lands on 88 but a radius of 10 becomes 8.
    double X(double dx) const { return cx + dx * s; }
    double Y(double dy) const { return cy + dy * s; }
    double R(double r) const { return r * s; }
    void Ell(double x, double y, double rx, double ry, Rgb col) const {
        c.Ellipse(X(x), Y(y), R(rx), R(ry), col);
    }
    // An ellipse with a dark rim around it.
    void Inked(double x, double y, double rx, double ry, Rgb col, double rim = 3) const {
        // The rim is added outside the given radii, so a head of radius 46 covers 49 units with
        // its outline. Ink goes first because the colour is then painted over its middle.
        c.Ellipse(X(x), Y(y), R(rx + rim), R(ry + rim), kInk);
        c.Ellipse(X(x), Y(y), R(rx), R(ry), col);
    }
    void Ln(double x0, double y0, double x1, double y1, double t, Rgb col) const {
        // Strokes never get thinner than one canvas pixel: a 3 unit brow at s = 0.2 would be 0.6
        // wide and is raised to 1.
        c.Line(X(x0), Y(y0), X(x1), Y(y1), std::max(1.0, R(t)), col);
    }
    void Arc(double x, double y, double rx, double ry, double a0, double a1, double t,
             Rgb col) const {
        c.Arc(X(x), Y(y), R(rx), R(ry), a0, a1, std::max(1.0, R(t)), col);
    }
    // Takes the points by value because it converts them to canvas positions in place; the
    // caller's list stays in layout units.
    void Poly(std::vector<Pt> pts, Rgb col) const {
        for (Pt& p : pts) p = {X(p.x), Y(p.y)};
        c.Polygon(pts, col);
    }
    void InkedPoly(const std::vector<Pt>& pts, Rgb col) const {
        // The rim: the same shape drawn a little larger about its own centre.
        double mx = 0, my = 0;
        // The centre is the plain average of the corners, not the centre of the area, so closely
        // spaced corners pull it towards them.
        for (const Pt& p : pts) {
            mx += p.x;
            my += p.y;
        }
        mx /= pts.size();
        my /= pts.size();
        std::vector<Pt> rim;
        for (const Pt& p : pts) {
            const double dx = p.x - mx, dy = p.y - my, d = std::hypot(dx, dy);
            // Pushes each corner 3.5 units away from the centre: at distance 7 the factor is 10.5
            // / 7 = 1.5. A corner lying on the centre has no direction, so it stays put and the
            // division by zero is avoided.
            const double k = d > 0 ? (d + 3.5) / d : 1;
            rim.push_back({mx + dx * k, my + dy * k});
        }
        Poly(rim, kInk);
        Poly(pts, col);
    }
    void Star(double x, double y, double r, Rgb col) const {
        // The inner radius is 0.45 of the outer one; the ink star beneath adds 2 units at the tips
        // and 1 in the notches.
        c.Star(X(x), Y(y), R(r + 2), R(r * 0.45 + 1), 5, 0, kInk);
        c.Star(X(x), Y(y), R(r), R(r * 0.45), 5, 0, col);
    }
};

// Holds everything that must end up behind the body and head. Only the parts that stick out past
// them stay visible, so these shapes are larger than the head: with head_scale 1 the hood is 60
// units wide to each side against the head's 46.
void DrawBackLayer(const Pen& p, const Look& l) {
    const double hs = l.head_scale;
    if (l.extra == Extra::DemonWings || l.extra2 == Extra::DemonWings) {
        const Rgb wing = Mix(l.body, Rgb{90, 20, 60}, 0.5);
        p.InkedPoly({{-40, 60}, {-86, -10}, {-80, 40}, {-90, 70}, {-70, 90}, {-60, 120}}, wing);
        p.InkedPoly({{40, 60}, {86, -10}, {80, 40}, {90, 70}, {70, 90}, {60, 120}}, wing);
    }
    if (l.extra == Extra::Hood) p.Inked(0, 4, 60 * hs, 58 * hs, Shade(l.body, 0.8));
    if (l.extra == Extra::Veil || l.extra2 == Extra::Veil)
        p.Inked(0, 40, 62, 84, Rgb{235, 225, 250});
    switch (l.hair_style) {
        case Hair::Long:
            // Reaches from y = -42 to 90, while the clothes begin at y = 50, so the lower part
            // shows only beside the shoulders once DrawBody has run.
            p.Inked(0, 24, 54 * hs, 66, l.hair);
            break;
        case Hair::Flowing:
            p.Inked(0, 34, 58 * hs, 80, l.hair);
            break;
        case Hair::Afro:
            p.Inked(0, -18, 72 * hs, 64 * hs, l.hair);
            break;
        default:
            break;
    }
}

void DrawBody(const Pen& p, const Look& l) {
    const double bw = l.body_width;
    // The clothes fill spans y = 50 to 158. A portrait at scale 1 has its head centre at row 82 of
    // 180, so it ends at layout y = 98 and just the first button lies within it.
    p.Inked(0, 104, 66 * bw, 54, l.body);
    // Collar and a row of buttons make the clothes read as clothes at portrait size.
    p.Poly({{-20, 52}, {20, 52}, {0, 82}}, Shade(l.body, 1.35));
    p.Ell(0, 96, 3.5, 3.5, Shade(l.body, 0.6));
    p.Ell(0, 116, 3.5, 3.5, Shade(l.body, 0.6));
    p.Ell(0, 136, 3.5, 3.5, Shade(l.body, 0.6));
    // The neck runs from y = 36 to 54, bridging the chin at 46 and the clothes at 50. It covers
    // the top of the collar, and the head painted later covers its upper end. The extra pixel
    // makes up for what the casts to int cut off.
    p.c.Rect(static_cast<int>(p.X(-11)), static_cast<int>(p.Y(36)), static_cast<int>(p.R(22) + 1),
             static_cast<int>(p.R(18) + 1), Shade(l.skin, 0.88));
    // Comes last here so that the apron lies over the buttons and the tip of the collar.
    if (l.extra == Extra::Apron || l.extra2 == Extra::Apron) {
        p.InkedPoly({{-34, 66}, {34, 66}, {40, 160}, {-40, 160}}, Rgb{245, 245, 235});
        p.Ln(-34, 66, -50, 58, 3, Rgb{245, 245, 235});
        p.Ln(34, 66, 50, 58, 3, Rgb{245, 245, 235});
    }
}

// Most styles work in two steps: a cap of hair is painted over the head, then an ellipse of skin
// is laid on top, and the hair left uncovered forms the hairline. This wipes whatever was in the
// middle of the face, so it has to run before DrawFace.
void DrawHairFront(const Pen& p, const Look& l) {
    const double hs = l.head_scale;
    const Rgb h = l.hair;
    const Rgb face = l.skin;
    // Takes unscaled layout values and applies head_scale itself; passing values already
    // multiplied by hs would scale them twice.
    auto faceOver = [&](double y, double rx, double ry) {
        p.Ell(0, y * hs, rx * hs, ry * hs, face);
    };
    switch (l.hair_style) {
        case Hair::Short:
            // At head_scale 1 the hair spans y = -54 to 26 and the skin starts at -24, which
            // leaves 30 units of hair above the forehead.
            p.Ell(0, -14 * hs, 50 * hs, 40 * hs, h);
            faceOver(12, 42, 36);
            break;
        case Hair::Spiky:
            for (int i = -2; i <= 2; ++i) {
                const double x = i * 18 * hs;
                // The tips lean outwards by 6 units per step from the middle: at head_scale 1 the
                // rightmost spike is centred on x = 36 and its tip is at 48. The cap painted after
                // the loop hides the inked bases.
                p.InkedPoly(
                    {{x - 14 * hs, -36 * hs}, {x + 14 * hs, -36 * hs}, {x + i * 6, -74 * hs}}, h);
            }
            p.Ell(0, -14 * hs, 50 * hs, 40 * hs, h);
            faceOver(12, 42, 36);
            break;
        case Hair::Long:
        case Hair::Flowing:
            p.Ell(0, -16 * hs, 50 * hs, 38 * hs, h);
            faceOver(12, 40, 36);
            // The side locks follow the skin ellipse because they have to hang over the cheeks.
            p.Ell(-40 * hs, 16 * hs, 9 * hs, 30 * hs, h);
            p.Ell(40 * hs, 16 * hs, 9 * hs, 30 * hs, h);
            break;
        case Hair::Bowl:
            p.Ell(0, -10 * hs, 53 * hs, 42 * hs, h);
            faceOver(16, 42, 32);
            break;
        case Hair::Slick:
            p.Ell(0, -28 * hs, 48 * hs, 26 * hs, h);
            faceOver(8, 44, 40);
            // Angles from 200 to 320 pass through 270, which is up, so the shine curves over the
            // crown, above the hairline at y = -32.
            p.Arc(0, -28 * hs, 30 * hs, 14 * hs, 200, 320, 3, Shade(h, 1.5));
            break;
        case Hair::Fringe:
            p.Ell(0, -14 * hs, 51 * hs, 40 * hs, h);
            faceOver(12, 42, 36);
            break;
        case Hair::Curly:
            // Eleven curls run from the left temple over the crown to the right one. Angles past
            // 360 simply wrap, so 380 is the same place as 20; the sixth curl, at 270, sits at the
            // very top.
            for (int a = 160; a <= 380; a += 22) {
                const double r = a * std::numbers::pi / 180;
                p.Inked(44 * hs * std::cos(r), -6 * hs + 40 * hs * std::sin(r), 14 * hs, 14 * hs, h,
                        2);
            }
            p.Ell(0, -14 * hs, 46 * hs, 36 * hs, h);
            faceOver(12, 40, 34);
            break;
        case Hair::Afro:
            // The mass of hair was already painted by DrawBackLayer, so no cap is needed here.
            faceOver(14, 40, 34);
            break;
        case Hair::Bald:
            p.Ell(-44 * hs, 2 * hs, 9 * hs, 18 * hs, h);
            p.Ell(44 * hs, 2 * hs, 9 * hs, 18 * hs, h);
            p.Arc(-14 * hs, -30 * hs, 14 * hs, 8 * hs, 200, 300, 4, Shade(face, 1.5));
            break;
        case Hair::Mohawk:
            p.InkedPoly(
                {{-12, -34 * hs}, {12, -34 * hs}, {16, -88 * hs}, {0, -96 * hs}, {-16, -88 * hs}},
                h);
            // Covers the inked lower edge of the crest, so that it seems to grow out of the scalp.
            p.Ell(0, -30 * hs, 14, 18 * hs, h);
            break;
        case Hair::Buzz:
            // A mix of 35 % skin into the hair colour makes the cap read as stubble.
            p.Ell(0, -20 * hs, 48 * hs, 30 * hs, Mix(h, face, 0.35));
            faceOver(6, 44, 40);
            break;
    }
}

// Eye sizes are fixed in layout units; head_scale only moves the eyes apart, through the x and y
// handed in by DrawFace.
void DrawEye(const Pen& p, const Look& l, double x, double y, Mood mood) {
    if (mood == Mood::Beaten) {
        p.Ln(x - 8, y - 8, x + 8, y + 8, 3.5, kInk);
        p.Ln(x - 8, y + 8, x + 8, y - 8, 3.5, kInk);
        return;
    }
    // A worried eye is narrower, and both pupils shift 3 units to the same side for a sidelong
    // look. That is as far as the iris can go: 3 + 5.5 = 8.5, the half width of the white.
    const double ry = mood == Mood::Worried ? 7 : 10;
    p.Inked(x, y, 8.5, ry, kSclera, 2);
    const double look = mood == Mood::Worried ? 3 : 0;
    // The iris height follows the opening of the eye: 6.5 when it is 10 high, but 6 when it is 7,
    // so that it does not spill over the lid.
    p.Ell(x + look, y + 1, 5.5, std::min(6.5, ry - 1), l.eyes);
    p.Ell(x + look, y + 1, 2.8, 3.2, kInk);
    p.Ell(x + look - 2, y - 2, 1.6, 1.6, kWhite);
}

void DrawFace(const Pen& p, const Look& l, Mood mood) {
    const double hs = l.head_scale;
    const double ex = 16 * hs, ey = 4 * hs, my = 24 * hs;
    if (mood == Mood::Beaten) {
        // Flushed from drink: a red band across the face.
        p.Ell(0, 12 * hs, 34 * hs, 12 * hs, Mix(l.skin, Rgb{230, 60, 60}, 0.45));
    }
    // The beard is painted here and not in DrawFrontExtra, because the mouth must come out on top
    // of it.
    if (l.extra == Extra::Beard || l.extra2 == Extra::Beard) {
        p.Ell(0, 34 * hs, 36 * hs, 24 * hs, l.hair);
        p.Ell(0, 40 * hs, 24 * hs, 22 * hs, l.hair);
    }
    DrawEye(p, l, -ex, ey, mood);
    DrawEye(p, l, ex, ey, mood);
    // Brows.
    const Rgb brow = Shade(l.hair, 0.7);
    if (mood == Mood::Happy) {
        p.Arc(-ex, ey - 14, 9, 4, 200, 340, 3, brow);
        p.Arc(ex, ey - 14, 9, 4, 200, 340, 3, brow);
    } else if (mood == Mood::Worried) {
        // Smaller y is higher, so the inner ends rise by 7 units for a worried look; the beaten
        // brows further down slope the other way, towards the nose.
        p.Ln(-ex - 10, ey - 10, -ex + 8, ey - 17, 3, brow);
        p.Ln(ex + 10, ey - 10, ex - 8, ey - 17, 3, brow);
    } else {
        p.Ln(-ex - 10, ey - 18, -ex + 8, ey - 12, 3, brow);
        p.Ln(ex + 10, ey - 18, ex - 8, ey - 12, 3, brow);
    }
    // Nose.
    p.Ell(0, 14 * hs, 3, 2.5, Shade(l.skin, 0.8));
    switch (mood) {
        case Mood::Happy:
            p.Ell(-30 * hs, 18 * hs, 8, 4.5, Mix(l.skin, kBlush, 0.6));
            p.Ell(30 * hs, 18 * hs, 8, 4.5, Mix(l.skin, kBlush, 0.6));
            p.Poly({{-14, my - 2}, {14, my - 2}, {10, my + 6}, {0, my + 10}, {-10, my + 6}}, kInk);
            p.Ell(0, my + 5, 6, 3, kTongue);
            break;
        case Mood::Worried:
            for (int i = 0; i < 4; ++i) {
                // Four strokes form a zigzag from x = -12 to 12. Even strokes go from my + 6 up to
                // my and odd ones back down, so each starts where the last one ended.
                const double x0 = -12 + i * 6;
                p.Ln(x0, my + 3 + (i % 2 ? -3 : 3), x0 + 6, my + 3 + (i % 2 ? 3 : -3), 2.6, kInk);
            }
            // A bead of sweat by the temple.
            p.Poly({{38 * hs, -26 * hs}, {33 * hs, -12 * hs}, {43 * hs, -12 * hs}}, kSweat);
            p.Ell(38 * hs, -10 * hs, 5.5, 5.5, kSweat);
            break;
        case Mood::Beaten:
            p.Inked(0, my + 6, 8, 10, Rgb{70, 20, 30}, 2);
            p.Ell(0, my + 11, 5, 4, kTongue);
            break;
    }
    // Has to follow the eyes and brows to cover them. With head_scale 1 the lock spans about x =
    // -46 to -2 at eye height, over the left eye at -24.5 to -7.5 and clear of the right one.
    if (l.hair_style == Hair::Fringe) {
        // A long fringe that hides one eye.
        p.InkedPoly(
            {{-50 * hs, -22 * hs}, {14 * hs, -36 * hs}, {-6 * hs, 14 * hs}, {-46 * hs, 18 * hs}},
            l.hair);
    }
}

// Called once for each accessory slot. Kinds painted in an earlier step, such as Beard, Veil or
// Apron, fall through to the default and add nothing here.
void DrawFrontExtra(const Pen& p, const Look& l, Extra e) {
    const double hs = l.head_scale;
    const double ex = 16 * hs, ey = 4 * hs;
    switch (e) {
        case Extra::Glasses:
            p.Arc(-ex, ey, 12, 11, 0, 360, 3, Rgb{60, 60, 90});
            p.Arc(ex, ey, 12, 11, 0, 360, 3, Rgb{60, 60, 90});
            p.Ln(-ex + 12, ey, ex - 12, ey, 3, Rgb{60, 60, 90});
            break;
        case Extra::Headband:
            p.c.Rect(static_cast<int>(p.X(-47 * hs)), static_cast<int>(p.Y(-24 * hs)),
                     static_cast<int>(p.R(94 * hs)), static_cast<int>(p.R(10)), Rgb{220, 40, 40});
            p.Ln(44 * hs, -20 * hs, 64 * hs, -4 * hs, 6, Rgb{220, 40, 40});
            p.Ln(44 * hs, -20 * hs, 66 * hs, -22 * hs, 6, Rgb{220, 40, 40});
            break;
        case Extra::CaptainCap:
            p.InkedPoly({{-46 * hs, -30 * hs},
                         {46 * hs, -30 * hs},
                         {54 * hs, -62 * hs},
                         {-54 * hs, -62 * hs}},
                        Rgb{245, 245, 250});
            // The hat band hides the lower part of the white crown, the peak then overlaps the
            // crown's bottom edge, and the star sits above the band.
            p.c.Rect(static_cast<int>(p.X(-46 * hs)), static_cast<int>(p.Y(-42 * hs)),
                     static_cast<int>(p.R(92 * hs)), static_cast<int>(p.R(10)), Rgb{30, 40, 110});
            p.Ell(0, -28 * hs, 50 * hs, 8, Rgb{40, 40, 60});
            p.Star(0, -52 * hs, 7, kGold);
            break;
        case Extra::WizardHat: {
            const Rgb hat = Mix(l.body, Rgb{70, 40, 120}, 0.5);
            p.Inked(0, -34 * hs, 64 * hs, 11, hat);
            // The cone covers the middle of the brim. Its tip is off centre at x = 22, so the hat
            // looks bent, and at y = -124 it is the highest point of the shapes here at equal
            // head_scale.
            p.InkedPoly({{-44 * hs, -36 * hs}, {44 * hs, -36 * hs}, {22, -124 * hs}}, hat);
            p.Star(6, -70 * hs, 9, kGold);
            break;
        }
        case Extra::Horns:
            p.InkedPoly({{-40 * hs, -28 * hs}, {-22 * hs, -40 * hs}, {-56 * hs, -86 * hs}}, kBone);
            p.InkedPoly({{40 * hs, -28 * hs}, {22 * hs, -40 * hs}, {56 * hs, -86 * hs}}, kBone);
            break;
        case Extra::Tiara:
            p.InkedPoly({{-30, -38 * hs},
                         {30, -38 * hs},
                         {30, -56 * hs},
                         {18, -46 * hs},
                         {8, -64 * hs},
                         {0, -48 * hs},
                         {-8, -64 * hs},
                         {-18, -46 * hs},
                         {-30, -56 * hs}},
                        kGold);
            p.Ell(0, -44 * hs, 4, 4, Rgb{60, 160, 255});
            break;
        case Extra::GrapeWreath:
            // Nine grapes at 20 degree steps, even on both sides of the top at 270.
            for (int a = 190; a <= 350; a += 20) {
                const double r = a * std::numbers::pi / 180;
                p.Inked(48 * hs * std::cos(r), -4 * hs + 44 * hs * std::sin(r), 8, 8,
                        Rgb{130, 50, 170}, 1.5);
            }
            p.Poly({{-54, -10}, {-40, -20}, {-44, -2}}, Rgb{60, 170, 60});
            p.Poly({{54, -10}, {40, -20}, {44, -2}}, Rgb{60, 170, 60});
            break;
        case Extra::Moustache:
            p.Ell(-9, 19 * hs, 10, 4.5, l.hair);
            p.Ell(9, 19 * hs, 10, 4.5, l.hair);
            break;
        case Extra::Headphones:
            p.Arc(0, -4 * hs, 52 * hs, 50 * hs, 190, 350, 7, Rgb{70, 70, 80});
            // The cups follow the headband so that they cover its ends, and they lie over the
            // ears.
            p.Inked(-50 * hs, 2 * hs, 10, 15, Rgb{250, 90, 40});
            p.Inked(50 * hs, 2 * hs, 10, 15, Rgb{250, 90, 40});
            break;
        case Extra::Bandana: {
            const Rgb band = Rgb{200, 30, 60};
            p.InkedPoly({{-50 * hs, -18 * hs},
                         {50 * hs, -18 * hs},
                         {30 * hs, -50 * hs},
                         {-30 * hs, -50 * hs}},
                        band);
            for (int i = -2; i <= 2; ++i) p.Ell(i * 16 * hs, -30 * hs, 3, 3, kWhite);
            break;
        }
        default:
            break;
    }
}

}  // namespace

void DrawFigure(Canvas& canvas, double cx, double cy, double s, const Look& look, Mood mood) {
    const Pen p{canvas, cx, cy, s};
    const double hs = look.head_scale;
    DrawBackLayer(p, look);
    DrawBody(p, look);
    // Ears go before the head, which hides their inner halves.
    p.Inked(-46 * hs, 6 * hs, 8, 11, look.skin, 2);
    p.Inked(46 * hs, 6 * hs, 8, 11, look.skin, 2);
    p.Inked(0, 0, 46 * hs, 46 * hs, look.skin);
    // Rounds to the nearest pixel: 46 * 0.8 = 36.8 gives 37 and a box 74 wide. The box is the bare
    // head without hair, ears or hats, and is what Canvas::Clear later tests decorations against.
    const int r = static_cast<int>(46 * hs * s + 0.5);
    canvas.MarkBox(Layer::Face, {static_cast<int>(cx) - r, static_cast<int>(cy) - r, 2 * r, 2 * r});
    DrawHairFront(p, look);
    DrawFace(p, look, mood);
    DrawFrontExtra(p, look, look.extra);
    // The second slot is painted over the first, so where two accessories overlap, their order in
    // the Look matters.
    DrawFrontExtra(p, look, look.extra2);
    if (mood == Mood::Beaten) {
        // Dizzy stars circling the head.
        p.Star(-44 * hs, -56 * hs, 9, Rgb{255, 230, 60});
        p.Star(0, -70 * hs, 9, Rgb{255, 230, 60});
        p.Star(44 * hs, -56 * hs, 9, Rgb{255, 230, 60});
    }
}

Canvas Portrait(const Look& look, Mood mood) {
    Canvas c(160, 180, kBlack);
    // Tall hats and horns need room above the head.
    const bool tall = look.extra == Extra::WizardHat || look.extra == Extra::Horns ||
                      look.extra2 == Extra::Horns || look.hair_style == Hair::Mohawk;
    if (tall) {
        // The tip of a wizard hat at y = -124 would land on row 82 - 124 = -42 at full scale; here
        // it lands on 100 - 99.2, just inside the top edge.
        DrawFigure(c, 80, 100, 0.8, look, mood);
    } else {
        DrawFigure(c, 80, 82, 1.0, look, mood);
    }
    // The figure never uses pure black, so the game's colour key leaves only the background out.
    return c;
}

}  // namespace draw
