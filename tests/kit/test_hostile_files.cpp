// Files that a user or a damaged download can put beside the game: each loads as a failure, like
// a missing file, without the kit taking the memory the file claims.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "kit/audio.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "support/support.h"

namespace fs = std::filesystem;

namespace {

std::string Le(uint64_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
    return s;
}

std::string SmallBmp() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 200, 40, 40));
    SDL_SaveBMP(s, "small.bmp");
    SDL_FreeSurface(s);
    return support::ReadFileBytes("small.bmp");
}

// A BMP header that claims 65536 x 65536 pixels of 24 bits, with a little data after it.
std::string HugeHeaderBmp() {
    return "BM" + Le(154, 4) + Le(0, 4) + Le(54, 4) + Le(40, 4) + Le(65536, 4) + Le(65536, 4) +
           Le(1, 2) + Le(24, 2) + Le(0, 4) + Le(0, 4) + Le(2835, 4) + Le(2835, 4) + Le(0, 4) +
           Le(0, 4) + std::string(100, '\x55');
}

// A real JPEG whose frame header is changed to claim 30000 x 30000 pixels.
std::string HugeHeaderJpeg() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 10, 200, 90));
    IMG_SaveJPG(s, "small.jpg", 90);
    SDL_FreeSurface(s);
    std::string b = support::ReadFileBytes("small.jpg");
    for (size_t at = 2; at + 9 < b.size();) {
        const unsigned char m = static_cast<unsigned char>(b[at + 1]);
        const size_t length =
            static_cast<unsigned char>(b[at + 2]) << 8 | static_cast<unsigned char>(b[at + 3]);
        if (m == 0xC0 || m == 0xC2) {
            b[at + 5] = b[at + 7] = static_cast<char>(30000 >> 8);
            b[at + 6] = b[at + 8] = static_cast<char>(30000 & 0xFF);
            return b;
        }
        at += 2 + length;
    }
    return {};
}

std::string Be(uint64_t v, int n) {
    std::string s;
    for (int i = n - 1; i >= 0; --i) s.push_back(static_cast<char>(v >> (8 * i)));
    return s;
}

// A real JPEG whose frame header, changed to claim 16000 x 16000 pixels, follows stray bytes FF 00
// that the decoder scans through; what a walk by segment lengths from them reaches is a copy of the
// real 64 x 48 header inside a comment, which the decoder skips.
std::string StrayBytesJpeg() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 24, SDL_PIXELFORMAT_RGB24);
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 10, 200, 90));
    IMG_SaveJPG(s, "small.jpg", 90);
    SDL_FreeSurface(s);
    const std::string b = support::ReadFileBytes("small.jpg");
    for (size_t at = 2; at + 9 < b.size();) {
        const unsigned char m = static_cast<unsigned char>(b[at + 1]);
        const size_t length =
            static_cast<unsigned char>(b[at + 2]) << 8 | static_cast<unsigned char>(b[at + 3]);
        if (m == 0xC0) {
            const std::string frame = b.substr(at, 2 + length);
            std::string huge = frame;
            huge[5] = huge[7] = static_cast<char>(16000 >> 8);
            huge[6] = huge[8] = static_cast<char>(16000 & 0xFF);
            const std::string comment = "\xFF\xFE" + Be(2 + frame.size(), 2) + frame;
            const std::string stray = "\xFF" + std::string(1, '\0') + Be(frame.size() + 6, 2);
            return b.substr(0, 2) + stray + huge + comment + b.substr(2, at - 2) +
                   b.substr(at + 2 + length);
        }
        at += 2 + length;
    }
    return {};
}

// A one-track standard MIDI file holding `events`, then the end of the track `endDelta` ticks
// after the last of them.
std::string Midi(const std::string& events, int endDelta) {
    const std::string body = events + static_cast<char>(endDelta) + "\xFF\x2F" + '\0';
    return "MThd" + Be(6, 4) + Be(0, 2) + Be(1, 2) + Be(96, 2) + "MTrk" + Be(body.size(), 4) + body;
}

// The game's MIDI song with every byte of its tracks' events changed; the chunk headers stay.
std::string ScrambledMidi() {
    std::string b = support::ReadFileBytes(std::string(PONTARA_ASSET_DIR) + "/gekitei.mid");
    for (size_t at = 14; at + 8 <= b.size();) {
        const size_t length = static_cast<size_t>(static_cast<unsigned char>(b[at + 4]) << 24 |
                                                  static_cast<unsigned char>(b[at + 5]) << 16 |
                                                  static_cast<unsigned char>(b[at + 6]) << 8 |
                                                  static_cast<unsigned char>(b[at + 7]));
        for (size_t i = at + 8; i < at + 8 + length && i < b.size(); ++i)
            b[i] = static_cast<char>(b[i] ^ static_cast<char>(0xA5 + i * 7));
        at += 8 + length;
    }
    return b;
}

