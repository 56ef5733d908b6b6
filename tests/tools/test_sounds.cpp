// The generated sounds and music as files: exact names, formats, lengths, and the MIDI piece's
// structure, read straight from the bytes the generator wrote.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/support.h"

namespace {

// Checks the files in the asset folder by decoding them with small readers written here. The Le
// and Be helpers assemble integers from bytes; the WAV and MIDI parsers use them to fill a struct
// and return false on a layout they cannot follow, while the MP3 check reads just the first frame
// and its tag. The tests walk two tables of names and limits, which a new sound or piece has to
// join, and the last test also holds the total. They share no mutable state and run in any order,
// but the folder must be filled beforehand.
const std::string kDir = PONTARA_ASSET_DIR;

// No bounds check here: the caller must know that at + 3 lies inside b. The unsigned casts stop a
// byte of 0x80 or more from counting as negative. The bytes 44 AC 00 00 give 0x0000AC44, which is
// 44100.
uint32_t Le32(const std::string& b, size_t at) {
    return uint32_t{static_cast<unsigned char>(b[at])} |
           uint32_t{static_cast<unsigned char>(b[at + 1])} << 8 |
           uint32_t{static_cast<unsigned char>(b[at + 2])} << 16 |
           uint32_t{static_cast<unsigned char>(b[at + 3])} << 24;
}
uint16_t Le16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                                 static_cast<unsigned char>(b[at + 1]) << 8);
}
uint32_t Be32(const std::string& b, size_t at) {
    return uint32_t{static_cast<unsigned char>(b[at])} << 24 |
           uint32_t{static_cast<unsigned char>(b[at + 1])} << 16 |
           uint32_t{static_cast<unsigned char>(b[at + 2])} << 8 |
           uint32_t{static_cast<unsigned char>(b[at + 3])};
}
uint16_t Be16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) << 8 |
                                 static_cast<unsigned char>(b[at + 1]));
}

struct Wav {
    int channels = 0, rate = 0, bits = 0, format = 0;
    std::vector<int16_t> samples;
};

// Walks the chunks after the 12-byte header up to the first usable data chunk, so other chunks may
// come before it. Samples are appended to w without clearing it, so pass a fresh one.
bool ParseWav(const std::string& b, Wav& w) {
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return false;
    size_t at = 12;
    bool haveFormat = false;
    while (at + 8 <= b.size()) {
        std::string id = b.substr(at, 4);
        uint32_t size = Le32(b, at + 4);
        if (at + 8 + size > b.size()) return false;
        if (id == "fmt ") {
            w.format = Le16(b, at + 8);
            w.channels = Le16(b, at + 10);
            w.rate = static_cast<int>(Le32(b, at + 12));
            // The 8 bytes of chunk header plus 14: the byte rate and block size in between are
            // passed over.
            w.bits = Le16(b, at + 22);
            haveFormat = true;
        } else if (id == "data" && haveFormat && w.bits == 16) {
            // Testing i + 1 leaves out a lone last byte when the size is odd.
            for (size_t i = 0; i + 1 < size; i += 2)
                w.samples.push_back(static_cast<int16_t>(Le16(b, at + 8 + i)));
            return true;
        }
        // RIFF pads chunks to even lengths: a chunk of size 5 takes 8 + 5 + 1 = 14 bytes. Without
        // the pad byte the next id would be read one byte early.
        at += 8 + size + (size & 1);
    }
    return false;
}

// Each sound's length range follows from how the game uses it.
struct SoundCase {
    const char* file;
    int minMs, maxMs;
};
const SoundCase kSounds[] = {
    {"damage.wav", 150, 300},   {"kako.wav", 80, 200},      {"mekuri.wav", 200, 400},
    {"Kyupirn.wav", 500, 900},  {"select.wav", 150, 400},   {"power15.wav", 1, 700},
    {"sandabado.wav", 1, 700},  {"gamestart.wav", 1, 1500}, {"borare.wav", 800, 2000},
    {"pukkari.wav", 800, 2000},
};

TEST(GeneratedSounds, AreMonoPcmOfTheirLengthAudibleWithoutClicksAndAllDifferent) {
    std::vector<std::vector<int16_t>> all;
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.file);
        Wav w;
        ASSERT_TRUE(ParseWav(support::ReadFileBytes(kDir + "/" + c.file), w));
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.rate, 44100);
        // For example, 8820 samples at 44100 Hz last 200 ms.
        int ms = static_cast<int>(std::lround(w.samples.size() * 1000.0 / w.rate));
        EXPECT_GE(ms, c.minMs);
        EXPECT_LE(ms, c.maxMs);
        int peak = 0;
        // Widening to int first lets -32768 become 32768, which does not fit in 16 bits.
        for (int16_t s : w.samples) peak = std::max(peak, std::abs(int{s}));
        EXPECT_GT(peak, 32767 / 4) << "clearly audible";
        // 328 is about one percent of full scale; a larger jump at either end would be heard as a
        // click.
        EXPECT_LT(std::abs(int{w.samples.front()}), 328) << "starts from silence";
        EXPECT_LT(std::abs(int{w.samples.back()}), 328) << "ends in silence";
        // Index i fits both lists because a sound that cannot be parsed ends the test, so none is
        // skipped in all.
        for (size_t i = 0; i < all.size(); ++i)
            EXPECT_NE(all[i], w.samples) << "same as " << kSounds[i].file;
        all.push_back(w.samples);
    }
}

