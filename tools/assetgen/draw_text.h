// Japanese text on generator canvases, with SDL2_ttf and a bold CJK face found through fontconfig.
#pragma once

#include <string_view>

#include "tools/assetgen/draw_canvas.h"

namespace draw {

// Opens the face; false when no Japanese face is installed (text is then left out).
bool OpenFonts();
void CloseFonts();

struct TextStyle {
    int size = 32;
    Rgb fill = kInk;
    int outline = 0;  // outline width in pixels, 0 for none
    Rgb outlineColour = kWhite;
};

// Width in pixels of the text at the style's size (0 without a font).
int TextWidth(std::string_view utf8, const TextStyle& style);
// Draws text with its top-left at (x, y).
void Text(Canvas& canvas, std::string_view utf8, int x, int y, const TextStyle& style);
// Draws text centred on cx.
void TextCentred(Canvas& canvas, std::string_view utf8, int cx, int y, const TextStyle& style);
// Draws text centred on cx and shrunk so that it fits in maxWidth.
void TextFit(Canvas& canvas, std::string_view utf8, int cx, int y, int maxWidth, TextStyle style);

}  // namespace draw
