// Sounds and music in the test backend: no device, a virtual clock that waits on sounds advance by
// their own length, and the audio state that the trace and the tests look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kit/audio.h"
#include "kit/internal.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "support/support.h"

namespace {

// Each test runs in a scratch directory on the test backend, where time moves only on the virtual
// clock. The backend is chosen and the directory entered before InitializeLibrary; TearDown resets
// the kit so that no handle or clock value reaches the next test.
class Audio : public ::testing::Test {
  protected:
    void SetUp() override {
        kittest::Reset();
        kittest::UseTestBackend();
        dir_ = support::EnterScratchDir();
        ASSERT_FALSE(dir_.empty());
        // Holds the broken files that tests write; the game paths reach them as "bad\name".
        std::filesystem::create_directory("bad");
        ASSERT_EQ(InitializeLibrary(), 0);
    }
    void TearDown() override { kittest::Reset(); }

    // The virtual time that `call` took.
    template <typename F>
    uint64_t Took(F call) {
        // A call that returns without waiting gives 0. The clock is virtual, so results can be
        // compared exactly, with no tolerance.
        uint64_t before = kittest::Now();
        call();
        return kittest::Now() - before;
    }

    std::string dir_;
};

// How the game uses each sound fixes the range its length must lie in.
struct SoundCase {
    const char* file;
    // Both limits are inclusive. A minimum of 1 asks only that the sound is not empty.
    uint32_t minMs, maxMs;
};
const SoundCase kSounds[] = {
    {"pkfile\\damage.wav", 150, 300},  {"pkfile\\kako.wav", 80, 200},
    {"pkfile\\mekuri.wav", 200, 400},  {"pkfile\\Kyupirn.wav", 500, 900},
    {"pkfile\\select.wav", 150, 400},  {"pkfile\\power15.wav", 1, 700},
    {"pkfile\\sandabado.wav", 1, 700}, {"pkfile\\gamestart.wav", 1, 1500},
    {"pkfile\\borare.wav", 800, 2000}, {"pkfile\\pukkari.wav", 800, 2000},
};

TEST_F(Audio, PlayWaitTakesEachGeneratedSoundsOwnLengthWithinItsRange) {
    for (const SoundCase& c : kSounds) {
        SCOPED_TRACE(c.file);
        int h = LoadSoundFile(c.file, 3, -1);
        ASSERT_GE(h, 0);
        uint32_t length = kit::SoundLengthMs(h);
        EXPECT_GE(length, c.minMs);
        EXPECT_LE(length, c.maxMs);
        // The same file is waited on through a handle and as a one-shot, and both must take
        // exactly the length the kit reports. The background plays must leave the clock where it
        // was.
        EXPECT_EQ(Took([&] { PlaySoundHandle(h, PlayWait, 1); }), length);
        EXPECT_EQ(Took([&] { PlaySoundHandle(h, PlayBackground, 1); }), 0u);
        EXPECT_EQ(Took([&] { PlayOneShotFile(c.file, PlayWait); }), length);
        EXPECT_EQ(Took([&] { PlayOneShotFile(c.file, PlayBackground); }), 0u);
    }
}

TEST_F(Audio, EveryLoadGivesANewHandleAndFailuresGiveMinusOne) {
    std::vector<int> handles;
    for (int i = 0; i < 3; ++i) handles.push_back(LoadSoundFile("pkfile\\kako.wav", 3, -1));
    // A missing file, a picture and a null name are each refused. The load after them must still
    // give a larger handle than those before, though not necessarily the next number.
    EXPECT_EQ(LoadSoundFile("pkfile\\nosuch.wav", 3, -1), -1);
    EXPECT_EQ(LoadSoundFile("pkfile\\Num.bmp", 3, -1), -1);
    EXPECT_EQ(LoadSoundFile(nullptr, 3, -1), -1);
    handles.push_back(
        LoadSoundFile("PKFILE\\KAKO.WAV", 3, -1));  // the folder's names match in any case
    for (size_t i = 0; i < handles.size(); ++i) {
        EXPECT_GE(handles[i], 0);
        if (i > 0) {
            EXPECT_GT(handles[i], handles[i - 1]);
        }
        EXPECT_EQ(kit::SoundLengthMs(handles[i]), kit::SoundLengthMs(handles[0]));
    }
    // Playing one handle leaves the others of the same file silent.
    PlaySoundHandle(handles[1], PlayBackground, 1);
    // Handles 0 and 1 come from the same file, yet the play counts for one only: plays belong to
    // the handle, not to the file.
    EXPECT_EQ(kit::SoundPlaysSounding(handles[0]), 0);
    EXPECT_EQ(kit::SoundPlaysSounding(handles[1]), 1);
}

TEST_F(Audio, ThreePlaysOfOneHandleSoundTogetherAndAFourthRestartsTheOldest) {
    int h = LoadSoundFile("pkfile\\Kyupirn.wav", 3, -1);
    ASSERT_GE(h, 0);
    // With L for the length, the plays start at t0, t0+10 and t0+20, and the fourth at t0+30
    // replaces the first. The ends are then L+10, L+20 and L+30. The sound must outlast the 30 ms,
    // which kSounds requires of it with a minimum of 500.
    const uint64_t length = kit::SoundLengthMs(h);
    const uint64_t t0 = kittest::Now();
    for (int i = 0; i < 3; ++i) {
        PlaySoundHandle(h, PlayBackground, 1);
        EXPECT_EQ(kit::SoundPlaysSounding(h), i + 1);
        kittest::Advance(10);
    }
    PlaySoundHandle(h, PlayBackground, 1);  // at t0 + 30: takes over the play of t0
    EXPECT_EQ(kit::SoundPlaysSounding(h), 3);
    // Moves the clock to t0 + L + 5. The first play would have ended at L, so a count of 3 shows
    // that it was replaced and not merely joined by the fourth.
    kittest::Advance(t0 + length + 5 - kittest::Now());
    EXPECT_EQ(kit::SoundPlaysSounding(h), 3) << "plays of t0+10, t0+20 and t0+30 still sound";
    // Now t0 + L + 25: the plays that end at L+10 and L+20 are over, and the one started at t0+30
    // remains. Ten more milliseconds pass its end as well.
    kittest::Advance(20);
    EXPECT_EQ(kit::SoundPlaysSounding(h), 1);
    kittest::Advance(10);
    EXPECT_EQ(kit::SoundPlaysSounding(h), 0);
    // A wait on a handle whose other buffers sound waits for its own play only.
    PlaySoundHandle(h, PlayBackground, 1);
    kittest::Advance(100);
    // The earlier play has L - 100 ms left. A wait that ended with it would come out 100 ms short
    // of the full length.
    EXPECT_EQ(Took([&] { PlaySoundHandle(h, PlayWait, 1); }), length);
}

// What follows a one-shot on "pkfile\borare.wav".
struct NextOneShot {
    const char* file;
    bool plays;
};
// The followers are another sound, the same sound again, a missing file, a file with a sound's
// header but no sound in it, and a music file, which a one-shot does not accept.
const NextOneShot kNextOneShots[] = {
    {"pkfile\\pukkari.wav", true}, {"pkfile\\borare.wav", true},    {"pkfile\\nosuch.wav", false},
    {"bad\\garbage.wav", false},   {"pkfile\\openinga.mp3", false},
};

TEST_F(Audio, EachOneShotStopsThePreviousOneEvenWhenItCannotLoad) {
    ASSERT_TRUE(support::WriteFileBytes("bad/garbage.wav", "RIFF0000WAVEthis is not a sound"));
    for (const NextOneShot& c : kNextOneShots) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(PlayOneShotFile("pkfile\\borare.wav", PlayBackground), 0);
        // borare.wav lasts at least 800 ms according to kSounds, so it still sounds here, and a
        // later silence can only come from the next call.
        kittest::Advance(100);
        ASSERT_TRUE(kit::OneShotSounding());
        EXPECT_EQ(
            Took([&] { EXPECT_EQ(PlayOneShotFile(c.file, PlayBackground), c.plays ? 0 : -1); }),
            0u);
        EXPECT_EQ(kit::OneShotSounding(), c.plays);
        // A failed one-shot leaves the name empty, not that of the sound it stopped or of the file
        // it could not load.
        EXPECT_EQ(kit::Audio()->oneShotFile, c.plays ? c.file : "");
        if (c.plays) {
            // At exactly start plus length the sound already counts as over.
            kittest::Advance(kit::Audio()->oneShot->lengthMs);
            EXPECT_FALSE(kit::OneShotSounding()) << "a one-shot plays from its own start";
        }
    }
}

