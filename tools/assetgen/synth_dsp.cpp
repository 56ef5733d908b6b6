/*
 * Supplies the sample-level steps of sound synthesis, from a random number or a phase to a
 * finished WAV file. A caller sizes a buffer with Samples, advances a phase for Oscillator or
 * draws noise from Rng, shapes it with LowPass and Envelope, and layers the results with Mix.
 * Normalize, FadeEnds and WriteWav then finish it, in that order, because WriteWav clips whatever
 * lies beyond ±1. Rng and LowPass carry state between calls, so each stream of sound needs its
 * own; the other functions work from their arguments alone.
 */
#include "tools/assetgen/synth_dsp.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace synth {

uint32_t Rng::Next() {
    // PCG-XSH-RR
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + 1442695040888963407ULL;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    // The rotation is 0 to 31. The mask turns the left shift for a rotation of 0 into 0 instead of
    // 32, which would be undefined for a 32-bit value.
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Rng::Uniform() {
    // 24 bits fit a float exactly, so the result never rounds up to 1; the largest is 16777215 /
    // 16777216.
    return static_cast<float>(Next() >> 8) / static_cast<float>(1u << 24);
}
float Rng::Bipolar() {
    return Uniform() * 2.0f - 1.0f;
}
int Rng::Below(int n) {
    // For n of 1 or less no number is drawn, so the sequence does not advance.
    return n <= 1 ? 0 : static_cast<int>(Next() % static_cast<uint32_t>(n));
}

float NoteHz(double midiNote) {
    // Note 69 is 440 Hz and 12 notes make an octave, so 57 gives 220 Hz; fractions give pitches in
    // between.
    return static_cast<float>(440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0));
}

int Samples(double seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}

float Oscillator(Wave wave, double phase) {
    // Keeps only the fraction, so phase may grow without limit or be negative: -0.25 becomes 0.75.
    double p = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return static_cast<float>(std::sin(2.0 * std::numbers::pi * p));
        case Wave::Triangle:
            return static_cast<float>(p < 0.5 ? 4.0 * p - 1.0 : 3.0 - 4.0 * p);
        case Wave::Square:
            return p < 0.5 ? 1.0f : -1.0f;
        case Wave::Saw:
            return static_cast<float>(2.0 * p - 1.0);
        case Wave::Pulse25:
            return p < 0.25 ? 1.0f : -1.0f;
    }
    return 0.0f;
}

// The release fades from whatever level was reached at `held`, even in mid-attack, so a short note
// does not jump. With sustain 0.6 and release 0.08, the level 0.04 s after `held` is 0.3. Zero
// attack, decay or release skips its division.
double Envelope::Level(double t, double held) const {
    auto sustained = [&](double u) {
        if (u < attack) return u / attack;
        u -= attack;
        if (u < decay) return 1.0 - (1.0 - sustain) * (u / decay);
        return sustain;
    };
    if (t < 0) return 0.0;
    if (t < held) return sustained(t);
    double r = t - held;
    if (r >= release) return 0.0;
    return sustained(held) * (1.0 - r / release);
}

void LowPass::SetCutoff(double hz) {
    // The share of the gap to the input closed per sample: about 0.23 at 1800 Hz. A higher cutoff
    // brings it nearer to 1.
    double x = std::exp(-2.0 * std::numbers::pi * hz / kRate);
    a_ = static_cast<float>(1.0 - x);
}

float LowPass::Run(float x) {
    y_ += a_ * (x - y_);
    return y_;
}

void Mix(Buffer& out, const Buffer& in, int64_t offset, float gain, bool wrap) {
    const int64_t n = static_cast<int64_t>(out.size());
    // Also guards the modulo below against a zero length.
    if (n == 0) return;
    for (size_t i = 0; i < in.size(); ++i) {
        int64_t j = offset + static_cast<int64_t>(i);
        if (wrap) {
            j %= n;
            // The remainder keeps the sign of j, so in a buffer of 100 an offset of -30 must be
            // moved up to 70.
            if (j < 0) j += n;
        } else if (j < 0 || j >= n) {
            continue;
        }
        out[static_cast<size_t>(j)] += gain * in[i];
    }
}

void Normalize(Buffer& b, float peak) {
    float loudest = 0.0f;
    for (float s : b) loudest = std::max(loudest, std::fabs(s));
    // Silence is left as it is; scaling it would divide by zero.
    if (loudest <= 0.0f) return;
    // A gentle tanh curve keeps rare overlapping peaks from setting the level of the whole piece.
    float scale = 1.0f / loudest;
    // The loudest sample lands exactly on `peak`, while one at half its level comes out at about
    // 0.64 of `peak`, so quiet parts gain on loud ones.
    for (float& s : b) s = std::tanh(1.2f * s * scale) / std::tanh(1.2f) * peak;
}

void FadeEnds(Buffer& b, double inSeconds, double outSeconds) {
    // Clamped to the buffer, so a very short sound gets both fades over the same samples.
    size_t in = std::min(b.size(), static_cast<size_t>(Samples(inSeconds)));
    size_t out = std::min(b.size(), static_cast<size_t>(Samples(outSeconds)));
    for (size_t i = 0; i < in; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(in);
    for (size_t i = 0; i < out; ++i)
        b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

namespace {

// Low byte first, as WAV requires; Put32 builds on this, so 0x12345678 is stored as 78 56 34 12.
void Put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}
void PutTag(std::vector<uint8_t>& v, const char* tag) {
    v.insert(v.end(), tag, tag + 4);
}

}  // namespace

bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed even after a short write; its result counts
    // because buffered data may only fail to reach the disk there.
    return std::fclose(f) == 0 && ok;
}

bool WriteWav(const std::filesystem::path& path, const Buffer& samples) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> v;
    v.reserve(44 + dataBytes);
    PutTag(v, "RIFF");
    // The RIFF size leaves out its own tag and size field: the 44 header bytes less 8.
    Put32(v, 36 + dataBytes);
    PutTag(v, "WAVE");
    PutTag(v, "fmt ");
    Put32(v, 16);
    Put16(v, 1);  // PCM
    Put16(v, 1);  // mono
    Put32(v, kRate);
    Put32(v, kRate * 2);
    Put16(v, 2);
    Put16(v, 16);
    PutTag(v, "data");
    Put32(v, dataBytes);
    for (float s : samples) {
        long q = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        // The casts keep the two's complement bits, so -1 is stored as FFFF.
        Put16(v, static_cast<uint32_t>(static_cast<int16_t>(q)) & 0xFFFF);
    }
    return WriteBytes(path, v);
}

}  // namespace synth
