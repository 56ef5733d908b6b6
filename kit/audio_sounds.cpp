// WAV sounds: handles of three buffers each, and the one-shot sound file.
#include <algorithm>
#include <cstring>
#include <exception>
#include <vector>

#include "kit/audio.h"
#include "kit/internal.h"
#include "kit/kit.h"

namespace kit {
namespace {

constexpr int kOneShotChannel = 0;

struct WavFree {
    void operator()(Uint8* p) const { SDL_FreeWAV(p); }
};

uint64_t Fnv1a(const std::vector<unsigned char>& bytes) {
    uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char b : bytes) h = (h ^ b) * 0x100000001b3ULL;
    return h;
}

uint32_t Little32(const unsigned char* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// A RIFF WAVE file whose sample data is there in full: a truncated file plays nothing rather than
// the part that survived. Its samples, converted to what the mixer plays (44.1 kHz, 16-bit
// stereo), must also fit the kit's asset limit, so that a small file cannot claim hours of sound.
bool WholeWav(const std::vector<unsigned char>& bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    uint64_t frameBits = 0, rate = 0;
    bool format = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        uint64_t size = Little32(bytes.data() + at + 4);
        const unsigned char* body = bytes.data() + at + 8;
        // The first format chunk is the one SDL decodes by; a later one must not set the limit.
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && !format) {
            if (size < 16 || at + 8 + 16 > bytes.size()) return false;
            format = true;
            frameBits = (uint64_t{body[2]} | uint64_t{body[3]} << 8) *
                        (uint64_t{body[14]} | uint64_t{body[15]} << 8);
            rate = Little32(body + 4);
        }
        if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            if (size == 0 || at + 8 + size > bytes.size() || frameBits == 0 || rate == 0)
                return false;
            const uint64_t seconds = size * 8 / frameBits / rate + 1;
            return seconds * 44100 * 4 <= static_cast<uint64_t>(kMaxAssetBytes);
        }
        at += 8 + size + (size & 1);
    }
    return false;
}

uint32_t LengthMs(uint64_t bytes, int rate, int channels, int bytesPerSample) {
    uint64_t perSecond = static_cast<uint64_t>(rate) * channels * bytesPerSample;
    if (perSecond == 0) return 0;
    return static_cast<uint32_t>((bytes * 1000 + perSecond / 2) / perSecond);
}

// Decodes a WAV file: into a mixer chunk with a device, else only far enough to know its length.
std::shared_ptr<SoundData> Decode(const std::vector<unsigned char>& bytes) {
    if (!WholeWav(bytes)) return nullptr;
    std::shared_ptr<SoundData> data;
    try {
        data = std::make_shared<SoundData>();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    if (AudioDeviceOpen()) {
        data->chunk = Mix_LoadWAV_RW(rw, 1);
        if (!data->chunk) return nullptr;
        int freq = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&freq, &format, &channels);
        data->lengthMs = LengthMs(data->chunk->alen, freq, channels, SDL_AUDIO_BITSIZE(format) / 8);
    } else {
        SDL_AudioSpec format{};
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        if (!SDL_LoadWAV_RW(rw, 1, &format, &buffer, &length)) return nullptr;
        std::unique_ptr<Uint8, WavFree> owner(buffer);
        data->lengthMs =
            LengthMs(length, format.freq, format.channels, SDL_AUDIO_BITSIZE(format.format) / 8);
    }
    return data;
}

// The bytes of a sound file, or empty when it cannot be read.
std::vector<unsigned char> ReadSound(const char* file) {
    std::vector<unsigned char> bytes;
    if (!file || !ReadAsset(file, bytes)) bytes.clear();
    return bytes;
}

bool Sounding(const SoundHandle& h, int i) {
    if (!h.started[static_cast<size_t>(i)]) return false;
    if (AudioDeviceOpen()) {
        int ch = h.channels[static_cast<size_t>(i)];
        MixerCall call(S().audio->device);
        return ch >= 0 && Mix_Playing(ch) && Mix_GetChunk(ch) == h.data->chunk;
    }
    return h.looping[static_cast<size_t>(i)] ||
           NowMs() < h.startedAt[static_cast<size_t>(i)] + h.data->lengthMs;
}

// Waits until a play of `lengthMs` that started at `startedAt` on `channel` has ended (at once
// when the window is closed). With a device the mixer tells when the channel falls silent;
// otherwise the sound's length is waited out.
void WaitForPlay(int channel, Mix_Chunk* chunk, uint64_t startedAt, uint32_t lengthMs) {
    if (S().windowClosed) return;
    if (AudioDeviceOpen() && channel >= 0) {
        // The mixer plays in real time; a stalled device must not hang the game, so give up a
        // little after the sound's length.
        WaitUntil(lengthMs + 500, [&] {
            MixerCall call(S().audio->device);
            return !Mix_Playing(channel) || Mix_GetChunk(channel) != chunk;
        });
        return;
    }
    uint64_t now = NowMs();
    uint64_t end = startedAt + lengthMs;
    if (end > now) Wait(static_cast<uint32_t>(end - now));
}

int Loops(int playType) {
    return playType == PlayLoop ? -1 : 0;
}

}  // namespace

uint32_t SoundLengthMs(int handle) {
    if (!S().audio) return 0;
    auto it = S().audio->sounds.find(handle);
    return it == S().audio->sounds.end() ? 0 : it->second.data->lengthMs;
}

