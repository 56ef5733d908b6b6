// A mixer stuck inside its callback (as a synthesizer caught in a loop would be) holds the audio
// lock for ever; the program still ends when the window is closed, when it is asked to quit and
// when the kit shuts down.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "kit/audio.h"
#include "kit/kit.h"
#include "kit/kit_test.h"

namespace {

std::atomic<bool> hanging{false};

void Hang(int, void*, int, void*) {
    hanging = true;
    for (;;) SDL_Delay(1000);
}

// Starts the kit on the dummy drivers, hangs the mixer in its callback, then runs `end`; exits 1
// should the program survive it.
void HangThen(const std::function<void()>& end) {
    alarm(60);  // a program that never ends is ended here, failing the test
    // The build's own run folder, not a scratch folder: the watchdog ends this program without
    // running its exit handlers, which would remove one, and the program writes nothing.
    if (chdir(std::filesystem::path(PONTARA_ASSET_DIR).parent_path().c_str()) != 0) std::exit(3);
    kittest::Reset();
    kittest::UseRealBackend();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (InitializeLibrary() != 0 || !kit::AudioDeviceOpen()) std::exit(2);
    StartMusicFile("pkfile\\one.mp3", PlayLoop);
    Mix_RegisterEffect(MIX_CHANNEL_POST, Hang, nullptr, nullptr);
    while (!hanging) SDL_Delay(1);
    end();
    std::exit(1);
}

TEST(AudioWatchdog, AStuckMixerNeverKeepsTheProgramFromEnding) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* what;
        std::function<void()> end;
    };
    const Case cases[] = {
        {"the window is closed while a sound call waits for the mixer",
         [] {
             SDL_Event e{};
             e.type = SDL_WINDOWEVENT;
             e.window.event = SDL_WINDOWEVENT_CLOSE;
             SDL_PushEvent(&e);
             HaltMusic();
         }},
        {"the process is asked to quit while a sound call waits",
         [] {
             kill(getpid(), SIGTERM);
             PlayOneShotFile("pkfile\\select.wav", PlayBackground);
         }},
        {"a sound call after the window has closed",
         [] {
             SDL_Event e{};
             e.type = SDL_QUIT;
             SDL_PushEvent(&e);
             ProcessMessage();
             HaltMusic();
         }},
        {"the kit shuts down", [] { ShutdownLibrary(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(HangThen(c.end), ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
