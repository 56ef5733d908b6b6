// The sound and music generator's building blocks: oscillators, envelopes, a seeded noise source,
// the tune composer and the WAV, MP3 and MIDI writers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace synth {

constexpr int kRate = 44100;
using Buffer = std::vector<float>;  // mono samples in -1..1

// A small deterministic generator, so that every build writes the same files.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL) {}
    uint32_t Next();
    float Uniform();   // 0..1
    float Bipolar();   // -1..1
    int Below(int n);  // 0..n-1

  private:
    uint64_t state_;
};

float NoteHz(double midiNote);
int Samples(double seconds);

// Waveforms of phase 0..1.
enum class Wave { Sine, Triangle, Square, Saw, Pulse25 };
float Oscillator(Wave wave, double phase);

// Attack/decay/sustain/release in seconds; Level(t) for a note held `held` seconds.
struct Envelope {
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;
    double Level(double t, double held) const;
};

// One-pole low-pass filter.
class LowPass {
  public:
    explicit LowPass(double cutoffHz) { SetCutoff(cutoffHz); }
    void SetCutoff(double hz);
    float Run(float x);

  private:
    float a_ = 1.0f, y_ = 0.0f;
};

// Adds `in` into `out` at `offset`; indexes wrap around when `wrap` is set (a seamless loop).
void Mix(Buffer& out, const Buffer& in, int64_t offset, float gain, bool wrap);
// Scales so that the loudest sample reaches `peak`, with a gentle soft clip on the way.
void Normalize(Buffer& b, float peak);
// Short linear fades at both ends (for sounds that are not loops).
void FadeEnds(Buffer& b, double inSeconds, double outSeconds);

// ---- Music ----
enum class Mood { Title, Menu, Battle, Dialogue, Ending };
struct PiecePlan {
    const char* file;  // the name in the asset folder
    Mood mood;
    int root;  // MIDI note of the key's tonic (in the octave of the melody)
    bool minor;
    int bpm;
    int bars;       // 4/4 bars of the tune
    bool loop;      // played looped: the end joins the start without a seam
    uint32_t seed;  // picks the tune, rhythm and chords
};
// A composed piece: notes in beats (quarter notes) from the start.
struct Note {
    double beat;
    double beats;
    int midi;
    float velocity;  // 0..1
};
enum class Drum { Kick, Snare, Hat };
struct Hit {
    double beat;
    Drum drum;
    float velocity;
};
struct Score {
    double beats = 0;  // the length of the tune (a loop joins here)
    std::vector<Note> lead, bass, pad, arpeggio;
    std::vector<Hit> drums;
};
Score Compose(const PiecePlan& piece);
// The whole piece as mono samples at kRate.
Buffer RenderPiece(const PiecePlan& piece);
// The deadline march, which is played as MIDI.
PiecePlan DeadlineMarch();

// ---- Writers ----
bool WriteWav(const std::filesystem::path& path, const Buffer& samples);
// Mono MP3 through libmp3lame, with the Info tag that lets decoders drop the encoder's delay and
// padding, so that a loop joins sample for sample.
bool WriteMp3(const std::filesystem::path& path, const Buffer& samples, int kbps);
// A format 1 Standard MIDI File of the deadline march.
std::vector<uint8_t> DeadlineMidi();
bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

}  // namespace synth