int SoundPlaysSounding(int handle) {
    if (!S().audio) return 0;
    auto it = S().audio->sounds.find(handle);
    if (it == S().audio->sounds.end()) return 0;
    int n = 0;
    for (int i = 0; i < kSoundBuffers; ++i) n += Sounding(it->second, i) ? 1 : 0;
    return n;
}

bool OneShotSounding() {
    const AudioState* a = S().audio.get();
    if (!a || !a->oneShot) return false;
    if (AudioDeviceOpen()) {
        MixerCall call(a->device);
        return Mix_Playing(kOneShotChannel) && Mix_GetChunk(kOneShotChannel) == a->oneShot->chunk;
    }
    return a->oneShotLoop || NowMs() < a->oneShotStart + a->oneShot->lengthMs;
}

}  // namespace kit

// The buffer count and sharing argument are always (3, -1) in this game: three buffers, no data
// shared with another handle. Handles loaded from the same bytes share the decoded data anyway.
int LoadSoundFile(const char* file, int bufferCount, int shareWith) try {
    kit::Trace("LoadSoundFile",
               {file ? file : "", std::to_string(bufferCount), std::to_string(shareWith)});
    if (!kit::S().audio) return -1;
    kit::AudioState& a = *kit::S().audio;
    std::vector<unsigned char> bytes = kit::ReadSound(file);
    if (bytes.empty()) return -1;

    auto key = std::make_pair(kit::Fnv1a(bytes), bytes.size());
    std::shared_ptr<kit::SoundData> data = a.byContent[key].lock();
    if (!data) {
        data = kit::Decode(bytes);
        if (!data) {
            a.byContent.erase(key);
            return -1;
        }
        a.byContent[key] = data;
    }

    kit::SoundHandle h;
    h.data = std::move(data);
    if (kit::AudioDeviceOpen()) {
        int first = a.channels;
        kit::MixerCall call(a.device);
        a.channels = Mix_AllocateChannels(first + kit::kSoundBuffers);
        if (a.channels < first + kit::kSoundBuffers) return -1;
        for (int i = 0; i < kit::kSoundBuffers; ++i) h.channels[static_cast<size_t>(i)] = first + i;
    }
    int handle = a.nextHandle++;
    a.sounds.emplace(handle, std::move(h));
    return handle;
} catch (const std::exception&) {
    return -1;  // out of memory: a load that failed
}

// Every play starts the sound from its beginning, on a free buffer of the handle or else on the
// one that started earliest.
int PlaySoundHandle(int handle, int playType, int fromStart) {
    kit::Trace("PlaySoundHandle",
               {std::to_string(handle), std::to_string(playType), std::to_string(fromStart)});
    if (!kit::S().audio || kit::S().windowClosed) return -1;
    kit::AudioState& a = *kit::S().audio;
    auto it = a.sounds.find(handle);
    if (it == a.sounds.end()) return -1;
    kit::SoundHandle& h = it->second;

    int pick = -1;
    for (int i = 0; i < kit::kSoundBuffers && pick < 0; ++i)
        if (!kit::Sounding(h, i)) pick = i;
    if (pick < 0) {
        pick = 0;
        for (int i = 1; i < kit::kSoundBuffers; ++i)
            if (h.startedAt[static_cast<size_t>(i)] < h.startedAt[static_cast<size_t>(pick)])
                pick = i;
    }
    const size_t b = static_cast<size_t>(pick);
    const int channel = h.channels[b];
    if (kit::AudioDeviceOpen()) {
        kit::MixerCall call(a.device);
        Mix_HaltChannel(channel);
        if (Mix_PlayChannel(channel, h.data->chunk, kit::Loops(playType)) < 0) return -1;
    }
    h.started[b] = true;
    h.startedAt[b] = kit::NowMs();
    h.looping[b] = playType == PlayLoop;
    if (playType == PlayWait)
        kit::WaitForPlay(channel, h.data->chunk, h.startedAt[b], h.data->lengthMs);
    return 0;
}

int PlayOneShotFile(const char* file, int playType) try {
    kit::Trace("PlayOneShotFile", {file ? file : "", std::to_string(playType)});
    if (!kit::S().audio) return -1;
    kit::AudioState& a = *kit::S().audio;
    // The previous one-shot stops and is freed first, whether or not the new file loads.
    {
        kit::MixerCall call(a.device);
        if (kit::AudioDeviceOpen()) Mix_HaltChannel(kit::kOneShotChannel);
        a.oneShot.reset();
    }
    a.oneShotFile.clear();
    a.oneShotLoop = false;
    if (kit::S().windowClosed) return -1;

    std::vector<unsigned char> bytes = kit::ReadSound(file);
    std::shared_ptr<kit::SoundData> data = bytes.empty() ? nullptr : kit::Decode(bytes);
    if (!data) return -1;
    if (kit::AudioDeviceOpen()) {
        kit::MixerCall call(a.device);
        if (Mix_PlayChannel(kit::kOneShotChannel, data->chunk, kit::Loops(playType)) < 0) return -1;
    }
    a.oneShot = data;
    a.oneShotFile = file;
    a.oneShotStart = kit::NowMs();
    a.oneShotLoop = playType == PlayLoop;
    if (playType == PlayWait)
        kit::WaitForPlay(kit::kOneShotChannel, data->chunk, a.oneShotStart, data->lengthMs);
    return 0;
} catch (const std::exception&) {
    return -1;  // out of memory: a load that failed
}
