// The SDL backend: a real window presented at 60 Hz, keyboard, pad and mouse, SDL's clock and
// SDL_mixer's device. Its operations live with their areas: the window and presenting in
// sdl_backend.cpp, input in input.cpp, the sound device in audio.cpp.
#pragma once

#include "kit/backend.h"

namespace kit {

class SdlBackend final : public Backend {
  public:
    bool OpenWindow(VideoState& v) override;
    void Started() override;
    void Shutdown() override;
    void WindowModeChanged(VideoState& v) override;
    void CaptionChanged(VideoState& v) override;
    void WindowClosed() override;
    bool OpenSoundDevice(AudioState& a) override;

    void Pump() override;
    void AfterMessages() override;
    uint64_t Now() override;
    uint64_t MillisecondCount() override { return Now(); }
    void Wait(uint32_t ms) override;
    bool WaitUntil(uint32_t timeoutMs, const std::function<bool()>& done) override;

    bool Present(const std::vector<uint16_t>& back, bool paced) override;
    void ShowOverlay(std::vector<uint16_t>& pixels) override;
    const std::vector<uint16_t>* KeptFront() override { return nullptr; }
    bool RepaintsOnItsOwn() const override { return true; }

    int InputMask() override;
    void WaitAnyInput() override;
    int TakeKeyPress() override;
    void DropEarlierKeyPresses() override;
    int NoKeyTyped(uint32_t passMs) override;

    bool DecidedRandom(int&) override { return false; }

    void Trace(const char*, std::initializer_list<std::string>) override {}
    bool Traces() const override { return false; }

  private:
    void PaceToNextTick();

    uint64_t startTicks_ = 0;  // SDL ticks at InitializeLibrary
    uint64_t paceOrigin_ = 0;  // performance counter at init: the 60 Hz grid starts here
    uint64_t lastTick_ = 0;    // the grid tick of the last present
    uint64_t lastMessageTicks_ = 0;
};

}  // namespace kit
