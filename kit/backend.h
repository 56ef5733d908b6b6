// The kit's platform: what the window, the clock, the input devices and the sound device do. The
// back screen, drawing, pictures, text and the bookkeeping of sounds are the kit's own code and
// shared by every backend; only these operations differ. The SDL backend (sdl_backend.h) is the
// one the game ships with; the test backend (kit/test/) is headless, with a virtual clock and
// scripted input. One backend is selected before InitializeLibrary and stays for the whole run.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace kit {

struct VideoState;
struct AudioState;

class Backend {
  public:
    virtual ~Backend() = default;

    // ---- Life cycle ----
    // Opens the window once the back screen, the font engine and the decoders are ready.
    virtual bool OpenWindow(VideoState& v) = 0;
    // The kit has started: the clock starts from here, and random numbers are seeded.
    virtual void Started() = 0;
    // Ends the platform once the video state and its window are gone.
    virtual void Shutdown() = 0;
    // The game changed the window mode or the caption (before or after the window opened).
    virtual void WindowModeChanged(VideoState& v) = 0;
    virtual void CaptionChanged(VideoState& v) = 0;
    // The window has just been closed (by the player or the run's script).
    virtual void WindowClosed() = 0;
    // Opens the sound device if there is one; false only when the kit cannot run at all.
    virtual bool OpenSoundDevice(AudioState& a) = 0;

    // ---- Events, clock and waiting ----
    virtual void Pump() = 0;  // handles window events; may mark the window closed
    // After ProcessMessage's pump: a loop that only polls must not spin a core.
    virtual void AfterMessages() = 0;
    virtual uint64_t Now() = 0;               // kit ms since InitializeLibrary
    virtual uint64_t MillisecondCount() = 0;  // what GetMillisecondCount reads
    virtual void Wait(uint32_t ms) = 0;       // the window is open when called
    virtual bool WaitUntil(uint32_t timeoutMs, const std::function<bool()>& done) = 0;

    // ---- The window's picture ----
    // The back screen becomes the window's picture, paced to the 60 Hz grid when `paced`. True
    // when the window now shows these very pixels (so its own copy may be taken later).
    virtual bool Present(const std::vector<uint16_t>& back, bool paced) = 0;
    // Shows a picture on the window without making it the presented frame (the number entry);
    // the backend may keep the pixels.
    virtual void ShowOverlay(std::vector<uint16_t>& pixels) = 0;
    // The picture the window shows, when the backend keeps it itself; else nullptr.
    virtual const std::vector<uint16_t>* KeptFront() = 0;
    // The window may repaint itself without what the kit drew over it (the number entry).
    virtual bool RepaintsOnItsOwn() const = 0;

    // ---- Input ----
    virtual int InputMask() = 0;      // the kit is running
    virtual void WaitAnyInput() = 0;  // the kit is running
    virtual int TakeKeyPress() = 0;   // a scancode, or -1
    // The number entry opens: presses made before it are not part of the number.
    virtual void DropEarlierKeyPresses() = 0;
    // No key is waiting in the number entry: the key that stands for that, or -1 after a pass of
    // `passMs` to look again.
    virtual int NoKeyTyped(uint32_t passMs) = 0;

    // ---- Random numbers ----
    // A result decided for the next PickRandomNumber, if there is one.
    virtual bool DecidedRandom(int& value) = 0;

    // ---- Trace of kit calls ----
    virtual void Trace(const char* op, std::initializer_list<std::string> args) = 0;
    virtual bool Traces() const = 0;
};

// The SDL backend, the kit's default (sdl_backend.cpp).
std::unique_ptr<Backend> MakeSdlBackend();

}  // namespace kit
