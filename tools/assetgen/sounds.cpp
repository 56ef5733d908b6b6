// The game's sounds and music: ten synthesized WAV sounds, 22 MP3 pieces and one MIDI piece.
#include <cmath>
#include <cstdio>
#include <functional>
#include <future>
#include <numbers>
#include <vector>

#include "tools/assetgen/assetgen.h"
#include "tools/assetgen/synth_dsp.h"

namespace {

using synth::Buffer;
using synth::Envelope;
using synth::kRate;
using synth::LowPass;
using synth::Mood;
using synth::Oscillator;
using synth::Rng;
using synth::Samples;
using synth::Wave;

// Converts cycles to radians, so sin(kTwoPi * hz * t) is a sine of `hz` cycles per second with t
// in seconds.
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A tone whose pitch glides from `fromHz` to `toHz` (exponentially) under an envelope.
Buffer Glide(Wave wave, double fromHz, double toHz, double seconds, const Envelope& env,
             double cutoff) {
    // The phase is summed sample by sample because the pitch changes; multiplying the current
    // pitch by t would bend the glide. The ratio toHz / fromHz needs both pitches above zero, and
    // equal pitches give a steady note. Halfway through a 320 to 70 Hz glide the pitch is their
    // geometric mean, about 150 Hz.
    Buffer b(static_cast<size_t>(Samples(seconds)));
    LowPass lp(cutoff);
    double phase = 0.0;
    // The release is taken out of the length, so the envelope reaches zero just as the buffer
    // ends: 0.22 s with a 0.08 s release is held for 0.14 s.
    const double held = seconds - env.release;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        phase += fromHz * std::pow(toHz / fromHz, t / seconds) / kRate;
        b[i] = lp.Run(Oscillator(wave, phase)) * static_cast<float>(env.Level(t, held));
    }
    return b;
}

// Noise through a low-pass under an exponential decay.
Buffer NoiseBurst(uint64_t seed, double seconds, double cutoff, double decayPerSecond) {
    // The fixed seed makes the burst the same on each run. The decay is a rate, not a length: 18
    // per second over 0.22 s leaves exp(-3.96), about 2% of the starting level.
    Buffer b(static_cast<size_t>(Samples(seconds)));
    Rng rng(seed);
    LowPass lp(cutoff);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        b[i] = lp.Run(rng.Bipolar()) * static_cast<float>(std::exp(-t * decayPerSecond));
    }
    return b;
}

// A bell-like note: a sine with a decaying fifth-and-octave shimmer.
Buffer Bell(double hz, double seconds) {
    Buffer b(static_cast<size_t>(Samples(seconds)));
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // The upper partials sit at 3 and 4.2 times the pitch. Their own decays multiply with the
        // common one below, so they fade at 13 and 19 per second against 5 for the fundamental,
        // and the tone turns purer as it rings.
        double s = std::sin(kTwoPi * hz * t) +
                   0.5 * std::exp(-t * 8.0) * std::sin(kTwoPi * hz * 3.0 * t) +
                   0.25 * std::exp(-t * 14.0) * std::sin(kTwoPi * hz * 4.2 * t);
        // The ramp over the first 2 ms softens the onset, and the exponential does the rest.
        b[i] = static_cast<float>(s * std::exp(-t * 5.0) * std::min(1.0, t / 0.002));
    }
    return b;
}

// A sung syllable: a buzzing glottal source through three vowel formants.
struct Vowel {
    // Centre frequencies in Hz, handed by Voice to its three resonators.
    double f1, f2, f3;
};
constexpr Vowel kA{800, 1200, 2500}, kE{500, 1900, 2500}, kI{300, 2300, 3000}, kO{500, 850, 2500},
    kU{350, 1250, 2200};

