// Sounds and music through a real mixer device: SDL's disk driver (which writes the mixed output
// to a file, as fast as it can with no delay) and its dummy driver (which plays in real time).
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "kit/audio.h"
#include "kit/internal.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "support/support.h"

namespace {

constexpr uint64_t kGiveUpMs = 20000;  // only a broken mixer takes this long

// The mixed output as mono samples, taken after every mix.
struct Capture {
    // The mixer calls TakeMix from its own audio thread while the test reads and clears the
    // samples, so both fields below are touched only under this lock.
    std::mutex lock;
    std::vector<int16_t> samples;
    bool on = false;
};
Capture capture;

// Turns interleaved 16-bit stereo into mono by averaging each pair; len counts bytes, so 8 bytes
// are 4 values and give 2 mono samples. The sum is computed as int and cannot overflow. One sample
// per frame keeps lengths in step with the device rate.
void TakeMix(void*, Uint8* stream, int len) {
    std::lock_guard<std::mutex> guard(capture.lock);
    if (!capture.on) return;
    const int16_t* s = reinterpret_cast<const int16_t*>(stream);
    for (int i = 0; i + 1 < len / 2; i += 2)
        capture.samples.push_back(static_cast<int16_t>((s[i] + s[i + 1]) / 2));
}

// Root mean square, the usual measure of loudness. The sum is a double, since squares of 16-bit
// samples would soon overflow an int. No samples give 0.
double Rms(const int16_t* s, size_t n) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += static_cast<double>(s[i]) * s[i];
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

// The loudest 50-ms window of a stretch of mono samples at `rate`.
double LoudestWindow(const std::vector<int16_t>& s, int rate) {
    // A twentieth of a second, 2205 samples at 44100 Hz. The windows do not overlap, a shorter
    // rest at the end is ignored, and input shorter than one window gives 0.
    const size_t w = static_cast<size_t>(rate / 20);
    double best = 0;
    for (size_t at = 0; at + w <= s.size(); at += w) best = std::max(best, Rms(s.data() + at, w));
    return best;
}

class AudioDevice : public ::testing::Test {
  protected:
    void SetUp() override {
        kittest::Reset();
        dir_ = support::EnterScratchDir();
        ASSERT_FALSE(dir_.empty());
        std::filesystem::create_directory("bad");
    }
    void TearDown() override {
        // The callback is taken out before the kit is reset, so no later mix can reach TakeMix.
        Mix_SetPostMix(nullptr, nullptr);
        kittest::Reset();
        std::error_code ec;
        std::filesystem::remove(dir_ + "/mix.raw", ec);
    }

    // Starts the kit on SDL's disk driver writing to `file` as fast as it can.
    void StartOnDisk(const std::string& file) {
        // SDL reads these variables when it opens the audio device, so they must be set before
        // Start. A delay of 0 lets the driver write without pausing, much faster than the sound
        // would play.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        Start("disk");
    }
    void StartOnDummy() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Start("dummy");
    }
    void Start(const char* driver) {
        ASSERT_EQ(InitializeLibrary(), 0);
        ASSERT_TRUE(kit::AudioDeviceOpen());
        // Makes sure the kit really opened the requested driver. After a fallback to another one
        // the checks on output or timing would mean nothing.
        ASSERT_EQ(kit::Audio()->driver, driver);
    }

    // Waits in real time until `done`, pumping as the game would; false when it never came.
    bool WaitFor(const std::function<bool()>& done) { return kit::WaitUntil(kGiveUpMs, done); }

