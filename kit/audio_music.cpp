// The music slot: streamed MP3 and MIDI through FluidSynth. The music volume is one global of the
// mixer, so every start puts it back to full, and the game's volume call is kept off MIDI.
#include <algorithm>
#include <cstring>

#include "kit/audio.h"
#include "kit/internal.h"
#include "kit/kit.h"

namespace kit {
namespace {

struct RwCloser {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};
using RwOwner = std::unique_ptr<SDL_RWops, RwCloser>;

size_t ReadAt(SDL_RWops* rw, Sint64 offset, unsigned char* out, size_t n) {
    if (SDL_RWseek(rw, offset, RW_SEEK_SET) != offset) return 0;
    return SDL_RWread(rw, out, 1, n);
}

uint32_t Big32(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// The length in bytes of the MPEG audio frame whose header starts at p, or 0 when p holds none.
size_t MpegFrameBytes(const unsigned char* p) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return 0;
    int version = (p[1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
    int layer = (p[1] >> 1) & 3;    // 1: III, 2: II, 3: I
    int bitrateIndex = p[2] >> 4;
    int rateIndex = (p[2] >> 2) & 3;
    int padding = (p[2] >> 1) & 1;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return 0;
    static constexpr int kV1[3][15] = {
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},       // layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},      // layer II
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}};  // layer I
    static constexpr int kV2[3][15] = {
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}};
    static constexpr int kRates[3] = {44100, 48000, 32000};
    const int row = layer == 1 ? 0 : layer == 2 ? 1 : 2;
    const int kbps = version == 3 ? kV1[row][bitrateIndex] : kV2[row][bitrateIndex];
    int rate = kRates[rateIndex];
    if (version == 2) rate /= 2;
    if (version == 0) rate /= 4;
    const int bits = kbps * 1000;
    if (layer == 3) return static_cast<size_t>((12 * bits / rate + padding) * 4);
    if (layer == 1 && version != 3) return static_cast<size_t>(72 * bits / rate + padding);
    return static_cast<size_t>(144 * bits / rate + padding);
}

bool ProbeMp3(SDL_RWops* rw, const unsigned char* head, size_t got) {
    Sint64 start = 0;
    if (got >= 10 && std::memcmp(head, "ID3", 3) == 0) {
        const unsigned char* s = head + 6;
        if ((s[0] | s[1] | s[2] | s[3]) & 0x80) return false;
        start = 10 + ((Sint64{s[0]} << 21) | (Sint64{s[1]} << 14) | (Sint64{s[2]} << 7) | s[3]);
        if (head[5] & 0x10) start += 10;  // footer
    }
    unsigned char buf[4096 + 4];
    size_t n = ReadAt(rw, start, buf, sizeof buf);
    for (size_t i = 0; i + 4 <= n; ++i) {
        size_t first = MpegFrameBytes(buf + i);
        if (first == 0) continue;
        unsigned char next[4];
        if (ReadAt(rw, start + static_cast<Sint64>(i + first), next, 4) != 4 ||
            MpegFrameBytes(next) == 0)
            continue;
        // A Xing or Info tag in the first frame tells the stream's length: a file cut short of it
        // is refused rather than played in part.
        const Sint64 frameAt = start + static_cast<Sint64>(i);
        for (size_t t = i + 4; t + 16 <= n && t < i + 64; ++t) {
            if (std::memcmp(buf + t, "Xing", 4) != 0 && std::memcmp(buf + t, "Info", 4) != 0)
                continue;
            const uint32_t flags = Big32(buf + t + 4);
            if ((flags & 3) == 3 &&
                SDL_RWsize(rw) < frameAt + static_cast<Sint64>(Big32(buf + t + 12)))
                return false;
            break;
        }
        return true;
    }
    return false;
}

bool ProbeMidi(SDL_RWops* rw, const unsigned char* head, size_t got) {
    if (got < 22 || std::memcmp(head, "MThd", 4) != 0) return false;
    uint32_t headerBytes = Big32(head + 4);
    int format = (head[8] << 8) | head[9];
    int tracks = (head[10] << 8) | head[11];
    int division = (head[12] << 8) | head[13];
    if (headerBytes < 6 || format > 2 || tracks < 1 || division == 0) return false;
    // Every track must be there in full.
    const Sint64 size = SDL_RWsize(rw);
    Sint64 at = 8 + static_cast<Sint64>(headerBytes);
    for (int t = 0; t < tracks; ++t) {
        unsigned char track[8];
        if (ReadAt(rw, at, track, 8) != 8 || std::memcmp(track, "MTrk", 4) != 0) return false;
        at += 8 + static_cast<Sint64>(Big32(track + 4));
        if (at > size) return false;
    }
    return true;
}

void StopMusic(AudioState& a) {
    if (a.device.open) Mix_HaltMusic();
    a.music.reset();
    a.musicKind = MusicKind::None;
    a.musicFile.clear();
    a.musicLoop = false;
    a.musicVolume = 255;
}

int MixerVolume(int volume) {
    return (std::clamp(volume, 0, 255) * MIX_MAX_VOLUME + 127) / 255;
}

}  // namespace

