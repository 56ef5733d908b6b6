// Sounds, the one-shot sound file and music through SDL2_mixer. Without an open device (the test
// backend, or a machine where not even SDL's dummy driver opens) every sound is still decoded to
// learn its length, so that waiting on a sound keeps the game's pace.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace kit {

// Audio opened on a device; closing it is the last thing the audio state does.
struct MixerDevice {
    MixerDevice() = default;
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;
    ~MixerDevice();
    bool subsystem = false;  // SDL's audio subsystem is initialised
    bool open = false;       // Mix_OpenAudioDevice succeeded
    bool decoders = false;   // Mix_Init was called
};

// Decoded sound data, shared by every handle loaded from the same bytes.
struct SoundData {
    SoundData() = default;
    SoundData(const SoundData&) = delete;
    SoundData& operator=(const SoundData&) = delete;
    ~SoundData();
    Mix_Chunk* chunk = nullptr;  // null without a device
    uint32_t lengthMs = 0;
};

constexpr int kSoundBuffers = 3;  // plays of one handle that may sound over each other

struct SoundHandle {
    std::shared_ptr<SoundData> data;
    std::array<int, kSoundBuffers> channels{-1, -1, -1};  // mixer channels, with a device
    std::array<uint64_t, kSoundBuffers> startedAt{};      // kit ms of each buffer's last start
    std::array<bool, kSoundBuffers> started{};            // the buffer was ever started
    std::array<bool, kSoundBuffers> looping{};
};

struct MusicDeleter {
    void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
};

enum class MusicKind { None, Mp3, Midi };

struct AudioState {
    AudioState() = default;
    AudioState(const AudioState&) = delete;
    AudioState& operator=(const AudioState&) = delete;
    ~AudioState();

    MixerDevice device;  // first member: destroyed after every chunk and piece of music
    std::string driver;  // the SDL audio driver in use, empty without a device
    int rate = 0;
    int bufferSamples = 0;
    std::string soundFont;  // empty when none was found: MIDI is then silent

    int channels = 0;  // mixer channels allocated: 0 is the one-shot's, then three per sound
    int nextHandle = 1;
    std::map<int, SoundHandle> sounds;
    std::map<std::pair<uint64_t, size_t>, std::weak_ptr<SoundData>> byContent;

    // The sound file of the last PlayOneShotFile.
    std::shared_ptr<SoundData> oneShot;
    std::string oneShotFile;
    uint64_t oneShotStart = 0;
    bool oneShotLoop = false;

    // The music slot.
    std::unique_ptr<Mix_Music, MusicDeleter> music;
    MusicKind musicKind = MusicKind::None;
    std::string musicFile;
    bool musicLoop = false;
    int musicVolume = 255;  // 0..255, of streamed MP3 music
};

// ---- What the audio is doing, for the kit's tests ----
bool AudioDeviceOpen();
const AudioState* Audio();           // null before InitializeLibrary
uint32_t SoundLengthMs(int handle);  // 0 for a handle that is not a sound
int SoundPlaysSounding(int handle);  // buffers of the handle sounding now (0..3)
bool OneShotSounding();
MusicKind CurrentMusic();    // what the music slot holds
int EffectiveMusicVolume();  // 0..255: what the piece in the slot plays at
bool MusicSounding();

// ---- Probing music files (also used by the tests of crafted files) ----
// What a music file holds by its first bytes: an MP3 needs two whole frames in a row after any
// ID3v2 tag, a MIDI file a header and a whole first track. None for anything else.
MusicKind ProbeMusic(SDL_RWops* rw);

}  // namespace kit
