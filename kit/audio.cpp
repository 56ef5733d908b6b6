// Opening and closing the audio device. A machine without a sound card is normal: the kit then
// plays through SDL's dummy driver (which keeps real time), and where not even that opens, it runs
// on with no device at all. The test backend never opens a device.
#include "kit/audio.h"

#include <sys/stat.h>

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

bool OpenDevice(AudioState& a) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    a.device.subsystem = true;
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 2, kBufferSamples, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        a.device.subsystem = false;
        return false;
    }
    a.device.open = true;
    return true;
}

}  // namespace

MixerDevice::~MixerDevice() {
    if (open) Mix_CloseAudio();
    if (decoders) Mix_Quit();
    if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SoundData::~SoundData() {
    if (chunk) Mix_FreeChunk(chunk);
}

AudioState::~AudioState() {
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
    S().audio.reset();
}

bool AudioDeviceOpen() {
    return S().audio && S().audio->device.open;
}

const AudioState* Audio() {
    return S().audio.get();
}

}  // namespace kit
