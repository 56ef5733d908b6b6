// The SDL backend's window, clock and waits, and the presenter that shows frames on a renderer.
#include "kit/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <ctime>

#include "kit/internal.h"
#include "kit/kit.h"
#include "kit/video.h"

namespace kit {

std::unique_ptr<Backend> MakeSdlBackend() {
    return std::make_unique<SdlBackend>();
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

// Repeats each channel's top bits in its new low bits, so 0 stays 0 and full scale reaches 255. A
// red of 16 becomes 128 | 4 = 132, and 0xF800 comes out as 0xFFFF0000.
inline uint32_t Widen565(uint32_t p) {
    uint32_t r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    return 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) |
           ((b << 3) | (b >> 2));
}

// Widens the whole frame into rows `pitch` bytes apart.
void WidenFrame(uint8_t* dst, int pitch, const uint16_t* src) {
    // Rows that touch can be widened as one long run. With padding after each row, every row needs
    // its own call, or the picture would shear.
    const bool packed = pitch == kScreenW * 4;
    const int rows = packed ? 1 : kScreenH;
    const int n = packed ? kScreenW * kScreenH : kScreenW;
    for (int y = 0; y < rows; ++y) {
        Rgb565ToXrgb8888(reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * pitch),
                         src + static_cast<size_t>(y) * kScreenW, n);
    }
}

}  // namespace

// `n` counts pixels, not bytes, and the two buffers must not overlap, as `__restrict` promises.
KIT_FAST_ROWS void Rgb565ToXrgb8888(uint32_t* __restrict dst, const uint16_t* __restrict src,
                                    int n) {
    for (int i = 0; i < n; ++i) dst[i] = Widen565(src[i]);
}

// The renderer is only borrowed and must outlive its use here. If the texture can't be made, Show
// and Repaint do nothing.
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
    // SDL picks the pitch of locked memory, so it is passed on rather than assumed. When locking
    // fails, the frame goes through the tightly packed `staging_` instead.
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

// Draws the texture's last contents again, so an exposed or resized window needs no new pixels
// from the game.
void Presenter::Repaint() {
    if (!texture_) return;
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(renderer_, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return;
    SDL_Rect dst;
    // Whole multiples keep all pixels the same size: a window 2.5 times the frame each way shows
    // it at 2x. Only a window smaller than the frame gets a fractional scale.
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

bool SdlBackend::OpenWindow(VideoState& v) {
    // Hints come first: the scale quality is read when a texture is created, and the joystick hint
    // has to stand before the controllers start.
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
    // Starts the 60 Hz grid that PaceToNextTick counts from; `lastTick_` is an index on that grid,
    // so both are reset together.
    paceOrigin_ = SDL_GetPerformanceCounter();
    lastTick_ = 0;
    lastMessageTicks_ = 0;
    v.presenter.Show(v.front.data());
    return true;
}

void SdlBackend::Started() {
    startTicks_ = SDL_GetTicks64();
    // The shift leaves the counter's fast-changing low 20 bits untouched by the clock's seconds.
    SeedRandom(SDL_GetPerformanceCounter() ^ (static_cast<uint64_t>(std::time(nullptr)) << 20));
}

void SdlBackend::Shutdown() {
    SDL_Quit();
}

void SdlBackend::WindowModeChanged(VideoState& v) {
    // Without a window there is nothing to switch; OpenWindow reads `windowed` itself later.
    if (!v.window) return;
    v.fullscreen = !v.windowed;
    SDL_SetWindowFullscreen(v.window.get(), v.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void SdlBackend::CaptionChanged(VideoState& v) {
    if (v.window) SDL_SetWindowTitle(v.window.get(), v.caption.c_str());
}

void SdlBackend::WindowClosed() {
    // Hidden, not destroyed, so the renderer and texture stay valid.
    if (VideoState* v = S().video.get(); v && v->window) SDL_HideWindow(v->window.get());
}

void SdlBackend::Pump() {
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
                // Alt+Enter is kept from the game's input. Repeats are ignored, or holding the
                // keys would flip the mode back and forth. `windowed` stays as it was, so the next
                // WindowModeChanged overrides this toggle.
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

// A loop that does nothing but poll would spin a core: give up the processor for a millisecond
// when called again within one.
void SdlBackend::AfterMessages() {
    if (SDL_GetTicks64() - lastMessageTicks_ < 1) SDL_Delay(1);
    lastMessageTicks_ = SDL_GetTicks64();
}

uint64_t SdlBackend::Now() {
    if (!S().initialised) return 0;
    return SDL_GetTicks64() - startTicks_;
}

// Sleeps at most 4 ms at a time so that events are still handled. A wait of 0 pumps once, and
// closing the window ends the wait early.
void SdlBackend::Wait(uint32_t ms) {
    uint64_t deadline = SDL_GetTicks64() + ms;
    for (;;) {
        Pump();
        if (S().windowClosed) return;
        uint64_t now = SDL_GetTicks64();
        if (now >= deadline) return;
        SDL_Delay(static_cast<Uint32>(std::min<uint64_t>(deadline - now, 4)));
    }
}

bool SdlBackend::WaitUntil(uint32_t timeoutMs, const std::function<bool()>& done) {
    uint64_t deadline = SDL_GetTicks64() + timeoutMs;
    for (;;) {
        Pump();
        // Tested after pumping, so it sees input that has just arrived, and before the deadline,
        // so a condition met at the last moment still counts.
        if (done()) return true;
        if (S().windowClosed || SDL_GetTicks64() >= deadline) return false;
        SDL_Delay(1);
    }
}

// Waits for the next tick of the 60 Hz grid after now, pumping; at once when the window closes.
void SdlBackend::PaceToNextTick() {
    const double period = static_cast<double>(SDL_GetPerformanceFrequency()) / 60.0;
    uint64_t now = SDL_GetPerformanceCounter();
    // At 25 ms after the origin, 25 / 16.67 gives 1, so the target is tick 2 at about 33.3 ms.
    // Ticks missed in a stall are skipped, not made up.
    auto tick = static_cast<uint64_t>(static_cast<double>(now - paceOrigin_) / period) + 1;
    // The deadline is rounded down, so a call right after it can compute the same tick again; this
    // keeps two frames off one tick.
    if (tick <= lastTick_) tick = lastTick_ + 1;
    auto deadline = paceOrigin_ + static_cast<uint64_t>(static_cast<double>(tick) * period);
    const double perMs = static_cast<double>(SDL_GetPerformanceFrequency()) / 1000.0;
    for (;;) {
        Pump();
        if (S().windowClosed) return;
        now = SDL_GetPerformanceCounter();
        if (now >= deadline) break;
        double leftMs = static_cast<double>(deadline - now) / perMs;
        // A sleep may overrun, so it aims 1 ms short; the last 2 ms only yield.
        if (leftMs > 2.0) {
            SDL_Delay(static_cast<Uint32>(std::min(leftMs - 1.0, 4.0)));
        } else {
            SDL_Delay(0);
        }
    }
    lastTick_ = tick;
}

bool SdlBackend::Present(const std::vector<uint16_t>& back, bool paced) {
    if (S().windowClosed) return false;
    if (paced) PaceToNextTick();
    // Pacing pumps events, so the window may have closed since the first check.
    if (S().windowClosed) return false;
    Video().presenter.Show(back.data());
    return true;
}

// Shown at once, without moving `lastTick_`, so the pacing of presented frames is unaffected.
void SdlBackend::ShowOverlay(std::vector<uint16_t>& pixels) {
    Video().presenter.Show(pixels.data());
}

}  // namespace kit