// The MP3 pieces by what plays them; the pieces that end the story run longer than the rest.
struct PieceCase {
    const char* file;
    bool ending;
};
const PieceCase kPieces[] = {
    {"openinga.mp3", false},      {"opening.mp3", false},   {"selecta.mp3", false},
    {"select.mp3", false},        {"two.mp3", false},       {"oukaa.mp3", false},
    {"oukaka.mp3", false},        {"one.mp3", false},       {"sentou.mp3", false},
    {"uraokuta.mp3", false},      {"urarafuta.mp3", false}, {"urabekku.mp3", false},
    {"ouka0a.mp3", false},        {"urabekku1.mp3", false}, {"borare.mp3", false},
    {"kssbgm.mp3", false},        {"kaiwaa.mp3", false},    {"kaiwaura.mp3", false},
    {"urabekkukaiwa.mp3", false}, {"enda.mp3", true},       {"uraend.mp3", true},
    {"minamoa.mp3", true},
};

// The seconds that an MP3 lasts by the frame count of its Info tag (which also lets a decoder drop
// the encoder's delay and padding, so that a looped piece joins without a gap); -1 without one.
double Mp3Seconds(const std::string& b, int& rate) {
    // The first frame must start at byte 0, so a file that opens with an ID3 tag gives -1.
    if (b.size() < 64 || static_cast<unsigned char>(b[0]) != 0xFF ||
        (static_cast<unsigned char>(b[1]) & 0xE0) != 0xE0)
        return -1;
    // With a second byte of 0xFB, version comes out as 3 and layer as 1, the pair accepted below.
    const int version = (static_cast<unsigned char>(b[1]) >> 3) & 3;
    const int layer = (static_cast<unsigned char>(b[1]) >> 1) & 3;
    if (version != 3 || layer != 1) return -1;  // MPEG-1 layer III
    static constexpr int kRates[] = {44100, 48000, 32000, 0};
    rate = kRates[(static_cast<unsigned char>(b[2]) >> 2) & 3];
    // The tag follows the side information, whose length depends on the channel mode, so it is
    // searched for within the first bytes and not read at a fixed offset.
    size_t tag = b.find("Info", 4);
    if (tag == std::string::npos || tag > 64) tag = b.find("Xing", 4);
    if (tag == std::string::npos || tag > 64 || !(Be32(b, tag + 4) & 1) || rate == 0) return -1;
    // An MPEG-1 layer III frame holds 1152 samples: 1149 frames at 44100 Hz last about 30.01 s.
    return Be32(b, tag + 8) * 1152.0 / rate;
}

TEST(GeneratedMusic, EveryMp3IsAGaplessPieceOfSensibleLengthAndTheEndingsRunLongest) {
    // The starting values lose to the first real length on either side.
    double longestOther = 0, shortestEnding = 1e9;
    std::set<std::string> contents;
    for (const PieceCase& c : kPieces) {
        SCOPED_TRACE(c.file);
        const std::string bytes = support::ReadFileBytes(kDir + "/" + c.file);
        int rate = 0;
        double seconds = Mp3Seconds(bytes, rate);
        EXPECT_EQ(rate, 44100);
        EXPECT_GE(seconds, 8.0);
        EXPECT_LE(seconds, 75.0);
        (c.ending ? shortestEnding : longestOther) =
            c.ending ? std::min(shortestEnding, seconds) : std::max(longestOther, seconds);
        EXPECT_TRUE(contents.insert(bytes).second) << "a copy of another piece";
    }
    EXPECT_GT(shortestEnding, longestOther);
}

// A parsed Standard MIDI File: per track its note-ons (channel, key) and the last tick.
struct MidiTrack {
    std::vector<std::pair<int, int>> notes;
    uint32_t lastTick = 0;
};
struct Midi {
    int format = -1, division = 0;
    // The MIDI default of 120 beats per minute, in force until a tempo event; tempoSeen tells a
    // default from a stated tempo.
    uint32_t usPerBeat = 500000;
    bool tempoSeen = false;
    std::vector<MidiTrack> tracks;
};

