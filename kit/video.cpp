// The back screen and the frame the window shows: set-up, the wipe, and the present operations,
// which hand the frame to the backend (the SDL backend paces it to a 60 Hz grid).
#include "kit/video.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <tuple>

#include "kit/internal.h"
#include "kit/kit.h"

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

const std::vector<uint16_t>& FrontPixels() {
    VideoState& v = Video();
    if (const std::vector<uint16_t>* kept = B().KeptFront()) return *kept;
    TakeFrontFromBack(v);
    return v.front;
}

bool VideoInit() {
    VideoState& v = Video();
    v.backPixels.assign(static_cast<size_t>(kScreenW) * kScreenH, 0);
    v.front = v.backPixels;
    v.frontPending = false;
    if (TTF_Init() != 0) return false;
    IMG_Init(IMG_INIT_JPG);
    return B().OpenWindow(v);
}

void VideoShutdown() {
    if (S().video) InputShutdown();
    S().video.reset();
    IMG_Quit();
    if (TTF_WasInit()) TTF_Quit();
    B().Shutdown();
}

void CloseWindowNow() {
    S().windowClosed = true;
    B().WindowClosed();
}

namespace {

// The back screen becomes the window's picture.
void ShowFront(bool paced) {
    VideoState& v = Video();
    SettleWipe();
    v.typedAhead = false;
    v.entryTexts.clear();
    if (B().Present(v.backPixels, paced)) v.frontPending = true;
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
    B().ShowOverlay(shown);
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
