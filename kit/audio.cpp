// Opening and closing the audio device. A machine without a sound card is normal: the kit then
// plays through SDL's dummy driver (which keeps real time), and where not even that opens, it runs
// on with no device at all. The test backend never opens a device.
#include "kit/audio.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <exception>
#include <optional>

#include "kit/internal.h"
#include "kit/sdl_backend.h"

namespace kit {
namespace {

constexpr int kRate = 44100;
constexpr int kBufferSamples = 512;  // about 11.6 ms: a sound starts within the frame it is played

// General MIDI soundfonts that the set-up installs. TimGM6mb first: MIDI loads reload the
// soundfont, and it loads several times faster than FluidR3 in the middle of a battle.
constexpr const char* kSoundFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
};

std::string FindSoundFont() {
    for (const char* path : kSoundFonts) {
        struct stat st {};
        if (stat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) return path;
    }
    return {};
}

void Mixed(int, void*, int, void* watchdog) {
    static_cast<AudioWatchdog*>(watchdog)->Mixed();
}

// FluidSynth writes its warnings to standard error unless told otherwise; a damaged song could
// make it write thousands a second.
void SilenceSynthesizer() {
    using LogFunction = void (*)(int level, const char* message, void* data);
    using SetLogFunction = LogFunction (*)(int level, LogFunction fun, void* data);
    auto set = reinterpret_cast<SetLogFunction>(dlsym(RTLD_DEFAULT, "fluid_set_log_function"));
    if (!set) return;
    for (int level = 0; level <= 4; ++level) set(level, nullptr, nullptr);  // panic .. debug
}

// Without a sound card, libasound writes a screenful about it to standard error before SDL gives
// up on ALSA and the kit falls back to the dummy driver. While the device opens, its reports go
// nowhere; then its own handler is back. SDL loads the library itself, so it is reached only when
// SDL has loaded it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* format, ...);
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void SetAlsaErrorHandler(AlsaErrorHandler handler) {
#ifdef RTLD_NOLOAD
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!alsa) return;
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(handler);  // nullptr: libasound's own handler
    }
    dlclose(alsa);
#else
    (void)handler;
#endif
}

bool OpenDevice(AudioState& a) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    a.device.subsystem = true;
    SetAlsaErrorHandler(IgnoreAlsaError);
    const bool opened = Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kBufferSamples, nullptr,
                                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) == 0;
    SetAlsaErrorHandler(nullptr);
    if (!opened) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        a.device.subsystem = false;
        return false;
    }
    try {
        a.device.watchdog = std::make_unique<AudioWatchdog>();
    } catch (const std::exception&) {  // no thread to be had: no device rather than no watchdog
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        a.device.subsystem = false;
        return false;
    }
    a.device.open = true;
    // Post effects run at the end of every mix, whatever else listens to the output.
    Mix_RegisterEffect(MIX_CHANNEL_POST, Mixed, nullptr, a.device.watchdog.get());
    return true;
}

}  // namespace

MixerDevice::~MixerDevice() {
    if (open) {
        MixerCall call(*this);
        Mix_CloseAudio();
    }
    if (decoders) Mix_Quit();
    if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SoundData::~SoundData() {
    if (!chunk) return;
    // Also freed while the audio state ends, which then holds its own mark.
    std::optional<MixerCall> call;
    if (S().audio) call.emplace(S().audio->device);
    Mix_FreeChunk(chunk);
}

void MusicDeleter::operator()(Mix_Music* m) const {
    std::optional<MixerCall> call;
    if (S().audio) call.emplace(S().audio->device);
    Mix_FreeMusic(m);
}

AudioState::~AudioState() {
    MixerCall call(device);
    if (device.open) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    music.reset();
    oneShot.reset();
    sounds.clear();
}

bool SdlBackend::OpenSoundDevice(AudioState& a) {
    a.device.decoders = true;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_MID);
    SilenceSynthesizer();
    bool open = OpenDevice(a);
    if (!open) {
        // No sound card: SDL's dummy driver plays in real time, so waits on sounds keep their
        // length.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        open = OpenDevice(a);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    }
    if (!open) return true;  // the game runs on, silent, with sounds still timed by their length

    if (const char* name = SDL_GetCurrentAudioDriver()) a.driver = name;
    int freq = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&freq, &format, &channels);
    a.rate = freq;
    a.bufferSamples = kBufferSamples;
    // Opening the device forgets the soundfont path, so it is set after every open.
    a.soundFont = FindSoundFont();
    if (!a.soundFont.empty()) Mix_SetSoundFonts(a.soundFont.c_str());
    a.channels = Mix_AllocateChannels(1);  // channel 0 plays the one-shot sound file
    Mix_VolumeMusic(MIX_MAX_VOLUME);
    return true;
}

bool AudioInit() {
    S().audio = std::make_unique<AudioState>();
    return B().OpenSoundDevice(*S().audio);
}

void AudioShutdown() {
    if (S().audio && S().audio->device.watchdog) S().audio->device.watchdog->Closing();
    S().audio.reset();
}

bool AudioDeviceOpen() {
    return S().audio && S().audio->device.open;
}

const AudioState* Audio() {
    return S().audio.get();
}

}  // namespace kit