    // The first `seconds` of mixed output from the moment the mixer gives sound.
    std::vector<int16_t> Record(double seconds) {
        // Samples wanted, for example 3.0 * 44100 = 132300. After a timeout the result can be
        // shorter, so callers that depend on the length check it.
        const size_t want = static_cast<size_t>(seconds * kit::Audio()->rate);
        // Index of the first sample with a magnitude of at least 64, which skips silence and faint
        // noise before the piece. With no such sample it returns the size, so the wait below
        // cannot end on silence alone.
        auto firstSound = [](const std::vector<int16_t>& s) {
            size_t first = 0;
            while (first < s.size() && std::abs(s[first]) < 64) ++first;
            return first;
        };
        EXPECT_TRUE(WaitFor([&] {
            // Locked afresh for each poll and released in between, so the mixer can add samples
            // while the test waits.
            std::lock_guard<std::mutex> guard(capture.lock);
            return capture.samples.size() >= firstSound(capture.samples) + want;
        }));
        std::lock_guard<std::mutex> guard(capture.lock);
        std::vector<int16_t> out = capture.samples;
        capture.samples.clear();
        // Capturing stops here, or the buffer would keep growing at the disk driver's speed until
        // the next recording.
        capture.on = false;
        out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(firstSound(out)));
        if (out.size() > want) out.resize(want);
        return out;
    }
    // Call this before the music starts, or the first mixes of the piece are lost.
    void StartRecording() {
        std::lock_guard<std::mutex> guard(capture.lock);
        capture.samples.clear();
        capture.on = true;
    }

    std::string dir_;
};

TEST_F(AudioDevice, OpensWithABufferOfAtMostOneFrameAndASoundFont) {
    StartOnDisk("/dev/null");
    const kit::AudioState& a = *kit::Audio();
    EXPECT_TRUE(a.rate == 44100 || a.rate == 48000) << a.rate;
    EXPECT_GT(a.bufferSamples, 0);
    EXPECT_LE(a.bufferSamples, 512);
    // With 512 samples at 44100 Hz a buffer lasts about 11.6 ms, under the 16.7 ms of a frame at
    // 60 per second.
    EXPECT_LT(1000.0 * a.bufferSamples / a.rate, 1000.0 / 60.0)
        << "a sound starts within the frame it is played";
    EXPECT_FALSE(a.soundFont.empty()) << "the set-up installs a General MIDI soundfont";
    // An argument of -1 only asks for the number of channels. Before any load there is just the
    // one for the one-shot.
    EXPECT_EQ(Mix_AllocateChannels(-1), 1);
    LoadSoundFile("pkfile\\kako.wav", 3, -1);
    LoadSoundFile("pkfile\\kako.wav", 3, -1);
    LoadSoundFile("pkfile\\nosuch.wav", 3, -1);
    // The same file loaded twice counts as two sounds and the missing file adds nothing: 1 + 2 * 3
    // = 7.
    EXPECT_EQ(Mix_AllocateChannels(-1), 7)
        << "three channels for every loaded sound, one for the one-shot";
}

// Each kind of file, played the way the game plays it, must reach the disk file as sound.
struct Audible {
    const char* what;
    const char* file;
    bool music;
};
const Audible kAudible[] = {
    {"WAV sound", "pkfile\\Kyupirn.wav", false},
    {"MP3 music", "pkfile\\two.mp3", true},
    {"MIDI music", "pkfile\\gekitei.mid", true},
};

