// The deadline march as a Standard MIDI File (format 1): a tempo track, then melody, bass,
// arpeggio and drum tracks for a General MIDI synth.
#include <algorithm>
#include <cmath>
#include <map>

#include "tools/assetgen/synth_dsp.h"

namespace synth {
namespace {

constexpr int kDivision = 480;  // ticks per quarter note

// Writes seven bits a byte, highest group first, with the top bit set on all but the last byte.
// The groups are collected from the low end and then pushed in reverse: 480 becomes 0x83 0x60.
// Five bytes are enough for 32 bits.
void PutVarLen(std::vector<uint8_t>& v, uint32_t x) {
    uint8_t bytes[5];
    int n = 0;
    bytes[n++] = x & 0x7F;
    while (x >>= 7) bytes[n++] = static_cast<uint8_t>((x & 0x7F) | 0x80);
    while (n--) v.push_back(bytes[n]);
}

void PutBig(std::vector<uint8_t>& v, uint32_t x, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

struct Event {
    uint32_t tick;
    int order;  // note-offs before note-ons at the same tick
    std::vector<uint8_t> data;
};

// The length field counts the body alone, without the tag and the length itself.
std::vector<uint8_t> Chunk(const char* tag, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> v(tag, tag + 4);
    PutBig(v, static_cast<uint32_t>(body.size()), 4);
    v.insert(v.end(), body.begin(), body.end());
    return v;
}

std::vector<uint8_t> TrackBody(std::vector<Event> events) {
    // The stable sort keeps events of equal tick and order as they were added, so the track name
    // stays ahead of whatever shares its place.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<uint8_t> body;
    uint32_t last = 0;
    for (const Event& e : events) {
        // The file stores the distance from the previous event, not absolute time, so the events
        // have to be sorted by now or the unsigned difference would wrap.
        PutVarLen(body, e.tick - last);
        last = e.tick;
        body.insert(body.end(), e.data.begin(), e.data.end());
    }
    PutVarLen(body, 0);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});  // end of track
    return body;
}

uint32_t Ticks(double beats) {
    return static_cast<uint32_t>(std::lround(beats * kDivision));
}
uint8_t Velocity(float v) {
    // Full level 1.0 gives 110. The lower bound is 1 because a note-on with velocity 0 counts as a
    // note-off.
    return static_cast<uint8_t>(std::clamp(static_cast<int>(v * 110.0f), 1, 127));
}

std::vector<uint8_t> NoteTrack(const std::vector<Note>& notes, int channel, int program,
                               const char* name) {
    std::vector<Event> events;
    // The name's length goes into a single byte, so names must stay below 128 bytes.
    std::vector<uint8_t> meta = {0xFF, 0x03, static_cast<uint8_t>(std::string(name).size())};
    meta.insert(meta.end(), name, name + std::string(name).size());
    events.push_back({0, 0, meta});
    // Order 1 puts the instrument choice before a note starting at tick 0, which has order 2.
    events.push_back({0, 1, {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(program)}});
    for (const Note& n : notes) {
        uint8_t key = static_cast<uint8_t>(std::clamp(n.midi, 0, 127));
        events.push_back(
            {Ticks(n.beat), 2, {static_cast<uint8_t>(0x90 | channel), key, Velocity(n.velocity)}});
        // With order 1 a note's end precedes a new start at the same tick; otherwise the end would
        // cut off a repeated key at once.
        events.push_back(
            {Ticks(n.beat + n.beats), 1, {static_cast<uint8_t>(0x80 | channel), key, 0}});
    }
    return Chunk("MTrk", TrackBody(std::move(events)));
}

}  // namespace

std::vector<uint8_t> DeadlineMidi() {
    const PiecePlan piece = DeadlineMarch();
    const Score score = Compose(piece);

    // Format 1 with five tracks: tempo, three melodic ones and drums. The count must follow any
    // track added or removed below. The score's pad gets no track.
    std::vector<uint8_t> file = Chunk("MThd", {0, 1, 0, 5, kDivision >> 8, kDivision & 0xFF});
    // Tempo track: time signature 4/4 and the tempo.
    {
        std::vector<Event> events;
        // The tempo is stored as microseconds per quarter note in three bytes: 120 beats a minute
        // gives 500000.
        uint32_t usPerBeat = static_cast<uint32_t>(60000000 / piece.bpm);
        // The denominator is written as a power of two, so 2 stands for quarter notes.
        events.push_back({0, 0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}});
        events.push_back({0,
                          0,
                          {0xFF, 0x51, 0x03, static_cast<uint8_t>(usPerBeat >> 16),
                           static_cast<uint8_t>(usPerBeat >> 8), static_cast<uint8_t>(usPerBeat)}});
        std::vector<uint8_t> t = Chunk("MTrk", TrackBody(std::move(events)));
        file.insert(file.end(), t.begin(), t.end());
    }
    for (const auto& t :
         {NoteTrack(score.lead, 0, 80, "Lead"), NoteTrack(score.bass, 1, 38, "Bass"),
          NoteTrack(score.arpeggio, 2, 81, "Arpeggio")})
        file.insert(file.end(), t.begin(), t.end());

    // General MIDI percussion on channel 10.
    static const std::map<Drum, uint8_t> kDrumKeys = {
        {Drum::Kick, 36}, {Drum::Snare, 38}, {Drum::Hat, 42}};
    std::vector<Event> drums;
    for (const Hit& h : score.drums) {
        // A drum without an entry in the map makes at() throw.
        uint8_t key = kDrumKeys.at(h.drum);
        // The low half of the status byte counts channels from 0, so 9 means channel 10. Each hit
        // is released after 0.2 beats, or 96 ticks.
        drums.push_back({Ticks(h.beat), 2, {0x99, key, Velocity(h.velocity)}});
        drums.push_back({Ticks(h.beat + 0.2), 1, {0x89, key, 0}});
    }
    std::vector<uint8_t> t = Chunk("MTrk", TrackBody(std::move(drums)));
    file.insert(file.end(), t.begin(), t.end());
    return file;
}

}  // namespace synth
