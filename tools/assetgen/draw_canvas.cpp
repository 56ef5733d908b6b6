/*
 * Paints shapes in software into a row-major array of RGB pixels and writes the result to a
 * picture file through SDL. Filled shapes are cut into horizontal runs that go to Rect, which
 * clips them, so coordinates may lie partly outside the canvas; arcs and lines are chains of
 * stamped circles. Later calls paint over earlier ones, so drawing order decides what stays
 * visible. SavePicture reads the finished pixels back through Get, while Clear consults recorded
 * boxes and leaves the pixels alone.
 */
#include "tools/assetgen/draw_canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace draw {

namespace {

// The cast drops the fraction, so a caller that wants rounding adds 0.5 first, as Mix does;
// out-of-range values saturate instead of wrapping.
std::uint8_t Clamp8(double v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0) + 0.0);
}

// Lets unique_ptr release the surface through SDL on each return path of SavePicture.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

}  // namespace

// t = 0 gives a and t = 1 gives b; a channel going from 0 to 255 at t = 0.5 becomes 127.5 + 0.5 =
// 128.
Rgb Mix(Rgb a, Rgb b, double t) {
    return {Clamp8(a.r + (b.r - a.r) * t + 0.5), Clamp8(a.g + (b.g - a.g) * t + 0.5),
            Clamp8(a.b + (b.b - a.b) * t + 0.5)};
}

// Up to 1 the factor scales towards black; above 1 its excess is the share of white, so 1.25 mixes
// in a quarter and 2 or more gives kWhite.
Rgb Shade(Rgb c, double factor) {
    if (factor <= 1.0) return {Clamp8(c.r * factor), Clamp8(c.g * factor), Clamp8(c.b * factor)};
    return Mix(c, kWhite, std::min(1.0, factor - 1.0));
}

// A xorshift step: the same starting state repeats the same sequence, and a state of zero would
// stay zero.
std::uint32_t Rng::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// Both ends are included: Range(3, 5) adds a remainder of 0 to 2. hi must not be below lo, since
// hi = lo - 1 would make the divisor zero.
int Rng::Range(int lo, int hi) {
    return lo + static_cast<int>(Next() % static_cast<std::uint32_t>(hi - lo + 1));
}

Canvas::Canvas(int width, int height, Rgb fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

// Outside the canvas the answer is kBlack, which a caller can't tell from a black pixel.
Rgb Canvas::Get(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kBlack;
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Canvas::Put(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
}

void Canvas::BlendPut(int x, int y, Rgb c, double alpha) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    Rgb& p = pixels_[static_cast<std::size_t>(y) * width_ + x];
    p = Mix(p, c, alpha);
}

void Canvas::Fill(Rgb c) {
    std::fill(pixels_.begin(), pixels_.end(), c);
}

void Canvas::Rect(int x, int y, int w, int h, Rgb c) {
    const int x0 = std::max(0, x), x1 = std::min(width_, x + w);
    const int y0 = std::max(0, y), y1 = std::min(height_, y + h);
    for (int yy = y0; yy < y1; ++yy) {
        // The inner max keeps the run empty when the rectangle ends left of the canvas: x = -5, w
        // = 3 gives x0 = 0 and x1 = -2, so the end is raised to 0.
        std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(yy) * width_ + x0,
                  pixels_.begin() + static_cast<std::ptrdiff_t>(yy) * width_ + std::max(x0, x1), c);
    }
}

void Canvas::BlendRect(int x, int y, int w, int h, Rgb c, double alpha) {
    for (int yy = std::max(0, y); yy < std::min(height_, y + h); ++yy) {
        for (int xx = std::max(0, x); xx < std::min(width_, x + w); ++xx)
            BlendPut(xx, yy, c, alpha);
    }
}

void Canvas::Frame(int x, int y, int w, int h, int t, Rgb c) {
    Rect(x, y, w, t, c);
    Rect(x, y + h - t, w, t, c);
    Rect(x, y, t, h, c);
    Rect(x + w - t, y, t, h, c);
}