bool ParseMidi(const std::string& b, Midi& m) {
    if (b.size() < 14 || b.compare(0, 4, "MThd") != 0 || Be32(b, 4) != 6) return false;
    m.format = Be16(b, 8);
    const int count = Be16(b, 10);
    m.division = Be16(b, 12);
    size_t at = 14;
    for (int t = 0; t < count; ++t) {
        if (at + 8 > b.size() || b.compare(at, 4, "MTrk") != 0) return false;
        const size_t end = at + 8 + Be32(b, at + 4);
        if (end > b.size()) return false;
        size_t p = at + 8;
        MidiTrack track;
        uint32_t tick = 0;
        int status = 0;
        bool ended = false;
        // Gives -1 at the end of the track, so a read never runs into the next one.
        auto byte = [&]() -> int { return p < end ? static_cast<unsigned char>(b[p++]) : -1; };
        while (p < end && !ended) {
            uint32_t delta = 0;
            int c;
            // Delta times come in groups of 7 bits, highest first, with the top bit set on all but
            // the last byte: 83 60 gives 3 * 128 + 96 = 480 ticks.
            do {
                c = byte();
                if (c < 0) return false;
                delta = (delta << 7) | static_cast<uint32_t>(c & 0x7F);
            } while (c & 0x80);
            tick += delta;
            int first = byte();
            if (first < 0) return false;
            if (first == 0xFF) {
                int type = byte(), len = byte();
                if (type < 0 || len < 0 || p + static_cast<size_t>(len) > end) return false;
                // The tempo is three bytes, high byte first: 07 A1 20 is 500000 microseconds per
                // beat. A later event replaces an earlier one.
                if (type == 0x51 && len == 3) {
                    m.usPerBeat = static_cast<uint32_t>(static_cast<unsigned char>(b[p])) << 16 |
                                  static_cast<uint32_t>(static_cast<unsigned char>(b[p + 1])) << 8 |
                                  static_cast<unsigned char>(b[p + 2]);
                    m.tempoSeen = true;
                }
                if (type == 0x2F) ended = true;
                p += static_cast<size_t>(len);
                continue;
            }
            // Running status: a byte without the top bit is already data, and the previous status
            // byte applies again.
            if (first & 0x80) {
                status = first;
                first = byte();
            }
            if (status < 0x80 || first < 0) return false;
            const int kind = status & 0xF0;
            // Program change and channel pressure carry one data byte; reading a second would
            // swallow the next delta time.
            const int second = (kind == 0xC0 || kind == 0xD0) ? 0 : byte();
            if (second < 0) return false;
            // A note-on with velocity 0 means note-off, so it is not counted as a note.
            if (kind == 0x90 && second > 0) track.notes.push_back({status & 0x0F, first});
        }
        if (!ended) return false;
        track.lastTick = tick;
        m.tracks.push_back(track);
        at = end;
    }
    // Bytes left over after the last track make the file invalid.
    return at == b.size();
}

TEST(GeneratedMusic, TheMidiPieceIsAStandardMidiFileWithAMelodyForTheDeadline) {
    Midi m;
    ASSERT_TRUE(ParseMidi(support::ReadFileBytes(kDir + "/gekitei.mid"), m));
    EXPECT_EQ(m.format, 1);
    EXPECT_GT(m.division, 0);
    EXPECT_TRUE(m.tempoSeen);
    ASSERT_GE(m.tracks.size(), 2u);
    // The melody: the first track with notes, all on one channel, with a real tune's range.
    const MidiTrack* melody = nullptr;
    for (const MidiTrack& t : m.tracks)
        if (!t.notes.empty() && !melody) melody = &t;
    ASSERT_NE(melody, nullptr);
    std::set<int> keys, channels;
    for (auto [ch, key] : melody->notes) keys.insert(key), channels.insert(ch);
    EXPECT_EQ(channels.size(), 1u);
    EXPECT_GE(melody->notes.size(), 100u);
    EXPECT_GE(keys.size(), 6u);
    // The deadline lasts 70 s, and the piece plays once through most of it.
    uint32_t last = 0;
    for (const MidiTrack& t : m.tracks) last = std::max(last, t.lastTick);
    // Ticks to beats to seconds under a single tempo: 67200 ticks at 480 per beat are 140 beats,
    // or 70 s at 500000.
    double seconds = last / static_cast<double>(m.division) * m.usPerBeat / 1e6;
    EXPECT_GE(seconds, 40.0);
    EXPECT_LE(seconds, 75.0);
}

TEST(GeneratedMusic, EveryNameIsWrittenExactlyAsTheGameOpensIt) {
    std::set<std::string> present;
    // Listing the folder gives the stored spelling, so wrong case is caught even on a file system
    // that would open the file anyway.
    for (const auto& e : std::filesystem::directory_iterator(kDir))
        present.insert(e.path().filename().string());
    for (const SoundCase& c : kSounds) EXPECT_TRUE(present.count(c.file)) << c.file;
    for (const PieceCase& c : kPieces) EXPECT_TRUE(present.count(c.file)) << c.file;
    EXPECT_TRUE(present.count("gekitei.mid"));
    int audio = 0;
    for (const std::string& name : present) {
        std::string ext = std::filesystem::path(name).extension().string();
        audio += ext == ".wav" || ext == ".mp3" || ext == ".mid";
    }
    EXPECT_EQ(audio, 33) << "10 sounds, 22 MP3 pieces and one MIDI piece, nothing else";
}

}  // namespace