TEST_F(AudioDevice, WavMp3AndMidiReachTheDiskDriversOutputAsSound) {
    for (const Audible& c : kAudible) {
        SCOPED_TRACE(c.what);
        const std::string file = dir_ + "/mix.raw";
        StartOnDisk(file);
        uintmax_t before = std::filesystem::file_size(file);
        if (c.music) {
            ASSERT_EQ(StartMusicFile(c.file, PlayLoop), 0);
            // The output written while the file loaded (a MIDI load reads the soundfont) is
            // silence.
            before = std::filesystem::file_size(file);
            // Each frame is 4 bytes, so at 44100 Hz this waits for 352800 bytes beyond the mark.
            const uintmax_t want =
                before + 2u * kit::Audio()->rate * 4;  // two seconds of 16-bit stereo
            EXPECT_TRUE(WaitFor([&] { return std::filesystem::file_size(file) >= want; }));
        } else {
            int h = LoadSoundFile(c.file, 3, -1);
            ASSERT_GE(h, 0);
            // PlayWait returns after the sound has been mixed, so unlike the music this branch
            // needs no wait on the file size.
            PlaySoundHandle(h, PlayWait, 1);
            EXPECT_EQ(kit::SoundPlaysSounding(h), 0)
                << "the wait ends when the mixer is done with the sound";
        }
        const int rate = kit::Audio()->rate;
        // Shutting down closes the device, so the file is complete before it is read. The rate is
        // fetched just above, while the audio state still exists.
        ShutdownLibrary();
        std::string raw = support::ReadFileBytes(file);
        ASSERT_GT(raw.size(), before);
        std::vector<int16_t> mono;
        const int16_t* s = reinterpret_cast<const int16_t*>(raw.data() + before);
        for (size_t i = 0; i + 1 < (raw.size() - before) / 2; i += 2)
            mono.push_back(static_cast<int16_t>((s[i] + s[i + 1]) / 2));
        EXPECT_GT(LoudestWindow(mono, rate), 1000.0) << "the output holds audible sound";
        kittest::Reset();
    }
}

const char* const kPieces[] = {
    "openinga.mp3",  "opening.mp3",  "selecta.mp3", "select.mp3",   "two.mp3",
    "oukaa.mp3",     "oukaka.mp3",   "one.mp3",     "sentou.mp3",   "uraokuta.mp3",
    "urarafuta.mp3", "urabekku.mp3", "ouka0a.mp3",  "gekitei.mid",  "borare.mp3",
    "urabekku1.mp3", "kssbgm.mp3",   "kaiwaa.mp3",  "kaiwaura.mp3", "urabekkukaiwa.mp3",
    "uraend.mp3",    "enda.mp3",     "minamoa.mp3",
};

TEST_F(AudioDevice, EveryMusicPieceIsAudibleAndNoTwoSoundAlike) {
    StartOnDisk("/dev/null");
    Mix_SetPostMix(TakeMix, nullptr);
    const double seconds = 3.0;
    std::vector<std::vector<int16_t>> heard;
    for (const char* piece : kPieces) {
        SCOPED_TRACE(piece);
        StartRecording();
        ASSERT_EQ(StartMusicFile((std::string("pkfile\\") + piece).c_str(), PlayLoop), 0);
        heard.push_back(Record(seconds));
        HaltMusic();
        // Equal lengths are required here because the comparison below indexes two recordings with
        // the same k.
        ASSERT_EQ(heard.back().size(), static_cast<size_t>(seconds * kit::Audio()->rate));
        EXPECT_GT(Rms(heard.back().data(), heard.back().size()), 600.0)
            << "audible throughout, not a blip";
    }
    // Pieces in other keys and tempi hardly correlate; a copy or a near-copy would.
    for (size_t i = 0; i < heard.size(); ++i) {
        for (size_t j = i + 1; j < heard.size(); ++j) {
            // Normalised correlation: 1 for identical pieces, near 0 for unrelated ones. Loudness
            // cancels out, so a copy at half volume still gives 1, and fabs also catches an
            // inverted copy. Each recording begins at its first sound, which lines copies up.
            double dot = 0, ni = 0, nj = 0;
            for (size_t k = 0; k < heard[i].size(); ++k) {
                dot += static_cast<double>(heard[i][k]) * heard[j][k];
                ni += static_cast<double>(heard[i][k]) * heard[i][k];
                nj += static_cast<double>(heard[j][k]) * heard[j][k];
            }
            EXPECT_LT(std::fabs(dot) / std::sqrt(ni * nj), 0.5)
                << kPieces[i] << " and " << kPieces[j];
        }
    }
}