std::string Wav16(uint32_t samples) {
    return "RIFF" + Le(36 + samples * 2, 4) + "WAVEfmt " + Le(16, 4) + Le(1, 2) + Le(1, 2) +
           Le(22050, 4) + Le(44100, 4) + Le(2, 2) + Le(16, 2) + "data" + Le(samples * 2, 4) +
           std::string(samples * 2, '\0');
}

// Makes `path` `size` bytes long without writing them (a sparse file): `head`, then zeros.
void SparseFile(const std::string& path, const std::string& head, uint64_t size) {
    ASSERT_TRUE(support::WriteFileBytes(path, head));
    fs::resize_file(path, size);
}

// A ZIP file whose one stored member `name` is `size` bytes of zeros, most of it a hole.
void SparseZip(const std::string& path, const std::string& name, uint64_t size) {
    const std::string local = "PK\x03\x04" + Le(10, 2) + Le(0, 2) + Le(0, 2) + Le(0, 4) + Le(0, 4) +
                              Le(size, 4) + Le(size, 4) + Le(name.size(), 2) + Le(0, 2) + name;
    const std::string central = "PK\x01\x02" + Le(20, 2) + Le(10, 2) + Le(0, 2) + Le(0, 2) +
                                Le(0, 4) + Le(0, 4) + Le(size, 4) + Le(size, 4) +
                                Le(name.size(), 2) + Le(0, 2) + Le(0, 2) + Le(0, 2) + Le(0, 2) +
                                Le(0, 4) + Le(0, 4) + name;
    const uint64_t centralAt = local.size() + size;
    const std::string end = "PK\x05\x06" + Le(0, 2) + Le(0, 2) + Le(1, 2) + Le(1, 2) +
                            Le(central.size(), 4) + Le(centralAt, 4) + Le(0, 2);
    SparseFile(path, local, centralAt);
    std::FILE* f = std::fopen(path.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    const std::string tail = central + end;
    ASSERT_EQ(std::fwrite(tail.data(), 1, tail.size(), f), tail.size());
    std::fclose(f);
}

long MaxResidentKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

enum class Loader { Picture, Sound, Music };

int Load(Loader loader, const char* file) {
    switch (loader) {
        case Loader::Picture:
            return LoadImageToGraph(file, 0);
        case Loader::Sound:
            return LoadSoundFile(file, 3, -1);
        case Loader::Music:
            return StartMusicFile(file, PlayLoop);
    }
    return 0;
}

class HostileFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        support::EnterScratchDir();
        fs::create_directory("beside");
        kittest::Reset();
        kittest::UseTestBackend();
        ASSERT_EQ(InitializeLibrary(), 0);
        EnableArchiveReading(1);
    }
    void TearDown() override { kittest::Reset(); }
};