// A two-pole filter that rings at one frequency. Set changes only the coefficients and leaves the
// last two outputs alone, so a vowel can change in mid-stream without cutting off the ringing.
class Resonator {
  public:
    void Set(double hz, double bandwidth) {
        // The pole radius stays below 1 for any positive bandwidth, which keeps the filter stable;
        // a narrower bandwidth brings it nearer to 1 and lengthens the ringing. At 90 Hz it is
        // about 0.9936, so the input gain 1 - r is about 0.0064 and offsets the stronger
        // resonance.
        double r = std::exp(-std::numbers::pi * bandwidth / kRate);
        b1_ = 2.0 * r * std::cos(kTwoPi * hz / kRate);
        b2_ = -r * r;
        gain_ = 1.0 - r;
    }
    double Run(double x) {
        double y = gain_ * x + b1_ * y1_ + b2_ * y2_;
        // The older output must be shifted before y1_ is overwritten, or both would hold the new
        // value.
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    double b1_ = 0, b2_ = 0, gain_ = 0, y1_ = 0, y2_ = 0;
};

// One sung unit; the pitch moves linearly from pitchFrom to pitchTo over its length.
struct Syllable {
    Vowel vowel;
    double seconds;
    double pitchFrom, pitchTo;  // Hz
    double consonantNoise;      // seconds of breathy noise at the start
};

Buffer Voice(const std::vector<Syllable>& syllables, uint64_t seed) {
    // The noise source, the resonators and the phase live outside the syllable loop, so the buzz
    // runs on across syllable borders and only vowel, pitch and loudness change there.
    Buffer out;
    Rng rng(seed);
    Resonator r1, r2, r3;
    double phase = 0.0;
    for (const Syllable& s : syllables) {
        const size_t n = static_cast<size_t>(Samples(s.seconds));
        r1.Set(s.vowel.f1, 90);
        r2.Set(s.vowel.f2, 110);
        r3.Set(s.vowel.f3, 160);
        for (size_t i = 0; i < n; ++i) {
            double t = static_cast<double>(i) / kRate;
            double u = t / s.seconds;
            double hz = s.pitchFrom + (s.pitchTo - s.pitchFrom) * u;
            // A vibrato of 2% either way at 5 Hz, restarting with each syllable because t does.
            hz *= 1.0 + 0.02 * std::sin(kTwoPi * 5.0 * t);
            phase += hz / kRate;
            double glottal = 2.0 * (phase - std::floor(phase)) - 1.0;
            // During the consonant the breath is loud and the buzz drops to a fifth; afterwards
            // the buzz is full with a trace of breath. Both branches draw one number per sample,
            // so changing consonantNoise does not shift the noise that follows.
            double breath = t < s.consonantNoise ? rng.Bipolar() * 0.8 : rng.Bipolar() * 0.04;
            double src = (t < s.consonantNoise ? 0.2 : 1.0) * glottal + breath;
            double y = r1.Run(src) * 1.0 + r2.Run(src) * 0.6 + r3.Run(src) * 0.3;
            // Each syllable rises over 20 ms and falls over 40 ms. t stays short of s.seconds, so
            // the last term does not go negative.
            double env = std::min({1.0, t / 0.02, (s.seconds - t) / 0.04});
            // The factor 4 makes up for the small resonator gains. The result may pass 1, which is
            // harmless until GenerateSounds normalizes it.
            out.push_back(static_cast<float>(y * env * 4.0));
        }
    }
    return out;
}

// Joins the parts end to end with no crossfade, so parts should end near silence to avoid a click,
// as those from Glide do.
Buffer Concat(std::initializer_list<Buffer> parts) {
    Buffer out;
    for (const Buffer& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// ---- The ten sounds ----

Buffer Damage() {  // a heavy hit with a falling buzz, short enough to pace a frame
    // Tone and noise are equally long, so Mix drops nothing. Their sum can pass 1; levels here
    // matter only relative to each other, since the peak is set later.
    Buffer b = Glide(Wave::Square, 320, 70, 0.22, {0.002, 0.05, 0.6, 0.08}, 1800);
    synth::Mix(b, NoiseBurst(11, 0.22, 3000, 18), 0, 0.8f, false);
    return b;
}

Buffer Kako() {  // two dry woody knocks
    // The second knock starts at 0.055 s and lasts 0.07 s, ending at 0.125 s, just inside the
    // buffer; Mix would cut off a longer one.
    Buffer b(static_cast<size_t>(Samples(0.13)));
    for (auto [at, hz] : {std::pair{0.0, 1250.0}, std::pair{0.055, 950.0}}) {
        Buffer knock(static_cast<size_t>(Samples(0.07)));
        for (size_t i = 0; i < knock.size(); ++i) {
            double t = static_cast<double>(i) / kRate;
            knock[i] = static_cast<float>(std::sin(kTwoPi * hz * t) * std::exp(-t * 70.0));
        }
        synth::Mix(b, knock, Samples(at), 1.0f, false);
        // A 10 ms click on each knock's attack. Adding the pitch to the seed gives the two clicks
        // different noise, 1267 and 967.
        synth::Mix(b, NoiseBurst(17 + static_cast<uint64_t>(hz), 0.01, 5000, 400), Samples(at),
                   0.5f, false);
    }
    return b;
}

Buffer Mekuri() {  // a soft paper rustle: filtered noise in a few swells
    Buffer b(static_cast<size_t>(Samples(0.3)));
    Rng rng(23);
    LowPass lo(2500), hi(600);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        float n = rng.Bipolar();
        // Subtracting the 600 Hz low-pass from the 2500 Hz one leaves roughly the band between
        // them. Both filters must see the same sample, so n is drawn once.
        float band = lo.Run(n) - hi.Run(n);
        // The squared sine is zero at both ends and peaks at 0.15 s; the 18 Hz factor moves
        // between 0.2 and 1.0 within that arc.
        double swell = std::pow(std::sin(std::numbers::pi * t / 0.3), 2.0) *
                       (0.6 + 0.4 * std::sin(kTwoPi * 18.0 * t));
        b[i] = band * static_cast<float>(swell);
    }
    return b;
}

Buffer Kyupirn() {  // a bright rising jingle
    Buffer b(static_cast<size_t>(Samples(0.72)));
    // Each bell starts 0.07 s after the one before and is shortened by as much, so all four end
    // together at 0.72 s; the last starts at 0.21 s and lasts 0.51 s.
    const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
    for (int i = 0; i < 4; ++i)
        synth::Mix(b, Bell(notes[i], 0.72 - 0.07 * i), Samples(0.07 * i), 0.5f, false);
    synth::Mix(b, Glide(Wave::Sine, 1500, 3200, 0.2, {0.01, 0.05, 0.8, 0.08}, 8000), 0, 0.25f,
               false);
    return b;
}

Buffer Select() {  // a two-note blip upwards
    // The notes last 0.09 s and 0.16 s. Less the release, the first is held 0.05 s, just past the
    // 0.043 s of attack and decay, so it still reaches its sustain level.
    Envelope env{0.003, 0.04, 0.6, 0.04};
    return Concat({Glide(Wave::Pulse25, 880, 880, 0.09, env, 5000),
                   Glide(Wave::Pulse25, 1320, 1320, 0.16, env, 5000)});
}

Buffer Power15() {  // a charging sweep with a warble
    Buffer b = Glide(Wave::Saw, 180, 1400, 0.6, {0.01, 0.1, 0.8, 0.15}, 3500);
    Buffer w(b.size());
    for (size_t i = 0; i < w.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // The warble swings the gain between 0.4 and 1.0, 16 times a second.
        w[i] = b[i] * static_cast<float>(0.7 + 0.3 * std::sin(kTwoPi * 16.0 * t));
    }
    return w;
}

Buffer Sandabado() {  // a thunder crack with a zap
    // The rumble sets the length of 0.65 s; the crack lies over its start and the zap runs from
    // 0.02 to 0.37 s, both within it.
    Buffer b = NoiseBurst(31, 0.65, 1200, 6);
    synth::Mix(b, NoiseBurst(37, 0.08, 9000, 40), 0, 0.9f, false);
    synth::Mix(b, Glide(Wave::Saw, 1800, 90, 0.35, {0.001, 0.1, 0.5, 0.1}, 6000), Samples(0.02),
               0.5f, false);
    return b;
}

Buffer GameStart() {  // a short fanfare
    Buffer b(static_cast<size_t>(Samples(1.25)));
    const std::pair<double, double> notes[] = {
        {0.0, 523.25}, {0.12, 659.25}, {0.24, 783.99}, {0.4, 1046.5}};
    for (auto [at, hz] : notes) {
        // The first three notes start 0.12 s apart and last 0.16 s, so they overlap slightly. The
        // last runs from 0.4 s to the end of the buffer at 1.25 s, so changing its start or length
        // means changing the buffer too.
        double len = at < 0.3 ? 0.16 : 0.85;
        synth::Mix(b, Glide(Wave::Square, hz, hz, len, {0.005, 0.08, 0.6, 0.12}, 3000), Samples(at),
                   0.35f, false);
        // The same note an octave lower, for body.
        synth::Mix(b, Glide(Wave::Saw, hz / 2, hz / 2, len, {0.005, 0.08, 0.6, 0.12}, 1500),
                   Samples(at), 0.25f, false);
    }
    return b;
}

Buffer Borare() {  // the story voice "bo-ra-re"
    return Voice(
        {{kO, 0.36, 260, 300, 0.03}, {kA, 0.36, 320, 290, 0.04}, {kE, 0.5, 300, 220, 0.035}}, 41);
}

Buffer Pukkari() {  // "pu-kka-ri", with bubbles
    Buffer v = Voice(
        {{kU, 0.3, 380, 420, 0.03}, {kA, 0.34, 450, 400, 0.05}, {kI, 0.4, 420, 520, 0.03}}, 43);
    // The bubbles start at 0.2, 0.5 and 0.8 s, each higher than the last; the third ends at 0.88
    // s, inside the 1.04 s of voice.
    for (int i = 0; i < 3; ++i)
        synth::Mix(
            v,
            Glide(Wave::Sine, 400 + 150 * i, 1200 + 200 * i, 0.08, {0.002, 0.02, 0.6, 0.03}, 6000),
            Samples(0.2 + 0.3 * i), 0.4f, false);
    return v;
}

// Pairs an output file name with the function that builds its samples; make takes no arguments, so
// each sound carries its own constants and seeds.
struct SoundFile {
    const char* name;
    Buffer (*make)();
};
// The sounds' names as the game opens them, with their generators.
const SoundFile kSounds[] = {
    {"damage.wav", Damage},       {"kako.wav", Kako},           {"mekuri.wav", Mekuri},
    {"Kyupirn.wav", Kyupirn},     {"select.wav", Select},       {"power15.wav", Power15},
    {"sandabado.wav", Sandabado}, {"gamestart.wav", GameStart}, {"borare.wav", Borare},
    {"pukkari.wav", Pukkari},
};

// Every MP3 piece: a key, tempo and tune of its own. The pieces played once end on a held tonic.
const synth::PiecePlan kPieces[] = {
    {"openinga.mp3", Mood::Title, 60, false, 124, 12, true, 101},
    {"opening.mp3", Mood::Title, 69, true, 118, 12, true, 102},
    {"selecta.mp3", Mood::Menu, 67, false, 128, 12, true, 103},
    {"select.mp3", Mood::Menu, 64, true, 122, 12, true, 104},
    {"two.mp3", Mood::Battle, 62, true, 152, 16, true, 105},
    {"oukaa.mp3", Mood::Battle, 65, false, 146, 16, true, 106},
    {"oukaka.mp3", Mood::Battle, 71, true, 158, 16, true, 107},
    {"one.mp3", Mood::Battle, 64, false, 164, 16, true, 108},
    {"sentou.mp3", Mood::Battle, 60, true, 150, 16, true, 109},
    {"uraokuta.mp3", Mood::Battle, 66, true, 154, 16, true, 110},
    {"urarafuta.mp3", Mood::Battle, 70, false, 148, 16, true, 111},
    {"urabekku.mp3", Mood::Battle, 67, true, 160, 16, true, 112},
    {"ouka0a.mp3", Mood::Battle, 69, false, 144, 16, true, 113},
    {"urabekku1.mp3", Mood::Battle, 61, true, 156, 16, true, 114},
    {"borare.mp3", Mood::Battle, 63, false, 140, 12, true, 115},
    {"kssbgm.mp3", Mood::Battle, 62, false, 166, 16, false, 116},
    {"kaiwaa.mp3", Mood::Dialogue, 68, false, 84, 8, true, 117},
    {"kaiwaura.mp3", Mood::Dialogue, 65, true, 76, 8, true, 118},
    {"urabekkukaiwa.mp3", Mood::Dialogue, 70, true, 80, 8, true, 119},
    {"enda.mp3", Mood::Ending, 61, false, 72, 16, false, 120},
    {"uraend.mp3", Mood::Ending, 63, true, 70, 12, true, 121},
    {"minamoa.mp3", Mood::Ending, 71, false, 78, 12, true, 122},
};

// Shared by all the MP3 pieces.
constexpr int kMp3Kbps = 80;

}  // namespace

// Starts one asynchronous job per sound and per MP3 piece, writes the MIDI file on the calling
// thread, then collects the results. One failed file does not stop the others; the result is true
// only if each file was written.
bool GenerateSounds(const std::filesystem::path& dir) {
    std::vector<std::pair<std::string, std::future<bool>>> jobs;
    for (const SoundFile& s : kSounds) {
        // The table entry is copied but dir is captured by reference; that holds because each job
        // is waited for before this function returns.
        jobs.emplace_back(s.name, std::async(std::launch::async, [&dir, s] {
                              Buffer b = s.make();
                              // Normalizing brings sums above 1 back into range before WriteWav
                              // would clip them. The fades come after it and only lower samples,
                              // so the peak of 0.8 is not exceeded.
                              synth::Normalize(b, 0.8f);
                              synth::FadeEnds(b, 0.001, 0.005);
                              return synth::WriteWav(dir / s.name, b);
                          }));
    }
    for (const synth::PiecePlan& p : kPieces) {
        jobs.emplace_back(p.file, std::async(std::launch::async, [&dir, p] {
                              return synth::WriteMp3(dir / p.file, synth::RenderPiece(p), kMp3Kbps);
                          }));
    }
    bool ok = synth::WriteBytes(dir / synth::DeadlineMarch().file, synth::DeadlineMidi());
    if (!ok) std::fprintf(stderr, "assetgen: cannot write %s\n", synth::DeadlineMarch().file);
    for (auto& [name, job] : jobs) {
        // get() waits for the job, so failures are reported from this thread in table order, not
        // in order of finishing.
        if (!job.get()) {
            std::fprintf(stderr, "assetgen: cannot write %s\n", name.c_str());
            ok = false;
        }
    }
    return ok;
}