TEST_F(AudioDevice, LoopedPiecesGoOnWithoutAGapWhereTheyJoin) {
    StartOnDisk("/dev/null");
    Mix_SetPostMix(TakeMix, nullptr);
    for (const char* piece : {"two.mp3", "kaiwaa.mp3", "selecta.mp3"}) {
        SCOPED_TRACE(piece);
        StartRecording();
        ASSERT_EQ(StartMusicFile((std::string("pkfile\\") + piece).c_str(), PlayLoop), 0);
        // Every piece is shorter than this, so the recording holds at least one join.
        std::vector<int16_t> s = Record(32.0);
        HaltMusic();
        const double level = Rms(s.data(), s.size());
        const size_t w = static_cast<size_t>(kit::Audio()->rate / 100);
        double quietest = level;
        // Starts at the second 10-ms window, since the recording begins right at the onset, where
        // the piece may still be rising. The limit is 2 percent of the piece's own level, so a
        // quiet piece is judged by its own measure.
        for (size_t at = w; at + w <= s.size(); at += w)
            quietest = std::min(quietest, Rms(s.data() + at, w));
        EXPECT_GT(quietest, level * 0.02) << "no 10-ms stretch falls silent";
    }
}

// The volume calls as the mixer sees them (0..128).
struct VolumeStep {
    const char* file;  // a music start, or nullptr for ChangeMusicVolume(volume)
    int volume;
    int mixer;
};
// The order matters, as each step starts from the volume the one before left. Starting an MP3 or a
// MIDI file brings the mixer back to 128, even after a volume of 0. For an MP3, 200 of 255 becomes
// 200 * 128 / 255 = 100 in whole numbers; for MIDI the calls change nothing.
const VolumeStep kVolumeSteps[] = {
    {"pkfile\\openinga.mp3", 0, MIX_MAX_VOLUME},
    {nullptr, 200, 100},
    {"pkfile\\selecta.mp3", 0, MIX_MAX_VOLUME},
    {nullptr, 0, 0},
    {"pkfile\\gekitei.mid", 0, MIX_MAX_VOLUME},
    {nullptr, 200, MIX_MAX_VOLUME},
    {nullptr, 0, MIX_MAX_VOLUME},
    {"pkfile\\two.mp3", 0, MIX_MAX_VOLUME},
    {nullptr, 255, MIX_MAX_VOLUME},
    {nullptr, 200, 100},
    {"pkfile\\gekitei.mid", 0, MIX_MAX_VOLUME},
};

TEST_F(AudioDevice, VolumeReachesTheMixerForMp3AndNeverForMidi) {
    StartOnDisk("/dev/null");
    for (size_t i = 0; i < std::size(kVolumeSteps); ++i) {
        const VolumeStep& s = kVolumeSteps[i];
        SCOPED_TRACE(testing::Message() << "step " << i);
        if (s.file) {
            ASSERT_EQ(StartMusicFile(s.file, PlayLoop), 0);
            EXPECT_TRUE(Mix_PlayingMusic());
        } else {
            ChangeMusicVolume(s.volume);
        }
        EXPECT_EQ(Mix_VolumeMusic(-1), s.mixer);
    }
}

// With the system's own choice of driver: on a machine without a sound card the kit falls back
// to the dummy driver, and the sound library's reports of the missing card stay off standard
// error.
TEST_F(AudioDevice, TheSystemsDriverLeavesStandardErrorQuiet) {
    const char* chosen = std::getenv("SDL_AUDIODRIVER");
    // Copied at once, because the pointer from getenv need not stay valid after unsetenv.
    const std::string before = chosen ? chosen : "";
    unsetenv("SDL_AUDIODRIVER");
    ::testing::internal::CaptureStderr();
    // The results are kept and asserted only at the end. An ASSERT that failed here would return
    // with standard error still captured and the driver variable not restored.
    const int started = InitializeLibrary();
    const bool open = kit::AudioDeviceOpen();
    ShutdownLibrary();
    const std::string err = ::testing::internal::GetCapturedStderr();
    if (chosen) setenv("SDL_AUDIODRIVER", before.c_str(), 1);
    ASSERT_EQ(started, 0);
    EXPECT_TRUE(open);
    EXPECT_EQ(err, "");
}