MusicKind ProbeMusic(SDL_RWops* rw) {
    if (!rw) return MusicKind::None;
    unsigned char head[32] = {};
    size_t got = ReadAt(rw, 0, head, sizeof head);
    MusicKind kind = MusicKind::None;
    if (ProbeMidi(rw, head, got)) {
        kind = MusicKind::Midi;
    } else if (ProbeMp3(rw, head, got)) {
        kind = MusicKind::Mp3;
    }
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    return kind;
}

MusicKind CurrentMusic() {
    return S().audio ? S().audio->musicKind : MusicKind::None;
}

int EffectiveMusicVolume() {
    if (!S().audio || S().audio->musicKind == MusicKind::None) return 0;
    if (S().audio->musicKind == MusicKind::Midi) return 255;
    return S().audio->musicVolume;
}

bool MusicSounding() {
    if (!S().audio || S().audio->musicKind == MusicKind::None) return false;
    // Without a device a piece's end is not known: it counts as playing until stopped or replaced.
    return !S().audio->device.open || Mix_PlayingMusic();
}

}  // namespace kit

// Replaces whatever plays, even when the new file cannot be played (the slot is then silent).
int StartMusicFile(const char* file, int playType) {
    kit::Trace("StartMusicFile", {file ? file : "", std::to_string(playType)});
    if (!kit::S().audio) return -1;
    kit::AudioState& a = *kit::S().audio;
    kit::StopMusic(a);
    if (!file || kit::S().windowClosed) return -1;

    kit::RwOwner rw(kit::OpenAsset(file));
    kit::MusicKind kind = kit::ProbeMusic(rw.get());
    if (kind == kit::MusicKind::None) return -1;
    if (a.device.open) {
        // The mixer reads an MP3 while it streams, so the reader goes with the music (freesrc).
        Mix_Music* m =
            Mix_LoadMUSType_RW(rw.release(), kind == kit::MusicKind::Midi ? MUS_MID : MUS_MP3, 1);
        if (!m) return -1;
        a.music.reset(m);
        Mix_VolumeMusic(MIX_MAX_VOLUME);
        if (Mix_PlayMusic(m, playType == PlayLoop ? -1 : 0) != 0) {
            a.music.reset();
            return -1;
        }
    }
    a.musicKind = kind;
    a.musicFile = file;
    a.musicLoop = playType == PlayLoop;
    a.musicVolume = 255;
    return 0;
}

// Streamed MP3 music only: MIDI keeps its own level.
int ChangeMusicVolume(int volume) {
    kit::Trace("ChangeMusicVolume", {std::to_string(volume)});
    if (!kit::S().audio) return -1;
    kit::AudioState& a = *kit::S().audio;
    if (a.musicKind == kit::MusicKind::Midi) return 0;
    a.musicVolume = std::clamp(volume, 0, 255);
    if (a.device.open) Mix_VolumeMusic(kit::MixerVolume(a.musicVolume));
    return 0;
}

int HaltMusic() {
    kit::Trace("HaltMusic", {});
    if (!kit::S().audio) return -1;
    kit::StopMusic(*kit::S().audio);
    return 0;
}
