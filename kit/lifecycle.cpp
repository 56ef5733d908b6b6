// Life cycle: the settings made before the kit starts, InitializeLibrary, ShutdownLibrary and
// ProcessMessage.
#include "kit/internal.h"
#include "kit/kit.h"
#include "kit/video.h"

int ChangeWindowMode(int windowed) {
    kit::Trace("ChangeWindowMode", {std::to_string(windowed)});
    kit::VideoState& v = kit::Video();
    v.windowed = windowed != 0;
    kit::B().WindowModeChanged(v);
    return 0;
}

// The back screen is always 640 x 480 in RGB565, presented at 60 Hz: the only mode the game asks.
int SetScreenMode(int width, int height, int colourBits, int refreshHz) {
    kit::Trace("SetScreenMode", {std::to_string(width), std::to_string(height),
                                 std::to_string(colourBits), std::to_string(refreshHz)});
    return width == kit::kScreenW && height == kit::kScreenH ? 0 : -1;
}

int SetWindowCaption(const char* caption) {
    kit::Trace("SetWindowCaption", {caption ? caption : ""});
    kit::VideoState& v = kit::Video();
    v.caption = caption ? caption : "";
    kit::B().CaptionChanged(v);
    return 0;
}

// The kit writes no log file in any case.
int EnableLogOutput(int on) {
    kit::Trace("EnableLogOutput", {std::to_string(on)});
    return 0;
}

int InitializeLibrary() {
    kit::Trace("InitializeLibrary", {});
    kit::State& s = kit::S();
    if (s.initialised) return 0;
    s.windowClosed = false;
    if (!kit::VideoInit()) {
        kit::VideoShutdown();
        return -1;
    }
    s.initialised = true;
    kit::B().Started();
    if (!kit::AudioInit()) {
        s.initialised = false;
        kit::VideoShutdown();
        return -1;
    }
    if (!kit::NetInit()) {
        s.initialised = false;
        kit::AudioShutdown();
        kit::VideoShutdown();
        return -1;
    }
    return 0;
}

// Nothing in the kit pauses when the window loses focus, so this needs no work.
int SetRunWhenInactive(int on) {
    kit::Trace("SetRunWhenInactive", {std::to_string(on)});
    return 0;
}

int ShutdownLibrary() {
    kit::Trace("ShutdownLibrary", {});
    kit::State& s = kit::S();
    if (!s.initialised) return -1;
    kit::NetShutdown();
    kit::AudioShutdown();
    kit::VideoShutdown();
    s.initialised = false;
    return 0;
}

int ProcessMessage() {
    kit::Trace("ProcessMessage", {});
    kit::State& s = kit::S();
    if (!s.initialised) return -1;
    kit::Pump();
    if (!s.windowClosed) kit::B().AfterMessages();
    return s.windowClosed ? -1 : 0;
}