// The clock never moves in this test, so nothing can end by itself: a sound that is missing from a
// check was stopped by one of the other calls.
TEST_F(Audio, OneShotsSoundHandlesAndMusicLeaveEachOtherAlone) {
    int h = LoadSoundFile("pkfile\\borare.wav", 3, -1);
    PlayOneShotFile("pkfile\\pukkari.wav", PlayBackground);
    PlaySoundHandle(h, PlayBackground, 1);
    StartMusicFile("pkfile\\kaiwaa.mp3", PlayLoop);
    EXPECT_TRUE(kit::OneShotSounding());
    EXPECT_EQ(kit::SoundPlaysSounding(h), 1);
    HaltMusic();
    // Replaces the one-shot pukkari.wav; the play on handle h must survive this.
    PlayOneShotFile("pkfile\\select.wav", PlayBackground);
    EXPECT_EQ(kit::SoundPlaysSounding(h), 1);
    StartMusicFile("pkfile\\two.mp3", PlayLoop);
    EXPECT_TRUE(kit::OneShotSounding());
}

TEST_F(Audio, WaitsOnNothingReturnAtOnce) {
    int h = LoadSoundFile("pkfile\\damage.wav", 3, -1);
    ASSERT_GE(h, 0);
    EXPECT_EQ(Took([] { PlaySoundHandle(-1, PlayWait, 1); }), 0u);
    // A number that no load has given out, as opposed to the -1 of a failed load.
    EXPECT_EQ(Took([&] { PlaySoundHandle(h + 100, PlayWait, 1); }), 0u);
    EXPECT_EQ(Took([] { PlayOneShotFile("pkfile\\nosuch.wav", PlayWait); }), 0u);
    EXPECT_EQ(Took([] { PlayOneShotFile("", PlayWait); }), 0u);
    EXPECT_EQ(Took([] { PlayOneShotFile(nullptr, PlayWait); }), 0u);
}

