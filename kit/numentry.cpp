// ReadTypedNumber: a modal entry of one number within bounds, drawn over the window's picture.
#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "kit/internal.h"
#include "kit/kit.h"
#include "kit/video.h"

namespace kit {
namespace {

constexpr uint32_t kEntryPassMs = 16;

// The digit a key types, or -1.
int DigitOf(int scancode) {
    switch (scancode) {
        case SDL_SCANCODE_0:
        case SDL_SCANCODE_KP_0:
            return 0;
        default:
            break;
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return scancode - SDL_SCANCODE_1 + 1;
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
        return scancode - SDL_SCANCODE_KP_1 + 1;
    }
    return -1;
}

// "." ends a field as Enter does, so that an address can be typed as it is written.
bool IsConfirm(int scancode) {
    return scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER ||
           scancode == SDL_SCANCODE_RETURN2 || scancode == SDL_SCANCODE_PERIOD ||
           scancode == SDL_SCANCODE_KP_PERIOD;
}

bool IsErase(int scancode) {
    return scancode == SDL_SCANCODE_BACKSPACE || scancode == SDL_SCANCODE_KP_BACKSPACE;
}

int Finish(int result) {
    Trace("ReadTypedNumberResult", {std::to_string(result)});
    if (VideoState* v = S().video.get()) v->typedAhead = true;
    return result;
}

// The confirmed number stays in view, without the caret, while the next fields are typed.
int Confirm(int x, int y, int result) {
    KeepEntryOnWindow(x, y, std::to_string(result));
    ShowWindowWithEntry(x, y, "");
    return Finish(result);
}

}  // namespace
}  // namespace kit

// The digits typed so far never hold a leading zero and never pass the maximum: a digit that
// would is refused. Enter on an empty entry gives the minimum, and a typed value below the
// minimum is raised to it, so the result always lies within the bounds (or is -1 for a cancel).
int ReadTypedNumber(int x, int y, int maxValue, int minValue, int cancelAllowed) {
    kit::Trace("ReadTypedNumber", {std::to_string(x), std::to_string(y), std::to_string(maxValue),
                                   std::to_string(minValue), std::to_string(cancelAllowed)});
    const int low = minValue;
    const int high = std::max(maxValue, minValue);
    kit::State& s = kit::S();
    if (!s.initialised || s.windowClosed) return kit::Finish(low);
    // Keys pressed before the entry opened (the menus' keys) are not part of the number, but
    // keys typed ahead while the previous field was being confirmed are: the fields follow one
    // another with nothing shown between them. The test backend's typed keys are scripted for
    // the entries, so they stay.
    if (!kit::Video().typedAhead) kit::B().DropEarlierKeyPresses();
    std::string digits;
    std::string shown;
    bool drawn = false;
    for (;;) {
        std::string text = digits + "_";
        // The real window may have been repainted without the entry; draw it at every pass.
        if (!drawn || text != shown || kit::B().RepaintsOnItsOwn()) {
            kit::ShowWindowWithEntry(x, y, text);
            shown = text;
            drawn = true;
        }
        int key = kit::TakeKeyPress();
        if (s.windowClosed) return kit::Finish(low);
        if (key < 0) {
            // The window waits a pass for the next key; a script that has typed all its keys
            // confirms what stands, as Enter would.
            key = kit::B().NoKeyTyped(kit::kEntryPassMs);
            if (s.windowClosed) return kit::Finish(low);
            if (key < 0) continue;
        }
        if (int d = kit::DigitOf(key); d >= 0) {
            int64_t value = digits.empty() ? 0 : std::stoll(digits);
            int64_t next = value * 10 + d;
            if (next > high) continue;
            digits = std::to_string(next);
        } else if (kit::IsErase(key)) {
            if (!digits.empty()) digits.pop_back();
        } else if (kit::IsConfirm(key)) {
            if (digits.empty()) return kit::Confirm(x, y, low);
            int64_t value = std::stoll(digits);
            return kit::Confirm(x, y, static_cast<int>(std::max<int64_t>(value, low)));
        } else if (key == SDL_SCANCODE_ESCAPE && cancelAllowed) {
            return kit::Finish(-1);
        }
    }
}
