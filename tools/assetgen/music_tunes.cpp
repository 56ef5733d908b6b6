// The music composer and its renderer: a seeded melody over a chord cycle with bass, pad,
// arpeggio and drums, shaped by the piece's mood. Loops are rendered around a circle, so that the
// tails of the last notes sound over the start and the loop has no seam.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "tools/assetgen/synth_dsp.h"

namespace synth {
namespace {

// Semitones above the root for each of the seven degrees; the minor one is the natural minor.
constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};

// Chord cycles as scale degrees, one chord a bar (two bars for the calm moods).
constexpr int kCycles = 6;
// Degrees count from 0, so {0, 4, 5, 3} is the progression I, V, vi, IV. Each row has four chords,
// which the modulo 4 in Compose depends on.
constexpr int kMajorCycles[kCycles][4] = {{0, 4, 5, 3}, {0, 5, 3, 4}, {0, 3, 4, 4},
                                          {5, 3, 0, 4}, {0, 2, 3, 4}, {3, 4, 2, 5}};
constexpr int kMinorCycles[kCycles][4] = {{0, 5, 2, 6}, {0, 3, 4, 0}, {0, 6, 5, 4},
                                          {0, 5, 3, 4}, {5, 6, 0, 4}, {0, 3, 6, 2}};

// Melody rhythms: note lengths in sixteenths that fill one bar.
using Rhythm = std::vector<int>;
// Compose draws an index below the list's size, so adding or removing a rhythm can change the tune
// that an existing seed gives. Each row has to add up to 16, or the bar's notes overrun or leave a
// gap.
const std::vector<Rhythm>& Rhythms(Mood mood) {
    static const std::vector<Rhythm> battle = {{4, 2, 2, 4, 4}, {2, 2, 2, 2, 4, 4}, {3, 3, 2, 4, 4},
                                               {4, 4, 2, 2, 4}, {2, 2, 4, 2, 2, 4}, {6, 2, 4, 4}};
    static const std::vector<Rhythm> bright = {
        {4, 4, 4, 4}, {6, 2, 4, 4}, {4, 2, 2, 8}, {2, 2, 4, 4, 4}, {4, 4, 8}};
    static const std::vector<Rhythm> calm = {{8, 8}, {4, 4, 8}, {12, 4}, {6, 2, 8}, {16}};
    switch (mood) {
        case Mood::Battle:
            return battle;
        case Mood::Title:
        case Mood::Menu:
            return bright;
        case Mood::Dialogue:
        case Mood::Ending:
            return calm;
    }
    return bright;
}

bool Calm(Mood m) {
    return m == Mood::Dialogue || m == Mood::Ending;
}

struct Key {
    int root;
    const std::array<int, 7>* scale;
    // The MIDI note of scale degree d (any integer) counted from the root.
    int Degree(int d) const {
        // The octave is rounded down for negative degrees too, where plain division would round
        // towards zero. Degree -1 gives octave -1 and index 6, so in major on root 60 it is 60 -
        // 12 + 11 = 59, the note just below the root.
        int octave = d >= 0 ? d / 7 : -((-d + 6) / 7);
        int idx = d - octave * 7;
        return root + 12 * octave + (*scale)[static_cast<size_t>(idx)];
    }
};

}  // namespace