TEST_F(Audio, AfterTheWindowClosesWaitsOnSoundsReturnAtOnce) {
    int h = LoadSoundFile("pkfile\\Kyupirn.wav", 3, -1);
    ASSERT_GE(h, 0);
    kittest::CloseWindow();
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_EQ(Took([&] { PlaySoundHandle(h, PlayWait, 1); }), 0u);
    EXPECT_EQ(Took([] { PlayOneShotFile("pkfile\\pukkari.wav", PlayWait); }), 0u);
    // After the close the calls return at once and also leave nothing sounding behind them.
    EXPECT_EQ(kit::SoundPlaysSounding(h), 0);
    EXPECT_FALSE(kit::OneShotSounding());
    // Halting with no music still succeeds while the kit runs; after ShutdownLibrary the same call
    // gives -1.
    EXPECT_EQ(HaltMusic(), 0);
}

// Music starts in order, with what the slot holds and plays at after each call.
struct MusicStep {
    const char* op;  // "start", "volume" or "halt"
    const char* file;
    int arg;  // play type or volume
    kit::MusicKind kind;
    int volume;  // the effective volume after the step (0 when nothing plays)
};
// The rows run in order on one music slot, so each expectation depends on the rows above it, and a
// row put in between can change those below. The repeated start and the repeated halt are
// deliberate cases: restarting the same piece, and halting silence.
const MusicStep kMusicSteps[] = {
    {"start", "pkfile\\openinga.mp3", PlayLoop, kit::MusicKind::Mp3, 255},
    {"volume", "", 200, kit::MusicKind::Mp3, 200},
    {"start", "pkfile\\selecta.mp3", PlayLoop, kit::MusicKind::Mp3,
     255},  // every start is at full volume
    {"volume", "", 200, kit::MusicKind::Mp3, 200},
    {"start", "pkfile\\gekitei.mid", PlayBackground, kit::MusicKind::Midi, 255},
    {"volume", "", 200, kit::MusicKind::Midi, 255},  // MIDI keeps its own level
    {"volume", "", 40, kit::MusicKind::Midi, 255},
    {"start", "pkfile\\urabekku1.mp3", PlayLoop, kit::MusicKind::Mp3, 255},
    {"volume", "", 200, kit::MusicKind::Mp3, 200},
    {"start", "pkfile\\nosuch.mp3", PlayLoop, kit::MusicKind::None,
     0},  // a failed start leaves silence
    {"volume", "", 200, kit::MusicKind::None, 0},
    {"start", "pkfile\\kssbgm.mp3", PlayBackground, kit::MusicKind::Mp3, 255},
    {"start", "pkfile\\kssbgm.mp3", PlayBackground, kit::MusicKind::Mp3, 255},
    {"halt", "", 0, kit::MusicKind::None, 0},
    {"halt", "", 0, kit::MusicKind::None, 0},
    {"start", "pkfile\\gekitei.mid", PlayBackground, kit::MusicKind::Midi, 255},
    {"start", "pkfile\\damage.wav", PlayLoop, kit::MusicKind::None, 0},
    {"start", "PKFILE\\MINAMOA.MP3", PlayLoop, kit::MusicKind::Mp3, 255},
};

