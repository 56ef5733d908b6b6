// The kit's clock and its waits. Every wait pumps the window and ends at once when it closes.
#include <SDL.h>

#include <algorithm>

#include "kit/internal.h"
#include "kit/kit.h"
#include "kit/testbackend.h"

namespace kit {

uint64_t NowMs() {
    if (S().testBackend) return Test().now;
    if (!S().initialised) return 0;
    return SDL_GetTicks64() - S().startTicks;
}

void Wait(uint32_t ms) {
    if (S().windowClosed) return;
    if (S().testBackend) {
        Test().now += ms;
        CheckRunLimits();
        return;
    }
    uint64_t deadline = SDL_GetTicks64() + ms;
    for (;;) {
        Pump();
        if (S().windowClosed) return;
        uint64_t now = SDL_GetTicks64();
        if (now >= deadline) return;
        SDL_Delay(static_cast<Uint32>(std::min<uint64_t>(deadline - now, 4)));
    }
}

bool WaitUntil(uint32_t timeoutMs, const std::function<bool()>& done) {
    if (S().testBackend) {
        // Real sockets need real time to move: sleep a little for real at every look and let the
        // virtual clock follow by the time slept.
        uint64_t waited = 0;
        for (;;) {
            if (done()) return true;
            if (S().windowClosed || waited >= timeoutMs) return false;
            uint64_t before = SDL_GetTicks64();
            SDL_Delay(1);
            uint64_t slept = std::max<uint64_t>(1, SDL_GetTicks64() - before);
            Test().now += slept;
            waited += slept;
            CheckRunLimits();
        }
    }
    uint64_t deadline = SDL_GetTicks64() + timeoutMs;
    for (;;) {
        Pump();
        if (done()) return true;
        if (S().windowClosed || SDL_GetTicks64() >= deadline) return false;
        SDL_Delay(1);
    }
}

}  // namespace kit

int WaitMilliseconds(int ms) {
    kit::Trace("WaitMilliseconds", {std::to_string(ms)});
    if (ms > 0) kit::Wait(static_cast<uint32_t>(ms));
    return 0;
}

int GetMillisecondCount(int flag) {
    kit::Trace("GetMillisecondCount", {std::to_string(flag)});
    if (kit::S().testBackend) {
        kit::TestState& t = kit::Test();
        t.now += 1;
        kit::CheckRunLimits();
        return static_cast<int>(static_cast<uint32_t>(t.now));
    }
    return static_cast<int>(static_cast<uint32_t>(kit::NowMs()));
}