// Each file loads as -1 (music: an empty slot) within a small rise of the process's peak memory,
// whatever the file claims to hold; a well-formed file beside them still loads.
TEST_F(HostileFiles, LoadAsFailuresWithinBoundedMemory) {
    constexpr uint64_t kGiB = uint64_t{1} << 30;
    struct Case {
        const char* what;
        const char* file;
        Loader loader;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a 64 GiB sparse picture", "beside\\huge.bmp", Loader::Picture,
         [] { SparseFile("beside/huge.bmp", SmallBmp(), 64 * kGiB); }},
        {"a 64 GiB sparse sound", "beside\\huge.wav", Loader::Sound,
         [] { SparseFile("beside/huge.wav", Wav16(64), 64 * kGiB); }},
        {"a 64 GiB sparse piece of music", "beside\\huge.mp3", Loader::Music,
         [] { SparseFile("beside/huge.mp3", std::string(), 64 * kGiB); }},
        {"a BMP header of 65536 x 65536", "beside\\wide.bmp", Loader::Picture,
         [] { ASSERT_TRUE(support::WriteFileBytes("beside/wide.bmp", HugeHeaderBmp())); }},
        {"a JPEG frame of 30000 x 30000", "beside\\wide.jpg", Loader::Picture,
         [] {
             const std::string jpeg = HugeHeaderJpeg();
             ASSERT_FALSE(jpeg.empty());
             ASSERT_TRUE(support::WriteFileBytes("beside/wide.jpg", jpeg));
         }},
        {"a JPEG frame of 16000 x 16000 behind stray bytes", "beside\\stray.jpg", Loader::Picture,
         [] {
             const std::string jpeg = StrayBytesJpeg();
             ASSERT_FALSE(jpeg.empty());
             ASSERT_TRUE(support::WriteFileBytes("beside/stray.jpg", jpeg));
         }},
        {"a sound whose second format chunk claims a high rate", "beside\\twice.wav", Loader::Sound,
         [] {
             // SDL decodes by the first chunk: 2 kHz 8-bit mono, where 16 MiB are 2 hours.
             const uint32_t data = 16u << 20;
             const std::string first = "fmt " + Le(16, 4) + Le(1, 2) + Le(1, 2) + Le(2000, 4) +
                                       Le(2000, 4) + Le(1, 2) + Le(8, 2);
             const std::string second = "fmt " + Le(16, 4) + Le(1, 2) + Le(8, 2) + Le(192000, 4) +
                                        Le(192000 * 32, 4) + Le(32, 2) + Le(32, 2);
             SparseFile("beside/twice.wav",
                        "RIFF" + Le(4 + 2 * 24 + 8 + data, 4) + "WAVE" + first + second + "data" +
                            Le(data, 4),
                        12 + 2 * 24 + 8 + data);
         }},
        {"a sound claiming hours at a low rate", "beside\\long.wav", Loader::Sound,
         [] {
             // 8 kHz 8-bit mono: 16 MiB of samples are 35 minutes, 370 MB at the mixer's rate.
             const uint32_t data = 16u << 20;
             SparseFile("beside/long.wav",
                        "RIFF" + Le(36 + data, 4) + "WAVEfmt " + Le(16, 4) + Le(1, 2) + Le(1, 2) +
                            Le(8000, 4) + Le(8000, 4) + Le(1, 2) + Le(8, 2) + "data" + Le(data, 4),
                        44 + data);
         }},
        {"a MIDI song of nothing but its end, under a looped name", "beside\\openinga.mp3",
         Loader::Music,
         [] {
             const std::string empty = Midi(std::string(), 0);
             ASSERT_EQ(empty.size(), 26u);
             ASSERT_TRUE(support::WriteFileBytes("beside/openinga.mp3", empty));
         }},
        {"a MIDI song with its events scrambled", "beside\\sentou.mp3", Loader::Music,
         [] { ASSERT_TRUE(support::WriteFileBytes("beside/sentou.mp3", ScrambledMidi())); }},
        {"a MIDI song whose note and end are all at its first tick", "beside\\one.mp3",
         Loader::Music,
         [] {
             ASSERT_TRUE(support::WriteFileBytes(
                 "beside/one.mp3", Midi(std::string("\0\x90\x3C\x64\0\x80\x3C\0", 8), 0)));
         }},
        {"a MIDI song that lasts a beat and sounds no note", "beside\\two.mp3", Loader::Music,
         [] {
             ASSERT_TRUE(
                 support::WriteFileBytes("beside/two.mp3", Midi(std::string("\0\xC0\x05", 3), 96)));
         }},
        {"a 256 MiB archive member (picture)", "vault\\big.bmp", Loader::Picture,
         [] { SparseZip("vault.dat", "big.bmp", 256u << 20); }},
        {"a 256 MiB archive member (sound)", "vault\\big.bmp", Loader::Sound, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        if (HasFatalFailure()) return;
        const long before = MaxResidentKb();
        EXPECT_EQ(Load(c.loader, c.file), -1);
        EXPECT_EQ(kit::CurrentMusic(), kit::MusicKind::None);
        // A refused file costs at most its header: far below the 64 MiB an asset may take.
        EXPECT_LT(MaxResidentKb() - before, 32 * 1024);
    }
    ASSERT_TRUE(support::WriteFileBytes("beside/small.bmp", SmallBmp()));
    EXPECT_GT(LoadImageToGraph("beside\\small.bmp", 0), 0);
    ASSERT_TRUE(support::WriteFileBytes("beside/short.wav", Wav16(2205)));
    EXPECT_GT(LoadSoundFile("beside\\short.wav", 3, -1), 0);
    ASSERT_TRUE(support::WriteFileBytes("beside/tune.mp3",
                                        Midi(std::string("\0\x90\x3C\x64\x60\x80\x3C\0", 8), 0)));
    EXPECT_EQ(StartMusicFile("beside\\tune.mp3", PlayLoop), 0);
    EXPECT_EQ(kit::CurrentMusic(), kit::MusicKind::Midi);
}

}  // namespace