TEST_F(Audio, MusicReplacesWhatPlaysAndItsVolumeReachesMp3Only) {
    for (size_t i = 0; i < std::size(kMusicSteps); ++i) {
        const MusicStep& s = kMusicSteps[i];
        SCOPED_TRACE(testing::Message()
                     << "step " << i << " " << s.op << " " << s.file << " " << s.arg);
        // As a std::string the operation is compared by its text; comparing the char pointers
        // would compare addresses.
        std::string op = s.op;
        uint64_t took = Took([&] {
            if (op == "start") StartMusicFile(s.file, s.arg);
            if (op == "volume") ChangeMusicVolume(s.arg);
            if (op == "halt") HaltMusic();
        });
        EXPECT_EQ(took, 0u) << "music is never waited on";
        EXPECT_EQ(kit::CurrentMusic(), s.kind);
        EXPECT_EQ(kit::EffectiveMusicVolume(), s.volume);
        EXPECT_EQ(kit::MusicSounding(), s.kind != kit::MusicKind::None);
        // Only starts set the file and the loop flag. The name is kept as it was passed, capitals
        // included, and a failed start clears both.
        if (op == "start") {
            EXPECT_EQ(kit::Audio()->musicFile, s.kind == kit::MusicKind::None ? "" : s.file);
            EXPECT_EQ(kit::Audio()->musicLoop, s.kind != kit::MusicKind::None && s.arg == PlayLoop);
        }
    }
}

TEST_F(Audio, TheTraceRecordsEverySoundAndMusicCallWithItsArguments) {
    // Drops what was recorded before this point, so that the expected list begins with the load.
    kittest::ClearTrace();
    int h = LoadSoundFile("pkfile\\mekuri.wav", 3, -1);
    PlaySoundHandle(h, PlayWait, 1);
    PlayOneShotFile("pkfile\\select.wav", PlayBackground);
    StartMusicFile("pkfile\\two.mp3", PlayLoop);
    ChangeMusicVolume(200);
    HaltMusic();
    const std::string hs = std::to_string(h);
    const std::string end = std::to_string(kit::SoundLengthMs(h));  // the wait moved the clock
    // A line is the virtual time, the call's name and its arguments. The play types appear as
    // numbers: PlayWait 0, PlayBackground 1, PlayLoop 3. Only the waiting play moves the clock, so
    // the lines after it carry its end time.
    const std::vector<std::string> want = {
        "0 LoadSoundFile pkfile\\mekuri.wav 3 -1",
        "0 PlaySoundHandle " + hs + " 0 1",
        end + " PlayOneShotFile pkfile\\select.wav 1",
        end + " StartMusicFile pkfile\\two.mp3 3",
        end + " ChangeMusicVolume 200",
        end + " HaltMusic",
    };
    // With a length of 0 the later times would equal the earlier ones, and the test would not show
    // that the wait moved the clock.
    ASSERT_GT(kit::SoundLengthMs(h), 0u);
    // Must stop the test on a mismatch, since the loop below indexes both lists by want.size().
    ASSERT_EQ(kittest::Trace().size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(kittest::TraceLine(kittest::Trace()[i]), want[i]);
}

// Crafted files that must play nothing, return at once and not crash.
struct BadFile {
    const char* name;
    std::string bytes;
};

// Derives the broken files from generated assets where it can, so that they fail as late as a
// nearly valid file does; the rest are empty files, plain text and one repeated byte.
std::vector<BadFile> BadFiles() {
    const std::string assets = PONTARA_ASSET_DIR;
    const std::string wav = support::ReadFileBytes(assets + "/damage.wav");
    const std::string mp3 = support::ReadFileBytes(assets + "/two.mp3");
    const std::string mid = support::ReadFileBytes(assets + "/gekitei.mid");
    // 44 bytes are the header of a plain PCM WAV, which leaves no samples.
    std::string wavHeaderOnly = wav.substr(0, 44);
    std::string wavBadFormat = wav;
    wavBadFormat[20] = 0x55;  // format tag 0x55 is MP3 data, which a WAV sound may not hold
    wavBadFormat[21] = 0x00;
    // A MIDI header chunk is 14 bytes: an 8-byte chunk header and 6 bytes of data. The first cut
    // leaves only that, the second another 46 bytes of what follows.
    std::string midNoTracks = mid.substr(0, 14);
    std::string midTrackCut = mid.substr(0, 60);
    // The tag in tagonly.mp3 needs its explicit length of 10, because a plain literal would end at
    // the first zero byte. It announces 5 bytes of content, and "abcde" fills them, so no audio
    // follows the tag. wavasmid.mid carries WAV data under a MIDI name.
    return {
        {"empty.wav", ""},
        {"text.wav", "Hello, this is not a sound at all."},
        {"cut.wav", wav.substr(0, wav.size() / 2)},
        {"headeronly.wav", wavHeaderOnly},
        {"format.wav", wavBadFormat},
        {"noise.wav", std::string(4000, '\xA5')},
        {"empty.mp3", ""},
        {"text.mp3", "ID3 not really an mp3 file, only words"},
        {"cut.mp3", mp3.substr(0, 100)},
        {"tagonly.mp3", std::string("ID3\x03\x00\x00\x00\x00\x00\x05", 10) + "abcde"},
        {"noise.mp3", std::string(5000, '\x5A')},
        {"empty.mid", ""},
        {"text.mid", "MThd but then nothing useful"},
        {"notracks.mid", midNoTracks},
        {"trackcut.mid", midTrackCut},
        {"wavasmid.mid", wav.substr(0, 2000)},
    };
}

TEST_F(Audio, CraftedBadFilesPlayNothingAndReturnAtOnce) {
    for (const BadFile& f : BadFiles()) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(support::WriteFileBytes(std::string("bad/") + f.name, f.bytes));
        const std::string path = std::string("bad\\") + f.name;
        // Good music is playing before each bad file is tried, so the checks at the end show that
        // a failed start also stops what was there.
        StartMusicFile("pkfile\\sentou.mp3", PlayLoop);
        // Every file goes to all three loaders, whatever its suffix, so MP3 and MIDI files are
        // tried as sounds too.
        EXPECT_EQ(LoadSoundFile(path.c_str(), 3, -1), -1);
        EXPECT_EQ(Took([&] { EXPECT_EQ(PlayOneShotFile(path.c_str(), PlayWait), -1); }), 0u);
        EXPECT_FALSE(kit::OneShotSounding());
        EXPECT_EQ(Took([&] { EXPECT_EQ(StartMusicFile(path.c_str(), PlayLoop), -1); }), 0u);
        EXPECT_EQ(kit::CurrentMusic(), kit::MusicKind::None);
        EXPECT_FALSE(kit::MusicSounding());
    }
}

