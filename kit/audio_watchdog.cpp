// The audio watchdog: a mixer stuck inside its callback must never keep the program from ending.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "kit/audio.h"
#include "kit/internal.h"

namespace kit {
namespace {

constexpr uint64_t kLookEveryMs = 50;

// A window close or quit request waiting in SDL's queue, after fetching what the system sent.
// Called only while the game's thread is blocked on the audio lock, so it never pumps alongside.
bool CloseRequested() {
    SDL_PumpEvents();
    if (SDL_HasEvent(SDL_QUIT)) return true;
    SDL_Event events[64];
    const int n = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < n; ++i) {
        if (events[i].window.event == SDL_WINDOWEVENT_CLOSE) return true;
    }
    return false;
}

}  // namespace

AudioWatchdog::AudioWatchdog()
    : lastMix_(SDL_GetTicks64()), thread_([this](std::stop_token stop) { Run(stop); }) {}

AudioWatchdog::~AudioWatchdog() {
    thread_.request_stop();
    wake_.notify_all();
}

void AudioWatchdog::Enter(bool windowClosed) {
    if (depth_++ > 0) return;
    closedAtCall_.store(windowClosed, std::memory_order_relaxed);
    callSince_.store(SDL_GetTicks64() + 1, std::memory_order_release);
}

void AudioWatchdog::Leave() {
    if (--depth_ == 0) callSince_.store(0, std::memory_order_release);
}

void AudioWatchdog::Mixed() {
    lastMix_.store(SDL_GetTicks64(), std::memory_order_release);
}

void AudioWatchdog::Closing() {
    closing_.store(true, std::memory_order_release);
}

void AudioWatchdog::Run(std::stop_token stop) {
    std::unique_lock<std::mutex> guard(lock_);
    while (!stop.stop_requested()) {
        wake_.wait_for(guard, stop, std::chrono::milliseconds(kLookEveryMs), [] { return false; });
        if (stop.stop_requested()) return;
        const uint64_t since = callSince_.load(std::memory_order_acquire);
        const uint64_t now = SDL_GetTicks64();
        const uint64_t mixed = lastMix_.load(std::memory_order_acquire);
        if (since == 0 || now + 1 - since < kStuckMs || now - std::min(now, mixed) < kStuckMs)
            continue;
        // The game's thread waits for a mixer that has stopped: it will not come back. What was to
        // be written has been; the program ends as a closed window would end it.
        if (closing_.load(std::memory_order_acquire) ||
            closedAtCall_.load(std::memory_order_relaxed))
            std::_Exit(0);
        if (callSince_.load(std::memory_order_acquire) == since && CloseRequested()) std::_Exit(0);
    }
}

MixerCall::MixerCall(const MixerDevice& device) : watchdog_(device.watchdog.get()) {
    if (watchdog_) watchdog_->Enter(S().windowClosed);
}

MixerCall::~MixerCall() {
    if (watchdog_) watchdog_->Leave();
}

}  // namespace kit
