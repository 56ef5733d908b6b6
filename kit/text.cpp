// The standard font: the game's face names mapped to installed Japanese faces through
// fontconfig, a glyph-by-glyph fallback to a complete Japanese face, anti-aliased text with a
// one-pixel black edge, blended onto the back screen.
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/internal.h"
#include "kit/kit.h"
#include "kit/video.h"

namespace kit {
namespace {

// FaceFor compares `name` byte for byte with the face the game set. A row whose family is not
// installed is passed over, and the search goes on with the game's own name.
struct FaceChoice {
    const char* name;    // as the game names it
    const char* family;  // the installed family that resembles it
    bool bold;           // the family's bold file
    bool synthBold;      // emboldened by the renderer
};
// A heavy rounded pop face has no packaged equal: the rounded Maruberi, emboldened, comes
// closest. The ultra-bold gothic is Noto Sans CJK JP Bold.
constexpr FaceChoice kFaces[] = {
    {"HG創英角ﾎﾟｯﾌﾟ体", "MotoyaLMaru", false, true},
    {"HG創英角ｺﾞｼｯｸUB", "Noto Sans CJK JP", true, false},
};
// Covers every character the game prints (☆【】ＩＰ included).
constexpr const char* kFallbackFamily = "Noto Sans CJK JP";
// Serves as the outline width, the padding around each line image and the shift that lines the
// edge up with the fill, so these three move together.
constexpr int kEdgeWidth = 1;
// Upper bound of the rendered lines that LineImage keeps; past it the least recently used line
// goes.
constexpr size_t kKeptLines = 128;

struct FcPatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using FcPatternPtr = std::unique_ptr<FcPattern, FcPatternDeleter>;

// Compares family names without regard to spaces or ASCII case, so "Noto Sans CJK JP" equals
// "notosanscjkjp". Other bytes, hyphens included, must agree.
bool SameFamily(const char* a, const char* b) {
    auto fold = [](const char* s) {
        std::string out;
        for (; *s; ++s) {
            if (*s != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(*s)));
        }
        return out;
    };
    return fold(a) == fold(b);
}

// Asks fontconfig for a Japanese face of `family` (any Japanese face when family is null).
bool FindFace(const char* family, bool bold, FaceFile& out) {
    if (!FcInit()) return false;
    FcPatternPtr pattern(FcPatternCreate());
    if (!pattern) return false;
    if (family)
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddString(pattern.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    // Both substitutions have to run before FcFontMatch: the first applies the user's
    // configuration, the second fills in what the pattern still leaves open.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    FcPatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match) return false;
    // FcFontMatch returns the nearest font even when the family is not installed, so the result
    // counts only if it carries the wanted name. A font can list several family names, hence the
    // loop over all of them.
    if (family) {
        bool same = false;
        FcChar8* name = nullptr;
        for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &name) == FcResultMatch;
             ++i) {
            if (SameFamily(reinterpret_cast<const char*>(name), family)) same = true;
        }
        if (!same) return false;
    }
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch) return false;
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);
    // The path belongs to `match` and dies with it, so it is copied here. `out` is written only on
    // success, which lets callers chain several attempts on one FaceFile.
    out.file = reinterpret_cast<const char*>(file);
    out.index = index;
    return true;
}

// Resolves a face name once and remembers the answer, failures included: a slot with an empty file
// means nothing was found. The pointer leads into faceFiles, and LineImage holds one while a
// second lookup may insert, so that container must keep its elements in place.
const FaceFile* FaceFor(const std::string& face) {
    TextState& t = Video().text;
    if (auto it = t.faceFiles.find(face); it != t.faceFiles.end()) {
        return it->second.file.empty() ? nullptr : &it->second;
    }
    FaceFile found;
    bool ok = false;
    if (face.empty()) {
        // The empty name stands for the fallback face, asked for in bold; LineImage uses it to get
        // its second font.
        ok = FindFace(kFallbackFamily, true, found) || FindFace(nullptr, true, found);
    } else {
        for (const FaceChoice& c : kFaces) {
            if (face == c.name) {
                ok = FindFace(c.family, c.bold, found);
                // Tied to `ok` so that a substitute found further down does not inherit the
                // emboldening meant for the table's family.
                found.synthBold = ok && c.synthBold;
            }
        }
        if (!ok) ok = FindFace(face.c_str(), false, found);
        if (!ok) ok = FindFace(kFallbackFamily, false, found) || FindFace(nullptr, false, found);
    }
    // Creates the slot even after a failure, so fontconfig is not searched again for the same
    // name.
    FaceFile& slot = t.faceFiles[face];
    if (ok) slot = found;
    return ok ? &slot : nullptr;
}

