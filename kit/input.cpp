// Input: the held keys and pad 1 as the game's mask, the any-key wait, and key presses for the
// number entry. Keys count by physical position (scancode).
#include <SDL.h>

#include <algorithm>
#include <iterator>

#include "kit/internal.h"
#include "kit/kit.h"
#include "kit/sdl_backend.h"
#include "kit/video.h"

namespace kit {
namespace {

struct KeyBit {
    SDL_Scancode key;
    int bit;
};
// Several keys and pad inputs share one bit with their counterparts in kPadButtons, so the game
// can't tell which device set it. A key missing here still counts for WaitAnyInput and the number
// entry.
constexpr KeyBit kKeys[] = {
    {SDL_SCANCODE_DOWN, InputDown},     {SDL_SCANCODE_LEFT, InputLeft},
    {SDL_SCANCODE_RIGHT, InputRight},   {SDL_SCANCODE_UP, InputUp},
    {SDL_SCANCODE_Z, InputZ},           {SDL_SCANCODE_X, InputX},
    {SDL_SCANCODE_C, InputC},           {SDL_SCANCODE_A, InputA},
    {SDL_SCANCODE_S, InputS},           {SDL_SCANCODE_D, InputD},
    {SDL_SCANCODE_Q, InputQ},           {SDL_SCANCODE_W, InputW},
    {SDL_SCANCODE_ESCAPE, InputEscape}, {SDL_SCANCODE_SPACE, InputSpace},
};

struct PadBit {
    SDL_GameControllerButton button;
    int bit;
};
constexpr PadBit kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, InputDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, InputLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, InputRight},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, InputUp},
    {SDL_CONTROLLER_BUTTON_A, InputZ},  // south
    {SDL_CONTROLLER_BUTTON_B, InputX},  // east
    {SDL_CONTROLLER_BUTTON_X, InputA},  // west
    {SDL_CONTROLLER_BUTTON_Y, InputS},  // north
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, InputC},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, InputD},
    {SDL_CONTROLLER_BUTTON_START, InputEscape},
    {SDL_CONTROLLER_BUTTON_BACK, InputSpace},
};

constexpr int kAxisHalf = 16384;  // a stick or trigger past half way counts as held

// Half way itself is not held: 16384 gives false, 16385 true. Triggers rest at 0 and only grow,
// while sticks count in both directions.
bool AxisHeld(int axis, int16_t value) {
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        return value > kAxisHalf;
    }
    return value > kAxisHalf || value < -kAxisHalf;
}

bool FromOurPad(const VideoState& v, SDL_JoystickID which) {
    return v.pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(v.pad.get())) == which;
}

// The held state must go with the pad. Once it is gone FromOurPad rejects its release events, so a
// button held at unplugging would stay held and WaitAnyInput would never get past its first loop.
void ClearPad(VideoState& v) {
    v.pad.reset();
    v.padButtons = 0;
    std::fill(std::begin(v.padAxes), std::end(v.padAxes), 0);
}

// Wider than the game's mask: mouse buttons, the right stick and unmapped keys count too.
bool AnythingHeld(const VideoState& v) {
    if (v.padButtons || v.mouseButtons) return true;
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        if (AxisHeld(a, v.padAxes[a])) return true;
    }
    return std::any_of(v.keysHeld.begin(), v.keysHeld.end(), [](uint8_t k) { return k != 0; });
}

int KeyMask(const VideoState& v) {
    int mask = 0;
    for (const KeyBit& k : kKeys) {
        if (v.keysHeld[k.key]) mask |= k.bit;
    }
    return mask;
}

}  // namespace

// Bit n of `buttons` is SDL button n. D-pad and left stick are merged, so opposite directions can
// both be set. SDL's Y axis grows downwards, hence negative is up.
int PadMask(uint32_t buttons, const int16_t* axes) {
    int mask = 0;
    for (const PadBit& p : kPadButtons) {
        if (buttons & (1u << p.button)) mask |= p.bit;
    }
    if (axes[SDL_CONTROLLER_AXIS_LEFTX] < -kAxisHalf) mask |= InputLeft;
    if (axes[SDL_CONTROLLER_AXIS_LEFTX] > kAxisHalf) mask |= InputRight;
    if (axes[SDL_CONTROLLER_AXIS_LEFTY] < -kAxisHalf) mask |= InputUp;
    if (axes[SDL_CONTROLLER_AXIS_LEFTY] > kAxisHalf) mask |= InputDown;
    if (axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] > kAxisHalf) mask |= InputQ;
    if (axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] > kAxisHalf) mask |= InputW;
    return mask;
}

