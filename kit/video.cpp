// The window and the back screen: set-up, the event pump, presenting paced to a 60 Hz grid, and
// the frame the window shows.
#include "kit/video.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "kit/internal.h"
#include "kit/kit.h"
#include "kit/testbackend.h"

namespace kit {

VideoState& Video() {
    if (!S().video) S().video = std::make_unique<VideoState>();
    return *S().video;
}

// The window's own copy of its picture is taken from the back screen only when it is needed: the
// game wipes the back screen right after nearly every present, and that wipe hands the presented
// pixels over to the window's copy by swapping the buffers rather than copying them.
namespace {
void TakeFrontFromBack(VideoState& v) {
    if (!v.frontPending) return;
    v.frontPending = false;
    v.front = v.backPixels;
}
}  // namespace

uint16_t* BackPixels(bool overwriteAll) {
    VideoState* v = S().video.get();
    if (!S().initialised || !v || v->backPixels.empty()) return nullptr;
    TakeFrontFromBack(*v);
    if (overwriteAll) {
        v->wipePending = false;
    } else {
        SettleWipe();
    }
    return v->backPixels.data();
}

// A battle frame wipes the screen and then covers it whole with its background: the wipe's clear
// waits until something reads or draws part of the screen, so that pair costs one copy, not two.
void SettleWipe() {
    VideoState* v = S().video.get();
    if (!v || !v->wipePending) return;
    v->wipePending = false;
    std::fill(v->backPixels.begin(), v->backPixels.end(), 0);
}

bool WipeBack() {
    VideoState* v = S().video.get();
    if (!S().initialised || !v || v->backPixels.empty()) return false;
    if (v->frontPending) {
        v->frontPending = false;
        v->front.swap(v->backPixels);
        v->backPixels.resize(v->front.size());
    }
    v->wipePending = true;
    return true;
}

// Vectorised, and built a second time for AVX2 where the processor has it.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define KIT_FAST_ROWS __attribute__((target_clones("avx2", "default"), optimize("tree-vectorize")))
#elif defined(__GNUC__) && !defined(__clang__)
#define KIT_FAST_ROWS __attribute__((optimize("tree-vectorize")))
#else
#define KIT_FAST_ROWS
#endif

namespace {

inline uint32_t Widen565(uint32_t p) {
    uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) |
           ((b << 3) | (b >> 2));
}

// Widens the whole frame into rows `pitch` bytes apart.
void WidenFrame(uint8_t* dst, int pitch, const uint16_t* src) {
    const bool packed = pitch == kScreenW * 4;
    const int rows = packed ? 1 : kScreenH;
    const int n = packed ? kScreenW * kScreenH : kScreenW;
    for (int y = 0; y < rows; ++y) {
        Rgb565ToXrgb8888(reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * pitch),
                         src + static_cast<size_t>(y) * kScreenW, n);
    }
}

}  // namespace

KIT_FAST_ROWS void Rgb565ToXrgb8888(uint32_t* __restrict dst, const uint16_t* __restrict src,
                                    int n) {
    for (int i = 0; i < n; ++i) dst[i] = Widen565(src[i]);
}

bool Presenter::Open(SDL_Renderer* renderer) {
    renderer_ = renderer;
    texture_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_XRGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, kScreenW, kScreenH));
    return texture_ != nullptr;
}

void Presenter::Show(const uint16_t* pixels) {
    if (!texture_) return;
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_.get(), nullptr, &locked, &pitch) == 0) {
        WidenFrame(static_cast<uint8_t*>(locked), pitch, pixels);
        SDL_UnlockTexture(texture_.get());
    } else {
        staging_.resize(static_cast<size_t>(kScreenW) * kScreenH);
        WidenFrame(reinterpret_cast<uint8_t*>(staging_.data()), kScreenW * 4, pixels);
        SDL_UpdateTexture(texture_.get(), nullptr, staging_.data(), kScreenW * 4);
    }
    Repaint();
}

