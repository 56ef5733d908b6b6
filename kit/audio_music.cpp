// The music slot: streamed MP3 and MIDI through FluidSynth. The music volume is one global of the
// mixer, so every start puts it back to full, and the game's volume call is kept off MIDI.
#include <algorithm>
#include <cstring>
#include <exception>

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

// Reads a file forwards through a small buffer.
class ForwardReader {
  public:
    ForwardReader(SDL_RWops* rw, Sint64 at, Sint64 end) : rw_(rw), at_(at), end_(end) {}
    bool Byte(unsigned char& b) {
        if (next_ == got_) {
            if (at_ >= end_) return false;
            const size_t want = static_cast<size_t>(std::min<Sint64>(sizeof buffer_, end_ - at_));
            got_ = ReadAt(rw_, at_, buffer_, want);
            next_ = 0;
            if (got_ == 0) return false;
            at_ += static_cast<Sint64>(got_);
        }
        b = buffer_[next_++];
        return true;
    }
    bool Skip(uint64_t n) {
        for (unsigned char b; n > 0; --n) {
            if (!Byte(b)) return false;
        }
        return true;
    }
    bool AtEnd() const { return next_ == got_ && at_ >= end_; }

  private:
    SDL_RWops* rw_;
    Sint64 at_, end_;
    unsigned char buffer_[4096];
    size_t got_ = 0, next_ = 0;
};

// A variable-length quantity of at most four bytes, as MIDI files hold them.
bool ReadVarLen(ForwardReader& r, uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
        unsigned char b;
        if (!r.Byte(b)) return false;
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80)) return true;
    }
    return false;
}

// What a whole MIDI track holds: whether it sounds a note and the tick of its end.
struct TrackSummary {
    bool note = false;
    uint64_t endTick = 0;
};

// Reads one track's events to its end-of-track event, which must close the track exactly; the
// meta events whose length the synthesizer checks must have that length. False for anything the
// synthesizer would not read as it stands.
bool ReadTrack(ForwardReader& r, TrackSummary& out) {
    uint64_t tick = 0;
    unsigned char running = 0;
    for (;;) {
        uint32_t delta = 0;
        unsigned char status = 0;
        if (!ReadVarLen(r, delta) || !r.Byte(status)) return false;
        tick += delta;
        if (status == 0xFF) {
            unsigned char type = 0;
            uint32_t length = 0;
            if (!r.Byte(type) || !ReadVarLen(r, length)) return false;
            if (type == 0x2F) {
                out.endTick = tick;
                return length == 0 && r.AtEnd();
            }
            if (type == 0x51) {  // tempo: three bytes, microseconds per quarter, never zero
                unsigned char t[3];
                if (length != 3 || !r.Byte(t[0]) || !r.Byte(t[1]) || !r.Byte(t[2])) return false;
                if ((t[0] | t[1] | t[2]) == 0) return false;
                running = 0;
                continue;
            }
            if ((type == 0x54 && length != 5) || (type == 0x58 && length != 4) ||
                (type == 0x59 && length != 2))
                return false;
            if (!r.Skip(length)) return false;
            running = 0;
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            uint32_t length = 0;
            if (!ReadVarLen(r, length) || !r.Skip(length)) return false;
            running = 0;
            continue;
        }
        unsigned char data[2];
        size_t have = 0;
        if (status < 0x80) {  // running status: the byte is the first data byte
            if (running == 0) return false;
            data[have++] = status;
            status = running;
        }
        if (status >= 0xF0) return false;  // no system message belongs in a file
        running = status;
        const size_t need = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
        while (have < need) {
            if (!r.Byte(data[have]) || data[have] >= 0x80) return false;
            ++have;
        }
        if (data[0] >= 0x80) return false;
        if ((status & 0xF0) == 0x90 && data[1] > 0) out.note = true;
    }
}

// A MIDI file is music only when the synthesizer can read every track of it, it sounds at least
// one note and it lasts at least one tick: an empty or unreadable song played in a loop would
// keep the synthesizer restarting it for ever inside one audio callback.
bool ProbeMidi(SDL_RWops* rw, const unsigned char* head, size_t got) {
    if (got < 22 || std::memcmp(head, "MThd", 4) != 0) return false;
    uint32_t headerBytes = Big32(head + 4);
    int format = (head[8] << 8) | head[9];
    int tracks = (head[10] << 8) | head[11];
    int division = (head[12] << 8) | head[13];
    // The synthesizer reads a six-byte header and ticks per quarter note, not SMPTE frames.
    if (headerBytes != 6 || format > 2 || tracks < 1 || division == 0 || (division & 0x8000))
        return false;
    const Sint64 size = SDL_RWsize(rw);
    Sint64 at = 8 + static_cast<Sint64>(headerBytes);
    bool note = false;
    uint64_t endTick = 0;
    for (int t = 0; t < tracks; ++t) {
        unsigned char track[8];
        if (ReadAt(rw, at, track, 8) != 8 || std::memcmp(track, "MTrk", 4) != 0) return false;
        const Sint64 end = at + 8 + static_cast<Sint64>(Big32(track + 4));
        if (end > size) return false;  // every track must be there in full
        ForwardReader reader(rw, at + 8, end);
        TrackSummary summary;
        if (!ReadTrack(reader, summary)) return false;
        note = note || summary.note;
        endTick = std::max(endTick, summary.endTick);
        at = end;
    }
    return note && endTick > 0;
}

void StopMusic(AudioState& a) {
    {
        MixerCall call(a.device);
        if (a.device.open) Mix_HaltMusic();
        a.music.reset();
    }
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
    if (!S().audio->device.open) return true;
    MixerCall call(S().audio->device);
    return Mix_PlayingMusic() != 0;
}

}  // namespace kit

// Replaces whatever plays, even when the new file cannot be played (the slot is then silent).
int StartMusicFile(const char* file, int playType) try {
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
        kit::MixerCall call(a.device);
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
} catch (const std::exception&) {
    return -1;  // out of memory: a load that failed
}

// Streamed MP3 music only: MIDI keeps its own level.
int ChangeMusicVolume(int volume) {
    kit::Trace("ChangeMusicVolume", {std::to_string(volume)});
    if (!kit::S().audio) return -1;
    kit::AudioState& a = *kit::S().audio;
    if (a.musicKind == kit::MusicKind::Midi) return 0;
    a.musicVolume = std::clamp(volume, 0, 255);
    if (a.device.open) {
        kit::MixerCall call(a.device);
        Mix_VolumeMusic(kit::MixerVolume(a.musicVolume));
    }
    return 0;
}

int HaltMusic() {
    kit::Trace("HaltMusic", {});
    if (!kit::S().audio) return -1;
    kit::StopMusic(*kit::S().audio);
    return 0;
}