// Builds the score in two stages: first one melody phrase is drawn at random, then every bar is
// laid out from it and the chord cycle. All random choices come from one generator seeded by the
// piece, so adding, dropping or reordering a draw changes the tunes that follow from it.
Score Compose(const PiecePlan& piece) {
    Rng rng(piece.seed);
    Key key{piece.root, piece.minor ? &kMinor : &kMajor};
    const int(*cycles)[4] = piece.minor ? kMinorCycles : kMajorCycles;
    const int* cycle = cycles[rng.Below(kCycles)];
    const bool calm = Calm(piece.mood);
    const int barsPerChord = calm ? 2 : 1;
    const int phraseBars = calm ? 4 : 8;  // the melody repeats after this many bars
    const std::vector<Rhythm>& rhythms = Rhythms(piece.mood);

    Score score;
    const int bars = piece.bars + (piece.loop ? 0 : 1);  // a piece played once ends on a held tonic
    // The length leaves out the extra closing bar; RenderPiece makes room for that bar in its
    // tail.
    score.beats = 4.0 * piece.bars;

    // One melody phrase, varied on its repeats.
    struct PhraseNote {
        int sixteenth, length, degree;
        bool rest;
    };
    std::vector<std::vector<PhraseNote>> phrase(static_cast<size_t>(phraseBars));
    int degree = rng.Below(3) * 2;  // start on a tone of the tonic chord
    for (int b = 0; b < phraseBars; ++b) {
        int chord = cycle[(b / barsPerChord) % 4];
        const Rhythm& rhythm =
            rhythms[static_cast<size_t>(rng.Below(static_cast<int>(rhythms.size())))];
        int pos = 0;
        for (size_t i = 0; i < rhythm.size(); ++i) {
            // Strong places are the first and third beat, every eighth sixteenth.
            bool strong = pos % 8 == 0;
            if (strong) {
                // Land on the nearest chord tone.
                int best = degree, bestDist = 99;
                for (int t = -7; t <= 14; ++t) {
                    // Steps above the chord's root, folded into 0 to 6; the second modulo repairs
                    // negative remainders. Only 0, 2 and 4, the triad, pass. With chord 4, degree
                    // 1 gives -3 and then 4, the chord's fifth.
                    int rel = ((t - chord) % 7 + 7) % 7;
                    if (rel != 0 && rel != 2 && rel != 4) continue;
                    // Distance counts double and the random part adds 0 to 2, so a tone one step
                    // further away can at best tie with a nearer one. On a tie the lower tone
                    // stays, as it is tried first. The draw varies the choice between equally near
                    // tones.
                    int dist = std::abs(t - degree) * 2 + rng.Below(3);
                    if (dist < bestDist) bestDist = dist, best = t;
                }
                degree = best;
            } else {
                // Single steps appear twice in the table, so they are drawn more often than leaps.
                // The eight entries must match the bound of the draw.
                static constexpr int kSteps[] = {-2, -1, -1, 1, 1, 2, 3, -3};
                degree += kSteps[rng.Below(8)];
            }
            // Keeps the line singable and stops it from drifting: in major on root 60, degrees -2
            // to 11 run from note 57 to 79.
            degree = std::clamp(degree, -2, 11);
            // The first note of a bar is never a rest, and the short circuit spends no random
            // number on it. Later notes rest about once in seven, or once in nine when calm.
            bool rest = i > 0 && rng.Below(calm ? 9 : 7) == 0;
            // Rests are stored as well; their degree has already moved the line, so the next note
            // continues from there.
            phrase[static_cast<size_t>(b)].push_back({pos, rhythm[i], degree, rest});
            pos += rhythm[i];
        }
    }

    for (int bar = 0; bar < bars; ++bar) {
        const double barBeat = 4.0 * bar;
        // True only for a piece played once, since a loop's bars stop one short of this index.
        const bool finalBar = bar == piece.bars;
        const int chord = finalBar ? 0 : cycle[(bar / barsPerChord) % 4];
        const int pass = bar / phraseBars;
        const int inPhrase = bar % phraseBars;

        // Melody: the phrase, an octave up on odd passes of the lively moods, its last bar varied.
        if (finalBar) {
            score.lead.push_back({barBeat, 3.5, key.Degree(0), 0.9f});
        } else {
            for (const PhraseNote& n : phrase[static_cast<size_t>(inPhrase)]) {
                if (n.rest) continue;
                int d = n.degree;
                // Every second pass closes on the tonic. The last note is recognised by its
                // address, and only the local degree changes, so the stored phrase stays intact
                // for later passes. A rest there has already been skipped.
                if (pass % 2 == 1 && inPhrase == phraseBars - 1 &&
                    &n == &phrase[static_cast<size_t>(inPhrase)].back())
                    d = 0;
                int midi = key.Degree(d) + (!calm && pass % 2 == 1 ? 12 : 0);
                float vel = n.sixteenth % 4 == 0 ? 0.9f : 0.7f;
                // Positions are turned from sixteenths into beats, and each note sounds for 90 %
                // of its length to part it from the next: a length of 4 lasts 0.9 beats.
                score.lead.push_back(
                    {barBeat + n.sixteenth / 4.0, n.length / 4.0 * 0.9, midi, vel});
            }
        }

        // Bass, two octaves below the melody's key.
        int bassRoot = key.Degree(chord) - 24;
        if (finalBar) {
            score.bass.push_back({barBeat, 3.5, bassRoot, 0.9f});
        } else if (piece.mood == Mood::Battle) {
            // Driving eighths that jump between the root and its octave, with the accent on the
            // root.
            for (int e = 0; e < 8; ++e)
                score.bass.push_back(
                    {barBeat + e * 0.5, 0.4, bassRoot + (e % 2 ? 12 : 0), e % 2 ? 0.6f : 0.9f});
        } else if (calm) {
            // One note spans both bars of the chord, 7.8 beats, and leaves a small gap before the
            // next.
            if (bar % barsPerChord == 0)
                score.bass.push_back({barBeat, 4.0 * barsPerChord - 0.2, bassRoot, 0.7f});
        } else {
            // Four scale steps above the chord's root is its fifth; Degree carries it into the
            // next octave where needed.
            int fifth = key.Degree(chord + 4) - 24;
            for (int q = 0; q < 4; ++q)
                score.bass.push_back({barBeat + q, 0.8, q % 2 ? fifth : bassRoot, 0.8f});
        }

        // Pad: the chord held through the bar (through its two bars when calm).
        if (piece.mood != Mood::Battle && bar % barsPerChord == 0) {
            double len = finalBar ? 3.5 : 4.0 * barsPerChord;
            for (int t : {0, 2, 4})
                score.pad.push_back({barBeat, len, key.Degree(chord + t) - 12, 0.5f});
        }

        // Arpeggio: sixteenths in battle, eighths in the calm moods, none on the menus.
        if (!finalBar && piece.mood != Mood::Menu && piece.mood != Mood::Title) {
            double step = piece.mood == Mood::Battle ? 0.25 : 0.5;
            int count = static_cast<int>(4.0 / step);
            static constexpr int kPattern[] = {0, 2, 4, 7, 4, 2};
            // The six-note pattern starts afresh in each bar: battle's 16 notes play it twice and
            // then its first four notes. Entry 7 is the chord's root an octave up.
            for (int i = 0; i < count; ++i) {
                int d = chord + kPattern[i % 6];
                score.arpeggio.push_back(
                    {barBeat + i * step, step * 0.8, key.Degree(d), i % 4 == 0 ? 0.8f : 0.55f});
            }
        }

        // Drums for the lively moods.
        if (!calm && !finalBar) {
            // The lowest seed bit chooses between a kick on every beat and one on beats one and
            // three only.
            bool fourOnFloor = piece.mood == Mood::Battle && (piece.seed & 1);
            for (int q = 0; q < 4; ++q) {
                if (fourOnFloor || q % 2 == 0)
                    score.drums.push_back({barBeat + q, Drum::Kick, 1.0f});
                if (q % 2 == 1)
                    score.drums.push_back(
                        {barBeat + q, Drum::Snare, piece.mood == Mood::Battle ? 0.9f : 0.5f});
            }
            // Two extra snare hits on the last half beat lead into the next phrase.
            if (piece.mood == Mood::Battle && inPhrase == phraseBars - 1) {
                score.drums.push_back({barBeat + 3.5, Drum::Snare, 0.7f});
                score.drums.push_back({barBeat + 3.75, Drum::Snare, 0.8f});
            }
            double hatStep = piece.mood == Mood::Battle ? 0.5 : 1.0;
            // Battle gets eight hats a bar, louder off the beat; the other lively moods get four,
            // all off the beat. Halves are exact in binary, so the comparison with 0.5 holds.
            for (double h = piece.mood == Mood::Battle ? 0.0 : 0.5; h < 4.0; h += hatStep)
                score.drums.push_back(
                    {barBeat + h, Drum::Hat, std::fmod(h, 1.0) == 0.5 ? 0.7f : 0.4f});
        } else if (finalBar && !calm) {
            score.drums.push_back({barBeat, Drum::Kick, 1.0f});
        }
    }
    return score;
}

