// Drawing onto the back screen: colour values, blending, rectangles and picture blits, all clipped
// to the screen. Right and bottom edges are exclusive.
#include <algorithm>
#include <cstring>

#include "kit/internal.h"
#include "kit/kit.h"
#include "kit/video.h"

namespace kit {
namespace {

// The opacity of everything drawn now: 255 in mode 0, param/255 in mode 1.
int DrawAlpha() {
    const VideoState& v = Video();
    return v.blendMode == 1 ? std::clamp(v.blendParam, 0, 255) : 255;
}

// The row loops below are worth vectorising even where the build does not ask for it.
#if defined(__GNUC__) && !defined(__clang__)
#define KIT_VECTORISE __attribute__((optimize("tree-vectorize")))
#else
#define KIT_VECTORISE
#endif

// Copies a row leaving out the key, without branches so the loop vectorises.
KIT_VECTORISE void KeyedRow(uint16_t* __restrict out, const uint16_t* __restrict src, int n,
                            uint16_t key) {
    for (int i = 0; i < n; ++i) {
        auto keep = static_cast<uint16_t>(-static_cast<int>(src[i] == key));
        out[i] = static_cast<uint16_t>((out[i] & keep) | (src[i] & ~keep));
    }
}

// The same from a row read right to left (a mirrored blit).
KIT_VECTORISE void KeyedRowReversed(uint16_t* __restrict out, const uint16_t* __restrict srcEnd,
                                    int n, uint16_t key) {
    for (int i = 0; i < n; ++i) {
        uint16_t c = srcEnd[-i];
        auto keep = static_cast<uint16_t>(-static_cast<int>(c == key));
        out[i] = static_cast<uint16_t>((out[i] & keep) | (c & ~keep));
    }
}

// Picks a row's pixels through a table of source columns (a stretched blit).
void GatherRow(uint16_t* __restrict out, const uint16_t* __restrict src, const int* __restrict col,
               int n) {
    for (int i = 0; i < n; ++i) out[i] = src[col[i]];
}

// Walks floor(((2k + 1) * size) / (2 * span)) for k = first, first + 1, ...: the source pixel at
// the centre of each target pixel, without a division per step.
class CentreStep {
  public:
    CentreStep(int64_t first, int64_t size, int64_t span)
        : den_(2 * span), dq_(2 * size / den_), dr_(2 * size % den_) {
        int64_t num = (2 * first + 1) * size;
        q_ = num / den_;
        r_ = num % den_;
    }
    int Get() const { return static_cast<int>(q_); }
    void Next() {
        q_ += dq_;
        r_ += dr_;
        if (r_ >= den_) {
            r_ -= den_;
            ++q_;
        }
    }

  private:
    int64_t den_, dq_, dr_, q_ = 0, r_ = 0;
};

}  // namespace

// Draws the piece `g` stretched to [x1, x2) x [y1, y2) with nearest-neighbour sampling, so the
// colour key never bleeds into a fringe.
void BlitPiece(const Graph& g, int x1, int y1, int x2, int y2, bool mirrored, bool keyed) {
    if (!g.picture) return;
    const int dw = x2 - x1, dh = y2 - y1;
    if (dw <= 0 || dh <= 0 || g.w <= 0 || g.h <= 0) return;
    const int alpha = DrawAlpha();
    if (alpha == 0) return;
    const int cx1 = std::max(x1, 0), cx2 = std::min(x2, kScreenW);
    const int cy1 = std::max(y1, 0), cy2 = std::min(y2, kScreenH);
    if (cx1 >= cx2 || cy1 >= cy2) return;
    const bool coversScreen =
        !keyed && alpha == 255 && cx1 == 0 && cy1 == 0 && cx2 == kScreenW && cy2 == kScreenH;
    uint16_t* dst = BackPixels(coversScreen);
    if (!dst) return;
    const Picture& p = *g.picture;
    const uint16_t key = p.key;
    const bool unscaled = dw == g.w && dh == g.h;

    if (unscaled && !mirrored) {
        for (int dy = cy1; dy < cy2; ++dy) {
            const uint16_t* src =
                p.pixels.data() + static_cast<size_t>(g.y + dy - y1) * p.w + g.x + (cx1 - x1);
            uint16_t* out = dst + static_cast<size_t>(dy) * kScreenW + cx1;
            const int n = cx2 - cx1;
            if (!keyed && alpha == 255) {
                std::memcpy(out, src, static_cast<size_t>(n) * 2);
            } else if (alpha == 255) {
                KeyedRow(out, src, n, key);
            } else {
                for (int i = 0; i < n; ++i) {
                    if (!keyed || src[i] != key) out[i] = Blend565(out[i], src[i], alpha);
                }
            }
        }
        return;
    }
    std::vector<int>& cols = Video().columns;
    cols.resize(static_cast<size_t>(cx2 - cx1));
    CentreStep across(int64_t{cx1} - x1, g.w, dw);
    for (int dx = cx1; dx < cx2; ++dx, across.Next()) {
        int u = unscaled ? dx - x1 : across.Get();
        if (mirrored) u = g.w - 1 - u;
        cols[static_cast<size_t>(dx - cx1)] = g.x + u;
    }
    const int* col = cols.data();
    const int n = cx2 - cx1;
    // A stretched row is picked into scratch first, so the keyed copy runs vectorised.
    std::vector<uint16_t>& picked = Video().picked;
    picked.resize(static_cast<size_t>(n));
    CentreStep down(int64_t{cy1} - y1, g.h, dh);
    for (int dy = cy1; dy < cy2; ++dy, down.Next()) {
        int v = unscaled ? dy - y1 : down.Get();
        const uint16_t* src = p.pixels.data() + static_cast<size_t>(g.y + v) * p.w;
        uint16_t* out = dst + static_cast<size_t>(dy) * kScreenW + cx1;
        if (!keyed && alpha == 255) {
            GatherRow(out, src, col, n);
        } else if (alpha == 255 && unscaled) {
            KeyedRowReversed(out, src + col[0], n, key);  // mirrored: columns run backwards
        } else if (alpha == 255) {
            GatherRow(picked.data(), src, col, n);
            KeyedRow(out, picked.data(), n, key);
        } else {
            for (int i = 0; i < n; ++i) {
                uint16_t c = src[col[i]];
                if (!keyed || c != key) out[i] = Blend565(out[i], c, alpha);
            }
        }
    }
}

KIT_VECTORISE void FillRect(int x1, int y1, int x2, int y2, uint16_t colour, int alpha) {
    uint16_t* dst = BackPixels();
    if (!dst || alpha <= 0) return;
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, kScreenW);
    y2 = std::min(y2, kScreenH);
    for (int y = y1; y < y2; ++y) {
        uint16_t* row = dst + static_cast<size_t>(y) * kScreenW;
        if (alpha >= 255) {
            std::fill(row + x1, row + std::max(x1, x2), colour);
        } else {
            for (int x = x1; x < x2; ++x) row[x] = Blend565(row[x], colour, alpha);
        }
    }
}

}  // namespace kit

