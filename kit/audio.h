// Sounds, the one-shot sound file and music through SDL2_mixer. Without an open device (the test
// backend, or a machine where not even SDL's dummy driver opens) every sound is still decoded to
// learn its length, so that waiting on a sound keeps the game's pace.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kit {

// Watches the mixer on behalf of the game's thread. A mixer callback that never returns (a
// synthesizer caught in a loop) holds SDL's audio lock for ever, and the game's next call that
// takes the lock never returns either. Once the game's thread has waited in such a call for
// kStuckMs while no mix has finished for as long, the watchdog ends the program at once when the
// window was closed or the kit is shutting down, and otherwise looks at the window's events itself,
// ending the program when the window is closed or the process is asked to quit.
class AudioWatchdog {
  public:
    static constexpr uint64_t kStuckMs = 500;

    AudioWatchdog();
    AudioWatchdog(const AudioWatchdog&) = delete;
    AudioWatchdog& operator=(const AudioWatchdog&) = delete;
    ~AudioWatchdog();

    void Enter(bool windowClosed);  // the game's thread begins a call that takes the audio lock
    void Leave();
    void Mixed();    // a mix has finished (from the audio thread)
    void Closing();  // the kit is shutting down

  private:
    void Run(std::stop_token stop);

    int depth_ = 0;  // calls of the game's thread in progress (they may nest)
    std::atomic<uint64_t> lastMix_{0};
    std::atomic<uint64_t> callSince_{0};  // SDL ticks + 1 when the call began; 0: no call
    std::atomic<bool> closedAtCall_{false};
    std::atomic<bool> closing_{false};
    std::mutex lock_;
    std::condition_variable_any wake_;
    std::jthread thread_;
};

// Audio opened on a device; closing it is the last thing the audio state does.
struct MixerDevice {
    MixerDevice() = default;
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;
    ~MixerDevice();
    bool subsystem = false;                   // SDL's audio subsystem is initialised
    bool open = false;                        // Mix_OpenAudioDevice succeeded
    bool decoders = false;                    // Mix_Init was called
    std::unique_ptr<AudioWatchdog> watchdog;  // while open
};

// Marks, for the watchdog, a call of the game's thread that takes the mixer's lock.
class MixerCall {
  public:
    explicit MixerCall(const MixerDevice& device);
    MixerCall(const MixerCall&) = delete;
    MixerCall& operator=(const MixerCall&) = delete;
    ~MixerCall();

  private:
    AudioWatchdog* watchdog_;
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

// Freeing takes the audio lock; both are marked for the watchdog.
struct MusicDeleter {
    void operator()(Mix_Music* m) const;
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
// What a music file holds by its content: an MP3 needs two whole frames in a row after any ID3v2
// tag; a MIDI file needs every track whole and readable by the synthesizer, at least one note and
// a length of at least one tick. None for anything else.
MusicKind ProbeMusic(SDL_RWops* rw);

}  // namespace kit