namespace {

struct Instrument {
    Wave wave;
    Envelope env;
    double cutoff;   // Hz of the low-pass
    double vibrato;  // depth in semitones
    double detune;   // a second oscillator this many semitones off (0: none)
    double bell;     // level of a decaying partial two octaves up (a bell's shimmer)
};

// Renders one note as its own buffer, longer than the held time by the release, so that the
// envelope can die away after the key is let go. The caller mixes these overlapping buffers.
Buffer Tone(const Instrument& ins, double hz, double held, float velocity) {
    const double total = held + ins.env.release;
    Buffer out(static_cast<size_t>(Samples(total)));
    LowPass lp(ins.cutoff);
    double phase = 0.0, phase2 = 0.0, phase3 = 0.0, f = hz;
    const double detuneRatio = std::pow(2.0, ins.detune / 12.0);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        // The vibrato moves slowly: its pitch factor is worked out every 32 samples.
        if (i % 32 == 0) {
            // Vibrato sets in after 0.15 seconds, so short notes stay steady, and swings 5.5 times
            // a second.
            double vib = t > 0.15 && ins.vibrato != 0.0
                             ? ins.vibrato * std::sin(2.0 * std::numbers::pi * 5.5 * t)
                             : 0.0;
            f = vib == 0.0 ? hz : hz * std::exp2(vib / 12.0);
        }
        // Phase is summed step by step instead of computed from t, so the wave stays continuous
        // when the vibrato changes f.
        phase += f / kRate;
        float s = Oscillator(ins.wave, phase);
        if (ins.detune != 0.0) {
            phase2 += f * detuneRatio / kRate;
            s = 0.5f * (s + Oscillator(ins.wave, phase2));
        }
        if (ins.bell > 0.0) {
            phase3 += f * 4.0 / kRate;
            s += static_cast<float>(ins.bell * std::exp(-t * 6.0)) * Oscillator(Wave::Sine, phase3);
        }
        out[i] = lp.Run(s) * static_cast<float>(ins.env.Level(t, held)) * velocity;
    }
    return out;
}

