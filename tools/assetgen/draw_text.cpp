/*
 * Finds an installed Japanese face through fontconfig, renders strings with SDL_ttf and blends
 * them onto a Canvas. OpenFonts has to succeed first; until then Font returns null, widths are 0
 * and nothing is drawn. Opened faces are kept in one shared state until CloseFonts. Text does the
 * drawing and also records the covered box on the canvas, while TextCentred and TextFit only
 * choose position and size before handing over to it.
 */
#include "tools/assetgen/draw_text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace draw {

namespace {

struct FontClose {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontClose>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The index picks one face inside a font file that holds several. Faces are keyed by outline as
// well as size because the outline is a setting of the opened font itself.
struct Fonts {
    std::string file;
    int index = 0;
    bool ready = false;
    std::map<std::pair<int, int>, FontPtr> bySizeAndOutline;
};

Fonts& State() {
    static Fonts fonts;
    return fonts;
}

// The first installed face of these that can print Japanese; the bold gothic reads best when small.
bool FindJapaneseFace(std::string& file, int& index) {
    if (!FcInit()) return false;
    const char* const patterns[] = {"Noto Sans CJK JP:bold", "Noto Sans CJK JP", "IPAGothic",
                                    ":lang=ja"};
    for (const char* text : patterns) {
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(text));
        if (!pattern) continue;
        // Both substitutions are required before FcFontMatch; they fill in the configured aliases
        // and default values.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        // Fontconfig answers with the closest font it has, even when the named family is not
        // installed, which is why the characters of the match are tested below.
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        if (!match) continue;
        FcChar8* path = nullptr;
        FcCharSet* chars = nullptr;
        int faceIndex = 0;
        const bool hasFile = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
        FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex);
        // A face that lacks hiragana cannot stand in for the game's text.
        const bool japanese = FcPatternGetCharSet(match, FC_CHARSET, 0, &chars) == FcResultMatch &&
                              FcCharSetHasChar(chars, 0x3042) && FcCharSetHasChar(chars, 0x2606);
        // Besides the hiragana letter U+3042 the face must also have the white star U+2606.
        if (hasFile && japanese) {
            // The path belongs to the match, so it is copied before the pattern is destroyed.
            file = reinterpret_cast<const char*>(path);
            index = faceIndex;
            FcPatternDestroy(match);
            return true;
        }
        FcPatternDestroy(match);
    }
    return false;
}

// The map keeps ownership, so the returned pointer is valid until CloseFonts. A failed open leaves
// an empty slot and is tried again on the next call.
TTF_Font* Font(int size, int outline) {
    Fonts& s = State();
    if (!s.ready) return nullptr;
    auto& slot = s.bySizeAndOutline[{size, outline}];
    if (!slot) {
        slot.reset(TTF_OpenFontIndex(s.file.c_str(), size, s.index));
        if (slot && outline > 0) TTF_SetFontOutline(slot.get(), outline);
    }
    return slot.get();
}

// Uses only the alpha of the surface, as coverage: 51 blends the colour in at 0.2. The pixels must
// be ARGB8888 with alpha in the top byte, which Render ensures. Rows are stepped by pitch, since
// they may be padded.
void BlendSurface(Canvas& canvas, SDL_Surface* argb, int x, int y, Rgb colour) {
    SDL_LockSurface(argb);
    for (int yy = 0; yy < argb->h; ++yy) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) +
                                                   static_cast<std::ptrdiff_t>(yy) * argb->pitch);
        for (int xx = 0; xx < argb->w; ++xx) {
            const std::uint32_t a = row[xx] >> 24;
            if (a > 0) canvas.BlendPut(x + xx, y + yy, colour, a / 255.0);
        }
    }
    SDL_UnlockSurface(argb);
}

// Copies the view because SDL_ttf needs a terminated string. Returns null if rendering or
// conversion fails.
SurfacePtr Render(TTF_Font* font, std::string_view utf8) {
    const std::string text(utf8);
    SurfacePtr raw(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
    if (!raw) return nullptr;
    return SurfacePtr(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

}  // namespace

bool OpenFonts() {
    Fonts& s = State();
    if (s.ready) return true;
    if (TTF_WasInit() == 0 && TTF_Init() != 0) return false;
    if (!FindJapaneseFace(s.file, s.index)) return false;
    // Set before the trial open because Font refuses to work without it, and taken back if that
    // open fails.
    s.ready = true;
    if (Font(32, 0) == nullptr) s.ready = false;
    return s.ready;
}

void CloseFonts() {
    State().bySizeAndOutline.clear();
    State().ready = false;
}

int TextWidth(std::string_view utf8, const TextStyle& style) {
    TTF_Font* font = Font(style.size, 0);
    if (!font || utf8.empty()) return 0;
    int w = 0, h = 0;
    const std::string text(utf8);
    TTF_SizeUTF8(font, text.c_str(), &w, &h);
    // The outline adds its width on both sides: 100 pixels with an outline of 3 give 106.
    return w + 2 * style.outline;
}

void Text(Canvas& canvas, std::string_view utf8, int x, int y, const TextStyle& style) {
    if (utf8.empty()) return;
    TTF_Font* font = Font(style.size, 0);
    if (!font) return;
    if (style.outline > 0) {
        if (TTF_Font* edge = Font(style.size, style.outline)) {
            if (SurfacePtr s = Render(edge, utf8))
                BlendSurface(canvas, s.get(), x, y, style.outlineColour);
        }
    }
    if (SurfacePtr s = Render(font, utf8)) {
        // The outlined glyphs extend by the outline width on every side, so the fill is shifted by
        // that much to sit in their middle.
        BlendSurface(canvas, s.get(), x + style.outline, y + style.outline, style.fill);
        canvas.MarkBox(Layer::Text, {x, y, s->w + 2 * style.outline, s->h + 2 * style.outline});
    }
}

void TextCentred(Canvas& canvas, std::string_view utf8, int cx, int y, const TextStyle& style) {
    Text(canvas, utf8, cx - TextWidth(utf8, style) / 2, y, style);
}

// Steps down by 2 and stops at 8 or below, so a very long text may still be wider than maxWidth.
// The outline keeps its width.
void TextFit(Canvas& canvas, std::string_view utf8, int cx, int y, int maxWidth, TextStyle style) {
    while (style.size > 8 && TextWidth(utf8, style) > maxWidth) style.size -= 2;
    TextCentred(canvas, utf8, cx, y, style);
}

}  // namespace draw