TEST_F(AudioDevice, ThreePlaysOfAHandleSoundTogetherOnItsOwnChannels) {
    // The dummy driver plays in real time, so the sounds are still running when they are counted.
    // The disk driver without delay could have finished them by then.
    StartOnDummy();
    int h = LoadSoundFile("pkfile\\borare.wav", 3, -1);
    ASSERT_GE(h, 0);
    const kit::SoundHandle& sh = kit::Audio()->sounds.at(h);
    for (int i = 1; i <= 4; ++i) {
        PlaySoundHandle(h, PlayBackground, 1);
        // The counts are 1, 2, 3, 3: a handle has three channels, so the fourth play has to take
        // over one of them.
        EXPECT_EQ(kit::SoundPlaysSounding(h), std::min(i, 3));
    }
    for (int ch : sh.channels) EXPECT_TRUE(Mix_Playing(ch)) << ch;
    int k = LoadSoundFile("pkfile\\kako.wav", 3, -1);
    PlaySoundHandle(k, PlayWait, 1);
    EXPECT_EQ(kit::SoundPlaysSounding(k), 0);
}

TEST_F(AudioDevice, EachOneShotStopsThePreviousOneInTheMixer) {
    StartOnDummy();
    ASSERT_EQ(PlayOneShotFile("pkfile\\borare.wav", PlayBackground), 0);
    EXPECT_TRUE(Mix_Playing(0));
    ASSERT_EQ(PlayOneShotFile("pkfile\\pukkari.wav", PlayBackground), 0);
    EXPECT_TRUE(kit::OneShotSounding());
    // A one-shot that cannot be loaded still ends the one before it: the call returns -1 and
    // channel 0 falls silent.
    EXPECT_EQ(PlayOneShotFile("pkfile\\nosuch.wav", PlayBackground), -1);
    EXPECT_FALSE(Mix_Playing(0));
    EXPECT_FALSE(kit::OneShotSounding());
    PlayOneShotFile("pkfile\\select.wav", PlayWait);
    EXPECT_FALSE(Mix_Playing(0)) << "the wait ends when the one-shot is done";
}

TEST_F(AudioDevice, CraftedBadFilesPlayNothingThroughTheMixer) {
    StartOnDisk("/dev/null");
    const std::string assets = PONTARA_ASSET_DIR;
    const std::string wav = support::ReadFileBytes(assets + "/kako.wav");
    const std::string mp3 = support::ReadFileBytes(assets + "/one.mp3");
    const std::string mid = support::ReadFileBytes(assets + "/gekitei.mid");
    // Each format comes once as junk and once cut short. The cut WAV lacks only its last 10 bytes
    // and the cut MIDI file only its last one, and even these must be refused.
    const std::pair<const char*, std::string> files[] = {
        {"junk.wav", "RIFF\x10\0\0\0WAVEjunkjunkjunk"},
        {"cut.wav", wav.substr(0, wav.size() - 10)},
        {"junk.mp3", std::string(3000, '\x33')},
        {"cut.mp3", mp3.substr(0, 300)},
        {"junk.mid", "MThd\0\0\0\6\0\1\0\4\1\xE0MTrkxyz"},
        {"cut.mid", mid.substr(0, mid.size() - 1)},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(support::WriteFileBytes(std::string("bad/") + name, bytes));
        const std::string path = std::string("bad\\") + name;
        // Good music is started again for every file, so that the last check shows something: a
        // failed start must also stop the piece that was playing.
        ASSERT_EQ(StartMusicFile("pkfile\\one.mp3", PlayLoop), 0);
        EXPECT_EQ(LoadSoundFile(path.c_str(), 3, -1), -1);
        EXPECT_EQ(PlayOneShotFile(path.c_str(), PlayWait), -1);
        EXPECT_FALSE(Mix_Playing(0));
        EXPECT_EQ(StartMusicFile(path.c_str(), PlayLoop), -1);
        EXPECT_FALSE(Mix_PlayingMusic());
    }
}

}  // namespace