// The generator is passed by reference and moves on with each snare and hat, so repeated hits
// differ in their noise and the sound of a hit depends on those before it.
Buffer DrumSound(Drum drum, Rng& rng, float velocity) {
    switch (drum) {
        case Drum::Kick: {
            Buffer b(static_cast<size_t>(Samples(0.3)));
            double phase = 0.0;
            for (size_t i = 0; i < b.size(); ++i) {
                double t = static_cast<double>(i) / kRate;
                // The pitch falls quickly from 160 Hz towards 50 Hz, which gives the kick its
                // thump.
                phase += (50.0 + 110.0 * std::exp(-t * 30.0)) / kRate;
                b[i] = static_cast<float>(std::exp(-t * 12.0)) * Oscillator(Wave::Sine, phase) *
                       velocity;
            }
            return b;
        }
        case Drum::Snare: {
            Buffer b(static_cast<size_t>(Samples(0.18)));
            LowPass lp(6000.0);
            double phase = 0.0;
            for (size_t i = 0; i < b.size(); ++i) {
                double t = static_cast<double>(i) / kRate;
                phase += 190.0 / kRate;
                float body =
                    0.4f * Oscillator(Wave::Sine, phase) * static_cast<float>(std::exp(-t * 30.0));
                b[i] = (lp.Run(rng.Bipolar()) * static_cast<float>(std::exp(-t * 22.0)) + body) *
                       velocity * 0.7f;
            }
            return b;
        }
        case Drum::Hat: {
            Buffer b(static_cast<size_t>(Samples(0.05)));
            LowPass lp(7000.0);
            for (size_t i = 0; i < b.size(); ++i) {
                double t = static_cast<double>(i) / kRate;
                float n = rng.Bipolar();
                // Subtracting the low-passed noise from the noise itself leaves the high part, the
                // hiss of the hat.
                b[i] = (n - lp.Run(n)) * static_cast<float>(std::exp(-t * 70.0)) * velocity * 0.5f;
            }
            return b;
        }
    }
    return {};
}