unsigned int MakeColorValue(int r, int g, int b) {
    // Runs from static initialisers too: before InitializeLibrary it reads nothing but the
    // constant-initialised flag.
    if (!kit::S().initialised) return 0;
    kit::Trace("MakeColorValue", {std::to_string(r), std::to_string(g), std::to_string(b)});
    return kit::Rgb565(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

int SelectRenderTarget(int target) {
    kit::Trace("SelectRenderTarget", {std::to_string(target)});
    return target == BackScreen ? 0 : -1;
}

int ChooseBlend(int mode, int param) {
    kit::Trace("ChooseBlend", {std::to_string(mode), std::to_string(param)});
    kit::VideoState& v = kit::Video();
    v.blendMode = mode == 1 ? 1 : 0;
    v.blendParam = param;
    return 0;
}

int DrawRectangle(int x1, int y1, int x2, int y2, unsigned int colour, int filled) {
    kit::Trace("DrawRectangle",
               {std::to_string(x1), std::to_string(y1), std::to_string(x2), std::to_string(y2),
                std::to_string(colour), std::to_string(filled)});
    if (!kit::BackPixels()) return -1;
    auto c = static_cast<uint16_t>(colour & 0xFFFF);
    int alpha = kit::DrawAlpha();
    if (filled) {
        kit::FillRect(x1, y1, x2, y2, c, alpha);
    } else if (x1 < x2 && y1 < y2) {
        kit::FillRect(x1, y1, x2, y1 + 1, c, alpha);
        if (y2 - 1 > y1) kit::FillRect(x1, y2 - 1, x2, y2, c, alpha);
        kit::FillRect(x1, y1 + 1, x1 + 1, y2 - 1, c, alpha);
        if (x2 - 1 > x1) kit::FillRect(x2 - 1, y1 + 1, x2, y2 - 1, c, alpha);
    }
    return 0;
}

// Clears to black whatever blend is in force.
int WipeDrawTarget() {
    kit::Trace("WipeDrawTarget", {});
    return kit::WipeBack() ? 0 : -1;
}

int BlitGraph(int x, int y, int handle, int transparent) {
    kit::Trace("BlitGraph", {std::to_string(x), std::to_string(y), std::to_string(handle),
                             std::to_string(transparent)});
    const kit::Graph* g = kit::FindGraph(handle);
    if (!g) return -1;
    kit::BlitPiece(*g, x, y, x + g->w, y + g->h, false, transparent != 0);
    return 0;
}

int BlitGraphStretched(int x1, int y1, int x2, int y2, int handle, int transparent) {
    kit::Trace("BlitGraphStretched",
               {std::to_string(x1), std::to_string(y1), std::to_string(x2), std::to_string(y2),
                std::to_string(handle), std::to_string(transparent)});
    const kit::Graph* g = kit::FindGraph(handle);
    if (!g) return -1;
    kit::BlitPiece(*g, x1, y1, x2, y2, false, transparent != 0);
    return 0;
}

int BlitGraphMirrored(int x, int y, int handle, int transparent) {
    kit::Trace("BlitGraphMirrored", {std::to_string(x), std::to_string(y), std::to_string(handle),
                                     std::to_string(transparent)});
    const kit::Graph* g = kit::FindGraph(handle);
    if (!g) return -1;
    kit::BlitPiece(*g, x, y, x + g->w, y + g->h, true, transparent != 0);
    return 0;
}