void Canvas::RoundRect(int x, int y, int w, int h, int r, Rgb c) {
    // Limiting r to half the shorter side keeps the widths and heights below from going negative;
    // a 10 by 40 box asked for r = 8 gets 5.
    r = std::min({r, w / 2, h / 2});
    Rect(x + r, y, w - 2 * r, h, c);
    Rect(x, y + r, r, h - 2 * r, c);
    Rect(x + w - r, y + r, r, h - 2 * r, c);
    Ellipse(x + r - 0.5, y + r - 0.5, r, r, c);
    Ellipse(x + w - r - 0.5, y + r - 0.5, r, r, c);
    Ellipse(x + r - 0.5, y + h - r - 0.5, r, r, c);
    Ellipse(x + w - r - 0.5, y + h - r - 0.5, r, r, c);
}

// Dividing by h - 1 makes the last row exactly bottom; a single row takes top and avoids dividing
// by zero.
void Canvas::VGradient(int x, int y, int w, int h, Rgb top, Rgb bottom) {
    for (int i = 0; i < h; ++i)
        Rect(x, y + i, w, 1, Mix(top, bottom, h > 1 ? double(i) / (h - 1) : 0));
}

void Canvas::HGradient(int x, int y, int w, int h, Rgb left, Rgb right) {
    for (int i = 0; i < w; ++i)
        Rect(x + i, y, 1, h, Mix(left, right, w > 1 ? double(i) / (w - 1) : 0));
}

void Canvas::Ellipse(double cx, double cy, double rx, double ry, Rgb c) {
    if (rx <= 0 || ry <= 0) return;
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - ry)));
    const int y1 = std::min(height_ - 1, static_cast<int>(std::ceil(cy + ry)));
    for (int y = y0; y <= y1; ++y) {
        const double dy = (y + 0.5 - cy) / ry;
        // The row range is rounded outwards, so rows whose centre misses the ellipse are dropped
        // here, which also keeps the square root real.
        if (dy * dy > 1.0) continue;
        const double half = rx * std::sqrt(1.0 - dy * dy);
        // A pixel is painted when its centre lies inside. With cx = cy = 10 and both radii 3, row
        // 10 has half = 2.96, giving columns 7 to 12.
        const int xa = static_cast<int>(std::ceil(cx - half - 0.5));
        const int xb = static_cast<int>(std::floor(cx + half - 0.5));
        if (xb >= xa) Rect(xa, y, xb - xa + 1, 1, c);
    }
}

void Canvas::Ring(double cx, double cy, double rx, double ry, double t, Rgb c) {
    Arc(cx, cy, rx, ry, 0, 360, t, c);
}

// Angles are in degrees from the right, growing clockwise because y points down; to may be less
// than from.
void Canvas::Arc(double cx, double cy, double rx, double ry, double from, double to, double t,
                 Rgb c) {
    const double span = to - from;
    // Stamps sit about 1.5 pixels apart along the larger radius: a full turn at radius 30 takes
    // 125 steps.
    const int steps = std::max(8, static_cast<int>(std::abs(span) / 360.0 * 2 * std::numbers::pi *
                                                   std::max(rx, ry) / 1.5));
    for (int i = 0; i <= steps; ++i) {
        const double a = (from + span * i / steps) * std::numbers::pi / 180.0;
        Circle(cx + rx * std::cos(a), cy + ry * std::sin(a), t / 2, c);
    }
}

void Canvas::Line(double x0, double y0, double x1, double y1, double t, Rgb c) {
    const double len = std::hypot(x1 - x0, y1 - y0);
    // At least one step, so a line of zero length still stamps its point and k never divides by
    // zero.
    const int steps = std::max(1, static_cast<int>(len / 1.0));
    for (int i = 0; i <= steps; ++i) {
        const double k = double(i) / steps;
        Circle(x0 + (x1 - x0) * k, y0 + (y1 - y0) * k, t / 2, c);
    }
}

void Canvas::Polygon(const std::vector<Pt>& pts, Rgb c) {
    if (pts.size() < 3) return;
    double minY = pts[0].y, maxY = pts[0].y;
    for (const Pt& p : pts) {
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    std::vector<double> xs;
    for (int y = std::max(0, int(std::floor(minY)));
         y <= std::min(height_ - 1, int(std::ceil(maxY))); ++y) {
        const double sy = y + 0.5;
        xs.clear();
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const Pt& a = pts[i];
            const Pt& b = pts[(i + 1) % pts.size()];
            // Counting one end of an edge but not the other makes a vertex on the scan line count
            // once, so crossings pair up. Horizontal edges never pass, which keeps the division
            // below from being by zero.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy)) {
                xs.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
            }
        }
        std::sort(xs.begin(), xs.end());
        // Filling between successive pairs is the even-odd rule: where an outline crosses itself,
        // doubly enclosed areas stay unpainted.
        for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
            const int xa = static_cast<int>(std::ceil(xs[i] - 0.5));
            const int xb = static_cast<int>(std::floor(xs[i + 1] - 0.5));
            if (xb >= xa) Rect(xa, y, xb - xa + 1, 1, c);
        }
    }
}