void HandleInputEvent(const SDL_Event& e) {
    VideoState& v = Video();
    switch (e.type) {
        case SDL_KEYDOWN:
            if (e.key.keysym.scancode < SDL_NUM_SCANCODES) v.keysHeld[e.key.keysym.scancode] = 1;
            // Auto-repeat is left out, or a key merely held down would pass for a new press.
            if (!e.key.repeat) {
                ++v.pressCount;
                // With 64 presses waiting, further ones are lost to the number entry, but
                // pressCount has already counted them.
                if (v.keyPresses.size() < 64) v.keyPresses.push_back(e.key.keysym.scancode);
            }
            break;
        case SDL_KEYUP:
            if (e.key.keysym.scancode < SDL_NUM_SCANCODES) v.keysHeld[e.key.keysym.scancode] = 0;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button < 32) v.mouseButtons |= 1u << e.button.button;
            ++v.pressCount;
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button < 32) v.mouseButtons &= ~(1u << e.button.button);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index, as SDL_GameControllerOpen wants; in the other
            // controller events it is the instance id that FromOurPad compares. A second pad is
            // ignored while one is open.
            if (!v.pad) v.pad.reset(SDL_GameControllerOpen(e.cdevice.which));
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (FromOurPad(v, e.cdevice.which)) {
                ClearPad(v);
                // Falls back to the first other controller that opens, starting with nothing held.
                for (int i = 0; i < SDL_NumJoysticks() && !v.pad; ++i) {
                    if (SDL_IsGameController(i)) v.pad.reset(SDL_GameControllerOpen(i));
                }
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            if (FromOurPad(v, e.cbutton.which) && e.cbutton.button < 32) {
                v.padButtons |= 1u << e.cbutton.button;
                ++v.pressCount;
            }
            break;
        case SDL_CONTROLLERBUTTONUP:
            if (FromOurPad(v, e.cbutton.which) && e.cbutton.button < 32) {
                v.padButtons &= ~(1u << e.cbutton.button);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (FromOurPad(v, e.caxis.which) && e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) {
                bool was = AxisHeld(e.caxis.axis, v.padAxes[e.caxis.axis]);
                v.padAxes[e.caxis.axis] = e.caxis.value;
                // Only crossing from rest past half way is a press: 10000 to 20000 counts once,
                // 20000 to 25000 adds nothing.
                if (!was && AxisHeld(e.caxis.axis, e.caxis.value)) ++v.pressCount;
            }
            break;
        default:
            break;
    }
}

void InputShutdown() {
    // Does nothing when there is no video state.
    if (S().video) ClearPad(*S().video);
}

int TakeKeyPress() {
    return B().TakeKeyPress();
}

int SdlBackend::TakeKeyPress() {
    VideoState* v = S().video.get();
    if (!v || v->keyPresses.empty()) return -1;
    int key = v->keyPresses.front();
    v->keyPresses.pop_front();
    return key;
}

int SdlBackend::InputMask() {
    Pump();
    // Keys still marked as held are not reported once the window is closed.
    if (S().windowClosed) return 0;
    VideoState& v = Video();
    return KeyMask(v) | PadMask(v.padButtons, v.padAxes);
}

// Two phases: first everything must be released, then a new press must arrive, so input held on
// entry never ends the wait. Closing the window ends either phase.
void SdlBackend::WaitAnyInput() {
    State& s = S();
    VideoState& v = Video();
    for (;;) {
        Pump();
        if (s.windowClosed) return;
        if (!AnythingHeld(v)) break;
        SDL_Delay(2);
    }
    // Returns on the press itself, so the key is still held when the game reads it next.
    uint64_t seen = v.pressCount;
    // Comparing counts instead of held state also catches a press and release that arrive within
    // one Pump.
    for (;;) {
        Pump();
        if (s.windowClosed || v.pressCount != seen) return;
        SDL_Delay(2);
    }
}

void SdlBackend::DropEarlierKeyPresses() {
    // Pumping first moves presses still in SDL's queue into keyPresses, so the loop discards those
    // as well. Held keys stay held.
    Pump();
    while (TakeKeyPress() >= 0) {
    }
}

int SdlBackend::NoKeyTyped(uint32_t passMs) {
    // Waiting also pumps, so a key typed meanwhile is queued for the next TakeKeyPress.
    kit::Wait(passMs);
    return -1;
}

}  // namespace kit

// Keyboard and pad are always combined, whatever inputType is; it is only traced. Before
// initialisation the mask is empty.
int GetPadInputMask(int inputType) {
    kit::Trace("GetPadInputMask", {std::to_string(inputType)});
    if (!kit::S().initialised) return 0;
    return kit::B().InputMask();
}

// Returns 0 after a press and after a window close alike, so the result doesn't tell them apart;
// -1 means the kit is not initialised.
int WaitAnyInput() {
    kit::Trace("WaitAnyInput", {});
    if (!kit::S().initialised) return -1;
    kit::B().WaitAnyInput();
    return 0;
}