TEST_F(Audio, EveryGeneratedPieceIsRecognisedAsWhatItsNameSays) {
    int mp3 = 0, midi = 0;
    for (const auto& entry : std::filesystem::directory_iterator(PONTARA_ASSET_DIR)) {
        std::string ext = entry.path().extension().string();
        if (ext != ".mp3" && ext != ".mid") continue;
        SCOPED_TRACE(entry.path().string());
        SDL_RWops* rw = SDL_RWFromFile(entry.path().c_str(), "rb");
        ASSERT_NE(rw, nullptr);
        kit::MusicKind kind = kit::ProbeMusic(rw);
        // ProbeMusic leaves the stream open, so it is closed here.
        SDL_RWclose(rw);
        EXPECT_EQ(kind, ext == ".mp3" ? kit::MusicKind::Mp3 : kit::MusicKind::Midi);
        (ext == ".mp3" ? mp3 : midi) += 1;
    }
    // Exact counts, so a piece added to or missing from the asset folder fails the test, as does a
    // folder without music.
    EXPECT_EQ(mp3, 22);
    EXPECT_EQ(midi, 1);
}

TEST_F(Audio, CallsBeforeTheKitStartsOrAfterItEndsDoNothing) {
    // SetUp has started the kit, so this ends it. Each call must then give -1, and even the
    // waiting one-shot must leave the clock at 0.
    ShutdownLibrary();
    EXPECT_EQ(LoadSoundFile("pkfile\\kako.wav", 3, -1), -1);
    EXPECT_EQ(PlayOneShotFile("pkfile\\kako.wav", PlayWait), -1);
    EXPECT_EQ(StartMusicFile("pkfile\\two.mp3", PlayLoop), -1);
    EXPECT_EQ(ChangeMusicVolume(200), -1);
    EXPECT_EQ(HaltMusic(), -1);
    EXPECT_EQ(kittest::Now(), 0u);
}

}  // namespace