// Opens a face at one size, or returns the pair opened earlier. The outline is a setting of the
// font object, so fill and edge each need their own. Equal settings give the same pointer, which
// LineImage relies on to notice that primary and fallback are one font.
FontPair* OpenFont(const FaceFile& f, int size) {
    TextState& t = Video().text;
    std::string id = f.file + "#" + std::to_string(f.index) + "#" + std::to_string(size) +
                     (f.synthBold ? "#b" : "");
    if (auto it = t.fonts.find(id); it != t.fonts.end())
        return it->second.fill ? &it->second : nullptr;
    FontPair& pair = t.fonts[id];
    pair.fill.reset(TTF_OpenFontIndex(f.file.c_str(), size, f.index));
    pair.edge.reset(TTF_OpenFontIndex(f.file.c_str(), size, f.index));
    if (!pair.fill || !pair.edge) {
        // The lookup above tests `fill` alone, so a half-opened pair is emptied to be remembered
        // as a failure.
        pair.fill.reset();
        pair.edge.reset();
        return nullptr;
    }
    if (f.synthBold) {
        TTF_SetFontStyle(pair.fill.get(), TTF_STYLE_BOLD);
        TTF_SetFontStyle(pair.edge.get(), TTF_STYLE_BOLD);
    }
    TTF_SetFontOutline(pair.edge.get(), kEdgeWidth);
    pair.ascent = TTF_FontAscent(pair.fill.get());
    return &pair;
}

