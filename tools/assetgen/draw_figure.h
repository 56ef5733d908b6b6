// The cast as simple figures: each member of the club and each figure of the other world has its
// own colours, hair and accessory, and a face for each of the three HP bands.
#pragma once

#include <string_view>

#include "tools/assetgen/draw_canvas.h"

namespace draw {

enum class Hair {
    Short,
    Spiky,
    Long,
    Bowl,
    Slick,
    Fringe,
    Curly,
    Afro,
    Bald,
    Mohawk,
    Buzz,
    Flowing
};
enum class Extra {
    None,
    Glasses,
    Headband,
    CaptainCap,
    WizardHat,
    Horns,
    DemonWings,
    Tiara,
    GrapeWreath,
    Beard,
    Moustache,
    Headphones,
    Bandana,
    Hood,
    Veil,
    Apron,
};

struct Look {
    Rgb body;  // clothes
    Rgb hair;
    Rgb skin;
    Rgb eyes;  // iris colour
    Hair hair_style;
    Extra extra;
    Extra extra2 = Extra::None;
    double head_scale = 1.0;  // relative head size (big heads for the chubby ones)
    double body_width = 1.0;
};

// Faces: 0 cheerful (HP above 60 %), 1 worried, 2 beaten and dizzy (HP at 30 % or below).
enum class Mood { Happy = 0, Worried = 1, Beaten = 2 };

// Draws the figure with its head centred on (cx, cy); `s` scales the 160 x 180 portrait layout
// (head radius 46 at s = 1). Nothing is drawn in pure black.
void DrawFigure(Canvas& canvas, double cx, double cy, double s, const Look& look, Mood mood);

// A portrait: 160 x 180, the figure on pure black (transparent where the game draws it).
Canvas Portrait(const Look& look, Mood mood);

}  // namespace draw