struct Palette {
    Instrument lead, bass, pad, arpeggio;
    float leadGain, bassGain, padGain, arpGain, drumGain;
};

// A gain of 0 goes with a part that Compose leaves empty for that mood: the pad in battle, the
// arpeggio on the menus, the drums when calm. To bring such a part in, both places must change.
Palette PaletteFor(Mood mood, uint32_t seed) {
    const Envelope pluck{0.004, 0.12, 0.55, 0.06};
    const Envelope soft{0.03, 0.3, 0.7, 0.25};
    const Envelope swell{0.35, 0.5, 0.8, 0.6};
    const Envelope bassEnv{0.004, 0.08, 0.7, 0.05};
    switch (mood) {
        case Mood::Battle: {
            // The second seed bit picks the lead's wave, independently of the lowest bit, which
            // Compose uses for the kick.
            Wave lead = seed & 2 ? Wave::Square : Wave::Saw;
            return {{lead, pluck, 3200, 0.12, 0.08, 0},
                    {Wave::Saw, bassEnv, 700, 0, 0, 0},
                    {Wave::Triangle, soft, 1500, 0, 0, 0},
                    {Wave::Pulse25, {0.002, 0.05, 0.3, 0.03}, 2500, 0, 0, 0},
                    0.45f,
                    0.4f,
                    0.0f,
                    0.12f,
                    0.55f};
        }
        case Mood::Title:
            return {{Wave::Saw, soft, 2800, 0.15, 0.1, 0},
                    {Wave::Square, bassEnv, 600, 0, 0, 0},
                    {Wave::Triangle, swell, 1800, 0, 0.07, 0},
                    {Wave::Pulse25, pluck, 2000, 0, 0, 0},
                    0.45f,
                    0.35f,
                    0.16f,
                    0.0f,
                    0.35f};
        case Mood::Menu:
            return {{Wave::Pulse25, pluck, 3000, 0.1, 0, 0},
                    {Wave::Triangle, bassEnv, 900, 0, 0, 0},
                    {Wave::Triangle, soft, 1600, 0, 0.06, 0},
                    {Wave::Pulse25, pluck, 2000, 0, 0, 0},
                    0.42f,
                    0.45f,
                    0.14f,
                    0.0f,
                    0.3f};
        case Mood::Dialogue:
            return {{Wave::Triangle, soft, 2000, 0.1, 0, 0.3},
                    {Wave::Sine, soft, 500, 0, 0, 0},
                    {Wave::Sine, swell, 1200, 0, 0.05, 0},
                    {Wave::Sine, {0.005, 0.3, 0.2, 0.3}, 2500, 0, 0, 0.4},
                    0.4f,
                    0.35f,
                    0.2f,
                    0.12f,
                    0.0f};
        case Mood::Ending:
            return {{Wave::Sine, {0.01, 0.6, 0.5, 0.8}, 3000, 0.08, 0, 0.5},
                    {Wave::Triangle, soft, 500, 0, 0, 0},
                    {Wave::Triangle, swell, 1400, 0, 0.08, 0},
                    {Wave::Sine, {0.005, 0.4, 0.2, 0.4}, 3000, 0, 0, 0.5},
                    0.45f,
                    0.3f,
                    0.22f,
                    0.12f,
                    0.0f};
    }
    return PaletteFor(Mood::Menu, seed);
}

}  // namespace