// Decodes one UTF-8 character at s[i], advancing i; U+FFFD for a broken sequence.
uint32_t NextChar(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    // The lead byte tells how many continuation bytes follow: 110xxxxx one, 1110xxxx two, 11110xxx
    // three. Anything else from 0x80 up cannot start a character and gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // Catches a sequence cut off by the end of the string: with size 5, i 3 and two bytes to
    // follow, 3 + 2 >= 5. Only one byte is skipped, so decoding picks up again at the next good
    // lead byte.
    if (extra < 0 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) {
        ++i;
        return extra == 0 ? c : 0xFFFD;
    }
    // Keeps the payload bits of the lead byte. E3 81 82 starts as 3, then becomes 0xC1 and finally
    // 0x3042.
    uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

void BlitArgb(SDL_Surface* src, SDL_Surface* dst, int x, int y) {
    if (!src) return;
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    SDL_Rect at{x, y, src->w, src->h};
    SDL_BlitSurface(src, nullptr, dst, &at);
}

// Renders a line: runs of the primary face, and of the fallback for the glyphs it lacks, on one
// baseline; the edge drawn under the fill.
TextImage RenderLine(FontPair& primary, FontPair* fallback, const std::string& text,
                     SDL_Color colour, bool edge, int size) {
    // A stretch of neighbouring characters drawn with one font, so that SDL_ttf renders it in a
    // single call.
    struct Run {
        FontPair* font;
        std::string bytes;
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < text.size();) {
        size_t start = i;
        uint32_t cp = NextChar(text, i);
        FontPair* font = &primary;
        // The fallback steps in only if it really has the glyph; a character that both lack stays
        // with the primary face and does not split the run.
        if (fallback && !TTF_GlyphIsProvided32(primary.fill.get(), cp) &&
            TTF_GlyphIsProvided32(fallback->fill.get(), cp)) {
            font = fallback;
        }
        if (runs.empty() || runs.back().font != font) runs.push_back({font, {}});
        runs.back().bytes.append(text, start, i - start);
    }
    int width = 0, ascent = 0, descent = 0;
    std::vector<int> advances;
    for (const Run& r : runs) {
        int w = 0, h = 0;
        // Measured with the fill font, so the advance is the same with or without an edge.
        TTF_SizeUTF8(r.font->fill.get(), r.bytes.c_str(), &w, &h);
        advances.push_back(w);
        width += w;
        // The largest ascent and descent of all runs set the height. With ascents 20 and 23 the
        // baseline is row 24, and the runs start at rows 4 and 1.
        ascent = std::max(ascent, r.font->ascent);
        descent = std::max(descent, TTF_FontHeight(r.font->fill.get()) - r.font->ascent);
    }
    TextImage out;
    const int pad = kEdgeWidth;
    out.image.reset(SDL_CreateRGBSurfaceWithFormat(0, width + 2 * pad, ascent + descent + 2 * pad,
                                                   32, SDL_PIXELFORMAT_ARGB8888));
    // An empty image tells LineImage that rendering failed; it then caches nothing.
    if (!out.image) return out;
    SDL_FillRect(out.image.get(), nullptr, 0);
    const int baseline = pad + ascent;
    int pen = pad;
    for (size_t k = 0; k < runs.size(); ++k) {
        FontPair& f = *runs[k].font;
        int top = baseline - f.ascent;
        if (edge) {
            SurfacePtr e(
                TTF_RenderUTF8_Blended(f.edge.get(), runs[k].bytes.c_str(), {0, 0, 0, 255}));
            // The outlined glyphs are larger by kEdgeWidth on every side, so they start that much
            // further up and left to sit around the fill.
            BlitArgb(e.get(), out.image.get(), pen - kEdgeWidth, top - kEdgeWidth);
        }
        SurfacePtr fill(TTF_RenderUTF8_Blended(f.fill.get(), runs[k].bytes.c_str(), colour));
        BlitArgb(fill.get(), out.image.get(), pen, top);
        pen += advances[k];
    }
    // The top of the em square stands at y, whatever room the face keeps above its glyphs.
    int emTop = std::min(primary.ascent, static_cast<int>(std::lround(size * 0.88)));
    out.dx = -pad;
    out.dy = emTop - baseline;
    return out;
}

// Returns the line from the cache, rendering it on a miss. The cache owns the image, and a later
// call may evict it, so use the pointer at once and do not store it.
const TextImage* LineImage(const std::string& text, uint16_t colour) {
    VideoState& v = Video();
    TextState& t = v.text;
    const FaceFile* face = FaceFor(t.face);
    const FaceFile* back = FaceFor("");
    if (!face && !back) return nullptr;
    FontPair* primary = face ? OpenFont(*face, t.size) : nullptr;
    FontPair* fallback = back ? OpenFont(*back, t.size) : nullptr;
    if (!primary) primary = fallback;
    if (!primary) return nullptr;
    if (fallback == primary) fallback = nullptr;
    bool edge = t.style == 3;
    // Holds the settings that shape the picture, so a change of size, colour or edge gives a new
    // entry instead of a stale one. The text comes last because it may itself contain the
    // separator.
    std::string id = (face ? face->file + "#" + std::to_string(face->index) : std::string("-")) +
                     "|" + std::to_string(t.size) + "|" + std::to_string(colour) + "|" +
                     (edge ? "e" : "") + "|" + text;
    if (auto it = t.byKey.find(id); it != t.byKey.end()) {
        // Splicing moves the list node to the front without copying it, and the iterators stored
        // in byKey stay valid.
        t.recent.splice(t.recent.begin(), t.recent, it->second);
        return &it->second->second;
    }
    // Stretches the 565 channels to 0..255, so full red 31 becomes 255 and 16 becomes 131.
    SDL_Color c{static_cast<Uint8>((colour >> 11) * 255 / 31),
                static_cast<Uint8>(((colour >> 5) & 63) * 255 / 63),
                static_cast<Uint8>((colour & 31) * 255 / 31), 255};
    TextImage image = RenderLine(*primary, fallback, text, c, edge, t.size);
    if (!image.image) return nullptr;
    SDL_Surface* img = image.image.get();
    image.w = img->w;
    image.h = img->h;
    image.colour.resize(static_cast<size_t>(img->w) * img->h);
    image.alpha.resize(image.colour.size());
    for (int y = 0; y < img->h; ++y) {
        // Rows are found through the pitch, since a surface may pad them beyond w * 4 bytes.
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(img->pixels) + static_cast<size_t>(y) * img->pitch);
        for (int x = 0; x < img->w; ++x) {
            uint32_t p = row[x];
            size_t i = static_cast<size_t>(y) * img->w + x;
            image.colour[i] = Rgb565((p >> 16) & 255, (p >> 8) & 255, p & 255);
            image.alpha[i] = static_cast<uint8_t>(p >> 24);
        }
    }
    // Colour and coverage now live in the two arrays that DrawText reads, so the surface can go
    // before the line is cached.
    image.image.reset();
    t.recent.emplace_front(id, std::move(image));
    t.byKey[id] = t.recent.begin();
    if (t.recent.size() > kKeptLines) {
        // The key is read from the oldest node, so the map entry has to go before the node does.
        // The new line sits at the front and is not the one dropped.
        t.byKey.erase(t.recent.back().first);
        t.recent.pop_back();
    }
    return &t.recent.front().second;
}