void Canvas::Star(double cx, double cy, double outer, double inner, int spikes, double turn,
                  Rgb c) {
    std::vector<Pt> pts;
    for (int i = 0; i < spikes * 2; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        // The -90 points the first spike up when turn is 0; five spikes give ten corners 36
        // degrees apart.
        const double a = (turn - 90.0) * std::numbers::pi / 180.0 + i * std::numbers::pi / spikes;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    Polygon(pts, c);
}

void Canvas::Burst(double cx, double cy, int rays, Rgb a, Rgb b) {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const double ang = std::atan2(y + 0.5 - cy, x + 0.5 - cx) + std::numbers::pi;
            // Eight rays make 16 wedges of 22.5 degrees. An angle of exactly a full turn gives k =
            // 16, even like wedge 0, so the colours meet correctly at the seam.
            const int k = static_cast<int>(ang / (2 * std::numbers::pi) * rays * 2);
            pixels_[static_cast<std::size_t>(y) * width_ + x] = k % 2 == 0 ? a : b;
        }
    }
}

void Canvas::Paste(const Canvas& src, int x, int y, const Rgb* key) {
    for (int yy = 0; yy < src.height_; ++yy) {
        for (int xx = 0; xx < src.width_; ++xx) {
            const Rgb c = src.pixels_[static_cast<std::size_t>(yy) * src.width_ + xx];
            // The key must match exactly, so pixels blended even slightly away from it are copied.
            if (key == nullptr || !(c == *key)) Put(x + xx, y + yy, c);
        }
    }
}

void Canvas::PasteMirrored(const Canvas& src, int x, int y, const Rgb* key) {
    for (int yy = 0; yy < src.height_; ++yy) {
        for (int xx = 0; xx < src.width_; ++xx) {
            const Rgb c = src.pixels_[static_cast<std::size_t>(yy) * src.width_ + xx];
            // Column 0 of a source 4 wide pasted at x = 10 lands on 13, so the picture still
            // occupies 10 to 13.
            if (key == nullptr || !(c == *key)) Put(x + src.width_ - 1 - xx, y + yy, c);
        }
    }
}

bool SavePicture(const Canvas& canvas, const std::filesystem::path& path) {
    std::unique_ptr<SDL_Surface, SurfaceFree> surface(SDL_CreateRGBSurfaceWithFormat(
        0, canvas.Width(), canvas.Height(), 24, SDL_PIXELFORMAT_RGB24));
    if (!surface) return false;
    for (int y = 0; y < canvas.Height(); ++y) {
        // Rows are located by pitch because SDL may pad them beyond three bytes a pixel.
        auto* row = static_cast<std::uint8_t*>(surface->pixels) +
                    static_cast<std::ptrdiff_t>(y) * surface->pitch;
        for (int x = 0; x < canvas.Width(); ++x) {
            const Rgb c = canvas.Get(x, y);
            row[3 * x] = c.r;
            row[3 * x + 1] = c.g;
            row[3 * x + 2] = c.b;
        }
    }
    const std::string ext = path.extension().string();
    const std::string file = path.string();
    if (ext == ".bmp") return SDL_SaveBMP(surface.get(), file.c_str()) == 0;
    // JPEG is lossy, so a picture that needs an exact key colour belongs in a .bmp; other
    // extensions write nothing and return false.
    if (ext == ".jpg" || ext == ".JPG") return IMG_SaveJPG(surface.get(), file.c_str(), 90) == 0;
    return false;
}

// The comparisons are strict, so boxes that merely touch don't overlap: one spanning 0 to 10 and
// one starting at 10 are apart.
bool Overlaps(const Box& a, const Box& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Erases nothing: it tells whether box is free of the boxes in marks_ and of the caller's extra
// ones.
bool Canvas::Clear(const Box& box, const std::vector<Box>& also) const {
    for (const Mark& m : marks_) {
        if (Overlaps(m.box, box)) return false;
    }
    for (const Box& b : also) {
        if (Overlaps(b, box)) return false;
    }
    return true;
}

}  // namespace draw
