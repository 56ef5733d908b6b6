// A plain RGB drawing surface for the picture generator, with the few shapes the stand-ins need.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace draw {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
// Dark ink for outlines and pupils on pictures drawn with black left out: never pure black.
inline constexpr Rgb kInk{28, 22, 34};

Rgb Mix(Rgb a, Rgb b, double t);  // t = 0 gives a, 1 gives b
Rgb Shade(Rgb c, double factor);  // factor < 1 darkens, > 1 lightens

struct Pt {
    double x, y;
};

// A box on a picture, for the layout checks.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};
bool Overlaps(const Box& a, const Box& b);

// What a box holds. Text must stay readable, so no decoration lies under or over it, nor what
// the game later draws over the picture (an overlay); a face must not be covered by a decoration
// drawn after it.
enum class Layer { Text, Face, Decoration, Overlay };
struct Mark {
    Layer layer;
    Box box;
};

// A small deterministic generator, so every run draws the same pictures.
class Rng {
  public:
    explicit Rng(std::uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    std::uint32_t Next();
    int Range(int lo, int hi);  // lo..hi inclusive
  private:
    std::uint32_t state_;
};

class Canvas {
  public:
    Canvas(int width, int height, Rgb fill = kBlack);

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgb Get(int x, int y) const;
    void Put(int x, int y, Rgb c);
    void BlendPut(int x, int y, Rgb c, double alpha);
    const std::vector<Rgb>& Pixels() const { return pixels_; }

    void Fill(Rgb c);
    void Rect(int x, int y, int w, int h, Rgb c);
    void BlendRect(int x, int y, int w, int h, Rgb c, double alpha);
    void Frame(int x, int y, int w, int h, int thickness, Rgb c);
    void RoundRect(int x, int y, int w, int h, int radius, Rgb c);
    void VGradient(int x, int y, int w, int h, Rgb top, Rgb bottom);
    void HGradient(int x, int y, int w, int h, Rgb left, Rgb right);
    void Ellipse(double cx, double cy, double rx, double ry, Rgb c);
    void Circle(double cx, double cy, double r, Rgb c) { Ellipse(cx, cy, r, r, c); }
    void Ring(double cx, double cy, double rx, double ry, double thickness, Rgb c);
    // Stroke of the ellipse between two angles in degrees (0 = right, 90 = down).
    void Arc(double cx, double cy, double rx, double ry, double from, double to, double thickness,
             Rgb c);
    void Line(double x0, double y0, double x1, double y1, double thickness, Rgb c);
    void Polygon(const std::vector<Pt>& points, Rgb c);
    void Star(double cx, double cy, double outer, double inner, int spikes, double turn, Rgb c);
    // Rays from a centre, alternating two colours, covering the whole canvas.
    void Burst(double cx, double cy, int rays, Rgb a, Rgb b);
    // Copies `src` onto this canvas at (x, y), leaving out pixels equal to `key`.
    void Paste(const Canvas& src, int x, int y, const Rgb* key = nullptr);
    // Copies `src` mirrored left to right.
    void PasteMirrored(const Canvas& src, int x, int y, const Rgb* key = nullptr);

    // The layout, in drawing order: text, faces, decorations and overlays.
    void MarkBox(Layer layer, Box box) { marks_.push_back({layer, box}); }
    const std::vector<Mark>& Marks() const { return marks_; }
    // Whether the box keeps clear of everything marked so far and of `also`.
    bool Clear(const Box& box, const std::vector<Box>& also = {}) const;

  private:
    int width_, height_;
    std::vector<Rgb> pixels_;
    std::vector<Mark> marks_;
};

// Writes the canvas as a 24-bit BMP or a JPEG (quality 90), chosen by the extension
// (.bmp, .jpg or .JPG). Returns false when the file could not be written.
bool SavePicture(const Canvas& canvas, const std::filesystem::path& path);

}  // namespace draw