void Presenter::Repaint() {
    if (!texture_) return;
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return;
    SDL_Rect dst;
    int whole = std::min(ow / kScreenW, oh / kScreenH);
    if (whole >= 1) {
        dst.w = kScreenW * whole;
        dst.h = kScreenH * whole;
    } else if (ow * kScreenH <= oh * kScreenW) {
        dst.w = ow;
        dst.h = ow * kScreenH / kScreenW;
    } else {
        dst.h = oh;
        dst.w = oh * kScreenW / kScreenH;
    }
    dst.x = (ow - dst.w) / 2;
    dst.y = (oh - dst.h) / 2;
    if (dst.w != ow || dst.h != oh) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    SDL_RenderCopy(renderer_, texture_.get(), nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

const std::vector<uint16_t>& FrontPixels() {
    VideoState& v = Video();
    if (S().testBackend) {
        const TestState& t = Test();
        if (t.frontInRing && !t.recent.empty()) return t.recent.back().second;
    }
    TakeFrontFromBack(v);
    return v.front;
}

bool VideoInit() {
    VideoState& v = Video();
    v.backPixels.assign(static_cast<size_t>(kScreenW) * kScreenH, 0);
    v.front = v.backPixels;
    v.frontPending = false;
    if (S().testBackend) Test().frontInRing = false;
    if (TTF_Init() != 0) return false;
    IMG_Init(IMG_INIT_JPG);
    if (S().testBackend) return true;

    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return false;
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // a machine without pads still plays
    v.fullscreen = !v.windowed;
    Uint32 flags = SDL_WINDOW_RESIZABLE | (v.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    v.window.reset(SDL_CreateWindow(v.caption.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, kScreenW, kScreenH, flags));
    if (!v.window) return false;
    // No vsync: presents are paced by the kit's own 60 Hz grid.
    v.renderer.reset(SDL_CreateRenderer(v.window.get(), -1, 0));
    if (!v.renderer)
        v.renderer.reset(SDL_CreateRenderer(v.window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!v.renderer || !v.presenter.Open(v.renderer.get())) return false;
    SDL_StopTextInput();
    v.paceOrigin = SDL_GetPerformanceCounter();
    v.lastTick = 0;
    v.presenter.Show(v.front.data());
    return true;
}

void VideoShutdown() {
    bool real = !S().testBackend;
    if (S().video) InputShutdown();
    S().video.reset();
    IMG_Quit();
    if (TTF_WasInit()) TTF_Quit();
    if (real) SDL_Quit();
}

void CloseWindowNow() {
    S().windowClosed = true;
    if (VideoState* v = S().video.get(); v && v->window) SDL_HideWindow(v->window.get());
}

void Pump() {
    if (S().testBackend) {
        CheckRunLimits();
        return;
    }
    VideoState* v = S().video.get();
    if (!S().initialised || !v) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                CloseWindowNow();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    CloseWindowNow();
                } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                           e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    if (!S().windowClosed) v->presenter.Repaint();
                }
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT)) {
                    if (!e.key.repeat && v->window) {
                        v->fullscreen = !v->fullscreen;
                        SDL_SetWindowFullscreen(v->window.get(),
                                                v->fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                    }
                    break;
                }
                HandleInputEvent(e);
                break;
            default:
                HandleInputEvent(e);
                break;
        }
    }
}

