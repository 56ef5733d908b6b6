// The kit's clock and its waits. Every wait pumps the window and ends at once when it closes.
#include "kit/internal.h"
#include "kit/kit.h"

namespace kit {

uint64_t NowMs() {
    return B().Now();
}

void Pump() {
    B().Pump();
}

void Wait(uint32_t ms) {
    if (S().windowClosed) return;
    B().Wait(ms);
}

bool WaitUntil(uint32_t timeoutMs, const std::function<bool()>& done) {
    return B().WaitUntil(timeoutMs, done);
}

}  // namespace kit

int WaitMilliseconds(int ms) {
    kit::Trace("WaitMilliseconds", {std::to_string(ms)});
    if (ms > 0) kit::Wait(static_cast<uint32_t>(ms));
    return 0;
}

int GetMillisecondCount(int flag) {
    kit::Trace("GetMillisecondCount", {std::to_string(flag)});
    return static_cast<int>(static_cast<uint32_t>(kit::B().MillisecondCount()));
}