#if defined(__GNUC__) && !defined(__clang__)
// Turns on GCC's vectoriser for this one function. `__restrict` promises that the three rows do
// not overlap, and callers must keep to that.
__attribute__((optimize("tree-vectorize")))
#endif
void BlendRow(uint16_t* __restrict out, const uint16_t* __restrict colour,
              const uint8_t* __restrict cover, int n) {
    for (int i = 0; i < n; ++i) out[i] = Blend565(out[i], colour[i], cover[i]);
}

}  // namespace

// Draws onto any buffer of kScreenW by kScreenH pixels: the back screen for PrintTextAt, a copy of
// the window's picture for ShowWindowWithText.
void DrawText(uint16_t* target, int x, int y, uint16_t colour, const std::string& text, int alpha) {
    if (!target || text.empty() || alpha <= 0) return;
    const TextImage* line = LineImage(text, colour);
    if (!line) return;
    const int left = x + line->dx, top = y + line->dy;
    // Clips to the screen. With left -6 and a width of 40, columns 0 to 33 are drawn, and `row`
    // starts 6 pixels into the image. A line wholly outside leaves the loops empty.
    const int x1 = std::max(left, 0), x2 = std::min(left + line->w, kScreenW);
    const int y1 = std::max(top, 0), y2 = std::min(top + line->h, kScreenH);
    for (int py = y1; py < y2; ++py) {
        size_t row = static_cast<size_t>(py - top) * line->w + (x1 - left);
        const uint8_t* a = line->alpha.data() + row;
        const uint16_t* c = line->colour.data() + row;
        uint16_t* out = target + static_cast<size_t>(py) * kScreenW + x1;
        // Blend565 leaves the pixel as it is at coverage 0 and gives the colour itself at 255,
        // so the row needs no branches.
        if (alpha == 255) {
            BlendRow(out, c, a, x2 - x1);
        } else {
            // Scales the glyph's coverage by the overall opacity: coverage 200 at alpha 128 gives
            // 100.
            for (int i = 0; i < x2 - x1; ++i) out[i] = Blend565(out[i], c[i], a[i] * alpha / 255);
        }
    }
}

}  // namespace kit

int SetStandardFontStyle(int style) {
    kit::Trace("SetStandardFontStyle", {std::to_string(style)});
    // Stored as given; LineImage draws the black edge for style 3 and plain text for other values.
    kit::Video().text.style = style;
    return 0;
}

int SetStandardFontFace(const char* face, int charSet) {
    kit::Trace("SetStandardFontFace", {face ? face : "", std::to_string(charSet)});
    // A null face becomes the empty name, which FaceFor resolves to the fallback family. The
    // character set is traced but does not affect the choice.
    kit::Video().text.face = face ? face : "";
    return 0;
}

int SetStandardFontSize(int size) {
    kit::Trace("SetStandardFontSize", {std::to_string(size)});
    // Keeps the size usable for opening a font: 0 becomes 1 and 400 becomes 256.
    kit::Video().text.size = std::clamp(size, 1, 256);
    return 0;
}

// The weight is the face's own: thickness 1 is the regular weight of each mapped face.
int SetStandardFontWeight(int thickness) {
    kit::Trace("SetStandardFontWeight", {std::to_string(thickness)});
    kit::Video().text.weight = thickness;
    return 0;
}

int PrintTextAt(int x, int y, unsigned int colour, const char* text) {
    kit::Trace("PrintTextAt",
               {std::to_string(x), std::to_string(y), std::to_string(colour), text ? text : ""});
    // Fetching the back screen first saves the presented picture for the window and carries out a
    // pending wipe, so the text lands on the cleared screen and is not erased afterwards.
    uint16_t* target = kit::BackPixels();
    if (!target || !text) return -1;
    const kit::VideoState& v = kit::Video();
    // Only blend mode 1 makes text translucent, with blendParam as its opacity; in other modes it
    // is drawn at 255.
    int alpha = v.blendMode == 1 ? std::clamp(v.blendParam, 0, 255) : 255;
    kit::DrawText(target, x, y, static_cast<uint16_t>(colour & 0xFFFF), text, alpha);
    return 0;
}