namespace {

// Waits for the next tick of the 60 Hz grid after now, pumping; at once when the window closes.
void PaceToNextTick() {
    VideoState& v = Video();
    const double period = static_cast<double>(SDL_GetPerformanceFrequency()) / 60.0;
    uint64_t now = SDL_GetPerformanceCounter();
    auto tick = static_cast<uint64_t>(static_cast<double>(now - v.paceOrigin) / period) + 1;
    if (tick <= v.lastTick) tick = v.lastTick + 1;
    auto deadline = v.paceOrigin + static_cast<uint64_t>(static_cast<double>(tick) * period);
    const double perMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
    for (;;) {
        Pump();
        if (S().windowClosed) return;
        now = SDL_GetPerformanceCounter();
        if (now >= deadline) break;
        double leftMs = static_cast<double>(deadline - now) / perMs;
        if (leftMs > 2.0) {
            SDL_Delay(static_cast<Uint32>(std::min(leftMs - 1.0, 4.0)));
        } else {
            SDL_Delay(0);
        }
    }
    v.lastTick = tick;
}

// The back screen becomes the window's picture.
void ShowFront(bool paced) {
    VideoState& v = Video();
    SettleWipe();
    v.typedAhead = false;
    v.entryTexts.clear();
    v.entryWindow.clear();
    if (S().testBackend) {
        KeepFrame(v.backPixels.data(), v.backPixels.size());
        TestState& t = Test();
        if (paced && !S().windowClosed) {
            uint64_t k = ((t.now + 1) * 60 + 999) / 1000;
            t.now = k * 1000 / 60;
            CheckRunLimits();
        }
        // Nothing shows the window's picture here but the kept frames (the number entry's
        // overlay is drawn and dropped), so with no frame kept it is not copied at all.
        return;
    }
    if (S().windowClosed) return;
    if (paced) PaceToNextTick();
    if (S().windowClosed) return;
    v.presenter.Show(v.backPixels.data());
    v.frontPending = true;
}

}  // namespace

void ShowWindowWithEntry(int x, int y, const std::string& text) {
    if (!S().initialised || S().windowClosed) return;
    VideoState& v = Video();
    std::vector<uint16_t> shown = FrontPixels();
    // Plain gothic digits at the regular weight, whatever font the game chose for its own text:
    // at this size three digits and the caret fit apart in the 50 px from one address field to
    // the next.
    constexpr int kEntryTextSize = 24;
    TextState& t = v.text;
    const auto gameFont = std::tuple(t.face, t.size, t.style);
    t.face = "Noto Sans CJK JP";
    t.size = kEntryTextSize;
    t.style = 0;
    for (const VideoState::EntryText& e : v.entryTexts) {
        DrawText(shown.data(), e.x, e.y, 0, e.text, 255);
    }
    DrawText(shown.data(), x, y, 0, text, 255);
    std::tie(t.face, t.size, t.style) = gameFont;
    if (S().testBackend) {
        v.entryWindow = std::move(shown);
    } else {
        v.presenter.Show(shown.data());
    }
}

void KeepEntryOnWindow(int x, int y, const std::string& text) {
    if (!S().initialised || S().windowClosed) return;
    Video().entryTexts.push_back({x, y, text});
}

}  // namespace kit

int ShowBackScreen() {
    kit::Trace("ShowBackScreen", {});
    if (!kit::S().initialised) return -1;
    kit::ShowFront(true);
    return 0;
}

int CopyBackScreenToWindow() {
    kit::Trace("CopyBackScreenToWindow", {});
    if (!kit::S().initialised) return -1;
    kit::ShowFront(false);
    return 0;
}

namespace kittest {

// The real backend's present path into an offscreen target, for the frame benchmark.
bool PresentThroughRealPath() {
    kit::VideoState* v = kit::S().video.get();
    if (!kit::S().initialised || !v) return false;
    if (!v->benchTarget) {
        v->benchTarget.reset(SDL_CreateRGBSurfaceWithFormat(0, kit::kScreenW, kit::kScreenH, 32,
                                                            SDL_PIXELFORMAT_XRGB8888));
        if (!v->benchTarget) return false;
        v->benchRenderer.reset(SDL_CreateSoftwareRenderer(v->benchTarget.get()));
        if (!v->benchRenderer || !v->benchPresenter.Open(v->benchRenderer.get())) return false;
    }
    kit::SettleWipe();
    v->benchPresenter.Show(v->backPixels.data());
    v->frontPending = true;
    if (kit::S().testBackend) kit::Test().frontInRing = false;
    return true;
}

}  // namespace kittest