// Renders the score in order: voices, drums, echo, level and, for a piece played once, the closing
// fade. Every sound is mixed into one mono buffer whose length is fixed beforehand.
Buffer RenderPiece(const PiecePlan& piece) {
    const Score score = Compose(piece);
    const Palette pal = PaletteFor(piece.mood, piece.seed);
    const double secondsPerBeat = 60.0 / piece.bpm;
    // Four beats for the closing bar and 1.5 seconds for its sound to fade: 3.5 seconds at 120
    // beats a minute. A loop gets no tail, because extra samples would break its rhythm at the
    // seam.
    const double tail = piece.loop ? 0.0 : 4.0 * secondsPerBeat + 1.5;
    Buffer out(static_cast<size_t>(Samples(score.beats * secondsPerBeat + tail)));
    // Each start is rounded from its absolute beat, so rounding errors do not add up over the
    // piece.
    auto at = [&](double beat) {
        return static_cast<int64_t>(std::llround(beat * secondsPerBeat * kRate));
    };
    auto voice = [&](const std::vector<Note>& notes, const Instrument& ins, float gain) {
        // Silent parts are skipped before any tone is rendered.
        if (gain <= 0.0f) return;
        for (const Note& n : notes)
            Mix(out, Tone(ins, NoteHz(n.midi), n.beats * secondsPerBeat, n.velocity), at(n.beat),
                gain, piece.loop);
    };
    voice(score.lead, pal.lead, pal.leadGain);
    voice(score.bass, pal.bass, pal.bassGain);
    voice(score.pad, pal.pad, pal.padGain);
    voice(score.arpeggio, pal.arpeggio, pal.arpGain);
    // A generator apart from the one in Compose, so the drum noise does not depend on how many
    // numbers the melody drew.
    Rng noise(piece.seed ^ 0xD5A3u);
    for (const Hit& h : score.drums)
        Mix(out, DrumSound(h.drum, noise, h.velocity), at(h.beat), pal.drumGain, piece.loop);

    // A soft echo of a dotted eighth; around the circle for loops, so the seam stays smooth.
    const size_t delay = static_cast<size_t>(Samples(0.75 * secondsPerBeat));
    const float feedback = Calm(piece.mood) ? 0.35f : 0.22f;
    // The delay must be shorter than the buffer, or the wrapped index n - delay + i would fall
    // below zero.
    if (delay > 0 && delay < out.size()) {
        // The untouched mix is kept, so that every pass adds the echo to the original and not to
        // the previous pass's sum.
        Buffer dry = out;
        const size_t n = out.size();
        for (int pass = 0; pass < (piece.loop ? 4 : 1); ++pass) {
            for (size_t i = 0; i < n; ++i) {
                // Samples before i already carry their echo, so one pass gives repeats that fade
                // by the feedback: 0.22, then about 0.05. In a loop the first samples take their
                // echo from the end, which has none of its own yet in the first pass; the further
                // passes let it settle.
                float prev = i >= delay ? out[i - delay] : (piece.loop ? out[n - delay + i] : 0.0f);
                out[i] = dry[i] + feedback * prev;
            }
        }
    }
    // The level is set after the echo, which changes the peaks, and before the fade.
    Normalize(out, 0.85f);
    if (!piece.loop) FadeEnds(out, 0.0, 1.0);
    return out;
}

// The plan is made of constants, seed included, so DeadlineMidi composes the same march on every
// run.
PiecePlan DeadlineMarch() {
    return {"gekitei.mid", Mood::Battle, 68, true, 150, 40, false, 0x6E7E1u};
}

}  // namespace synth
