// The asset folder read from its archive pkfile.dat: the same files give the same pictures, sounds
// and bytes as the loose folder; bad archives fail cleanly.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "kit/internal.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "support/support.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

// The fixtures: the generated asset of each name when it exists, else a small stand-in.
constexpr const char* kBmp = "Num.bmp";
constexpr const char* kJpg = "white.jpg";
constexpr const char* kWav = "select.wav";
constexpr const char* kMp3 = "urabekku1.mp3";

// Fills a 24-bit picture with noise from a seeded generator: the same seed gives the same file,
// another seed a different one of the same size. The mask 0xF8 clears the low three bits, so
// channel values are multiples of 8 from 0 to 248, which five bits per channel hold exactly. Rows
// are addressed by pitch because SDL may pad them.
void MakeBmp(const fs::path& path, int w, int h, unsigned seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(s, nullptr);
    std::mt19937 gen(seed);
    auto* p = static_cast<unsigned char*>(s->pixels);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w * 3; ++x)
            p[y * s->pitch + x] = static_cast<unsigned char>(gen() & 0xF8);
    }
    ASSERT_EQ(SDL_SaveBMP(s, path.c_str()), 0);
    SDL_FreeSurface(s);
}

void MakeJpg(const fs::path& path) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(s, nullptr);
    auto* p = static_cast<unsigned char*>(s->pixels);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The factors spread the gradient over nearly the whole byte without wrapping: at most
            // 63 * 4 = 252 here and 47 * 5 = 235 in the next channel.
            p[y * s->pitch + x * 3] = static_cast<unsigned char>(x * 4);
            p[y * s->pitch + x * 3 + 1] = static_cast<unsigned char>(y * 5);
            p[y * s->pitch + x * 3 + 2] = 128;
        }
    }
    ASSERT_EQ(IMG_SaveJPG(s, path.c_str(), 90), 0);
    SDL_FreeSurface(s);
}

// Appends the low n bytes of v, lowest first, as RIFF fields need. For example 22050 is 0x5622, so
// with n = 4 the bytes are 22 56 00 00.
void PutLe(Bytes& b, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// 16-bit mono PCM at 22050 Hz.
void MakeWav(const fs::path& path, uint32_t samples) {
    Bytes b;
    uint32_t data = samples * 2;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after its own first 8 bytes: 4 for WAVE, 24 for the fmt
    // chunk, 8 for the data chunk's header, then the samples. With 2205 samples that is 36 + 4410
    // = 4446.
    PutLe(b, 36 + data, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(b, 16, 4);
    PutLe(b, 1, 2);
    PutLe(b, 1, 2);
    PutLe(b, 22050, 4);
    PutLe(b, 44100, 4);
    PutLe(b, 2, 2);
    PutLe(b, 16, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    PutLe(b, data, 4);
    // A rising ramp that wraps: sample 885 is 32745, and sample 886 would be 32782, which the mask
    // turns into 14. The mask keeps every value within the positive half of a 16-bit sample.
    for (uint32_t i = 0; i < samples; ++i) PutLe(b, static_cast<uint32_t>((i * 37) & 0x7FFF), 2);
    ASSERT_TRUE(support::WriteFileBytes(path.string(), std::string(b.begin(), b.end())));
}

// Gives seeded random bytes, the same on every run. They stand for an MP3 only as data to read and
// seek in, so nothing may rely on their decoding as music.
void MakeBlob(const fs::path& path, size_t n) {
    std::string b(n, '\0');
    std::mt19937 gen(17);
    for (char& c : b) c = static_cast<char>(gen());
    ASSERT_TRUE(support::WriteFileBytes(path.string(), b));
}

// Copies the generated asset `name` into `dir`; false when there is none.
bool CopyGenerated(const char* name, const fs::path& dir) {
    fs::path from = fs::path(PONTARA_ASSET_DIR) / name;
    std::error_code ec;
    if (!fs::is_regular_file(from, ec)) return false;
    return fs::copy_file(from, dir / name, fs::copy_options::overwrite_existing, ec);
}

// Returns the status from std::system: 0 means that the shell ran and the whole command succeeded.
int Shell(const std::string& command) {
    return std::system(command.c_str());
}

std::string Quote(const fs::path& p) {
    std::string quoted(1, '\'');
    quoted += p.string();
    quoted += '\'';
    return quoted;
}

// What the kit makes of the fixtures under the game paths given.
struct View {
    std::vector<std::vector<uint16_t>> pictures;  // each drawn alone at (0, 0) on a black screen
    Bytes wavBytes, mp3Bytes;
    Uint32 wavLength = 0;      // decoded audio bytes
    Bytes mp3Middle, mp3Tail;  // read after seeks, as a music stream reads
    // Stays -1 when the file does not open, and ExpectComplete rejects that.
    Sint64 mp3Size = -1;
    uint64_t soundMs = 0;  // how long the sound plays, on the virtual clock
    int musicResult = -1;  // StartMusicFile's
};

// Wipes the screen first so that nothing of the picture drawn before can show through. A failed
// load gives an empty vector, which can never equal a drawn screen of 640 * 480 pixels. The pixels
// are copied out because the next call draws over the same screen.
std::vector<uint16_t> Drawn(const std::string& gamePath) {
    WipeDrawTarget();
    int h = LoadImageToGraph(gamePath.c_str(), 0);
    if (h == -1) return {};
    BlitGraph(0, 0, h, 0);
    const uint16_t* p = kittest::BackScreenPixels();
    return std::vector<uint16_t>(p, p + 640 * 480);
}

// A file that cannot be read and a file without bytes both come back empty, so callers that need a
// real file must also check that the result is not empty.
Bytes ReadAll(const std::string& gamePath) {
    std::vector<unsigned char> bytes;
    if (!kit::ReadAsset(gamePath.c_str(), bytes)) return {};
    return bytes;
}

// Reads up to n bytes after a seek. The result is cut to what was really read, so asking for 4096
// bytes from 100 before the end gives 100. A failed seek gives an empty result.
Bytes ReadAt(SDL_RWops* rw, Sint64 offset, int whence, size_t n) {
    if (SDL_RWseek(rw, offset, whence) < 0) return {};
    Bytes b(n);
    size_t got = SDL_RWread(rw, b.data(), 1, n);
    b.resize(got);
    return b;
}

View Look(const std::string& bmp, const std::string& jpg, const std::string& wav,
          const std::string& mp3) {
    View v;
    v.pictures.push_back(Drawn(bmp));
    v.pictures.push_back(Drawn(jpg));
    v.wavBytes = ReadAll(wav);
    if (SDL_RWops* rw = kit::OpenAsset(wav.c_str())) {
        SDL_AudioSpec format;
        Uint8* buf = nullptr;
        // The 1 hands the stream over: SDL_LoadWAV_RW closes it on success and on failure, so
        // there is no SDL_RWclose here as there is for the MP3 below.
        if (SDL_LoadWAV_RW(rw, 1, &format, &buf, &v.wavLength)) SDL_FreeWAV(buf);
    }
    v.mp3Bytes = ReadAll(mp3);
    if (SDL_RWops* rw = kit::OpenAsset(mp3.c_str())) {
        v.mp3Size = SDL_RWsize(rw);
        v.mp3Middle = ReadAt(rw, v.mp3Size / 2, RW_SEEK_SET, 4096);
        v.mp3Tail = ReadAt(rw, -100, RW_SEEK_END, 4096);
        SDL_RWclose(rw);
    }
    int sound = LoadSoundFile(wav.c_str(), 3, -1);
    uint64_t before = kittest::Now();
    // PlayWait returns when the sound has ended, so the clock's advance across the call is the
    // playing time. After a failed load nothing plays and soundMs stays too small for
    // ExpectComplete.
    if (sound != -1) PlaySoundHandle(sound, PlayWait, 1);
    v.soundMs = kittest::Now() - before;
    v.musicResult = StartMusicFile(mp3.c_str(), PlayLoop);
    HaltMusic();
    return v;
}

// Builds the path with a backslash, as a Windows game names its files, so every lookup also
// exercises the kit's handling of that separator.
std::string Game(const char* name) {
    return std::string("pkfile\\") + name;
}

class Archive : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = fs::current_path();
        realMusic_ = fs::is_regular_file(fs::path(PONTARA_ASSET_DIR) / kMp3);
        std::string pattern = (fs::temp_directory_path() / "pontara-archive-XXXXXX").string();
        // mkdtemp writes the unique name over the X's in place, so root_ may be taken from pattern
        // only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        loose_ = root_ / "loose";
        folder_ = loose_ / "pkfile";
        fs::create_directories(folder_);
        if (!CopyGenerated(kBmp, folder_)) MakeBmp(folder_ / kBmp, 40, 30, 1);
        if (!CopyGenerated(kJpg, folder_)) MakeJpg(folder_ / kJpg);
        // 2205 samples at 22050 Hz last 100 ms, comfortably more than the 50 ms ExpectComplete
        // asks for.
        if (!CopyGenerated(kWav, folder_)) MakeWav(folder_ / kWav, 2205);
        if (!CopyGenerated(kMp3, folder_)) MakeBlob(folder_ / kMp3, 300000);
    }
    void TearDown() override {
        kittest::Reset();
        std::error_code ec;
        // StartKitIn leaves the working directory inside root_, so the process goes back home
        // before the tree is deleted. The error_code versions keep a failed clean-up from
        // throwing.
        fs::current_path(home_, ec);
        fs::remove_all(root_, ec);
    }

    // Starts the kit in `dir` as the game does: archive reading on, suffix "dat".
    void StartKitIn(const fs::path& dir, bool archive = true, const char* suffix = "dat") {
        kittest::Reset();
        // Game paths are relative, so the current folder decides whether the kit meets a loose
        // pkfile folder, an archive or both. The reset before it lets one test start the kit
        // several times in different folders.
        fs::current_path(dir);
        kittest::UseTestBackend();
        kittest::Reset();
        ASSERT_EQ(InitializeLibrary(), 0);
        EnableArchiveReading(archive ? 1 : 0);
        SetArchiveFileSuffix(suffix);
    }

    // Packs the fixture folder into `zipFile`: its files at the top, or the folder itself.
    void Pack(const fs::path& zipFile, bool folderItself) {
        // With folderItself the members are named like pkfile/Num.bmp, otherwise just Num.bmp. The
        // -n list stores sound and music uncompressed while the rest may be deflated, so both
        // kinds of member get read. The cd happens in the shell's own process and leaves the
        // test's working directory alone.
        fs::create_directories(zipFile.parent_path());
        std::string command = folderItself
                                  ? "cd " + Quote(loose_) + " && zip -q -X -r -n .mp3:.wav:.mid " +
                                        Quote(zipFile) + " pkfile"
                                  : "cd " + Quote(folder_) + " && zip -q -X -r -n .mp3:.wav:.mid " +
                                        Quote(zipFile) + " .";
        ASSERT_EQ(Shell(command), 0) << command;
    }

    // The reference view. Nothing puts a pkfile.dat beside the folder in loose_, so all of it
    // comes from loose files.
    View LookFromFolder() {
        StartKitIn(loose_);
        return Look(Game(kBmp), Game(kJpg), Game(kWav), Game(kMp3));
    }

    // root_ holds everything a test writes. loose_ is a game directory inside it, and folder_ is
    // that directory's pkfile with the fixtures. home_ is the working directory to return to.
    fs::path home_, root_, loose_, folder_;
    bool realMusic_ = false;  // the generated music is there (else a stand-in of random bytes)
};

// Two views in which everything failed would also be equal, so this alone does not show that
// anything loaded; ExpectComplete checks that. The picture counts are asserted first because the
// loop indexes both lists.
void ExpectSame(const View& a, const View& b) {
    ASSERT_EQ(a.pictures.size(), b.pictures.size());
    for (size_t i = 0; i < a.pictures.size(); ++i) {
        EXPECT_TRUE(a.pictures[i] == b.pictures[i]) << "picture " << i;
    }
    EXPECT_TRUE(a.wavBytes == b.wavBytes);
    EXPECT_EQ(a.wavLength, b.wavLength);
    EXPECT_TRUE(a.mp3Bytes == b.mp3Bytes);
    EXPECT_EQ(a.mp3Size, b.mp3Size);
    EXPECT_EQ(a.mp3Middle, b.mp3Middle);
    EXPECT_EQ(a.mp3Tail, b.mp3Tail);
    EXPECT_EQ(a.soundMs, b.soundMs);
    EXPECT_EQ(a.musicResult, b.musicResult);
}

// The loose folder's view is a real one: every fixture loads and decodes.
void ExpectComplete(const View& v) {
    for (const auto& p : v.pictures) {
        ASSERT_EQ(p.size(), 640u * 480u);
        // The screen was black before the drawing, so one pixel that is not 0 shows that the
        // picture reached it.
        EXPECT_TRUE(std::any_of(p.begin(), p.end(), [](uint16_t c) { return c != 0; }));
    }
    EXPECT_GT(v.wavLength, 0u);
    EXPECT_GT(v.mp3Size, 0);
    EXPECT_EQ(static_cast<Sint64>(v.mp3Bytes.size()), v.mp3Size);
    EXPECT_EQ(v.mp3Middle.size(), 4096u);
    EXPECT_EQ(v.mp3Tail.size(), 100u);
    EXPECT_GE(v.soundMs, 50u);
}

TEST_F(Archive, SameAssetsFromTheFolderAndFromTheArchive) {
    View folder = LookFromFolder();
    ExpectComplete(folder);
    if (realMusic_) {
        EXPECT_EQ(folder.musicResult, 0);
    }
    for (bool folderItself : {false, true}) {
        SCOPED_TRACE(folderItself ? "the folder packed" : "the folder's files packed");
        fs::path packed = root_ / (folderItself ? "packed-folder" : "packed-files");
        Pack(packed / "pkfile.dat", folderItself);
        StartKitIn(packed);
        ExpectSame(Look(Game(kBmp), Game(kJpg), Game(kWav), Game(kMp3)), folder);
    }
}

// Every file of the asset folder (the generated one, or the fixtures when there is none) reads
// byte for byte the same from the archive, also when asked for in capitals.
TEST_F(Archive, EveryAssetReadsTheSameFromTheArchive) {
    fs::path source = fs::path(PONTARA_ASSET_DIR);
    std::error_code ec;
    if (!fs::is_directory(source, ec) || fs::is_empty(source, ec)) source = folder_;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(source)) {
        std::string name = e.path().filename().string();
        // Names with a leading dot are left out here just as the -x pattern leaves them out of the
        // archive, so both sides hold the same files.
        if (e.is_regular_file() && name.front() != '.') names.push_back(name);
    }
    ASSERT_FALSE(names.empty());
    fs::path packed = root_ / "all";
    fs::create_directories(packed);
    ASSERT_EQ(Shell("cd " + Quote(source) + " && zip -q -X -r -n .mp3:.wav:.mid " +
                    Quote(packed / "pkfile.dat") + " . -x '.*'"),
              0);
    fs::path loose = root_ / "linked";
    fs::create_directories(loose);
    // The link presents the asset folder under the name pkfile without copying it. Removing root_
    // later deletes the link and not the files behind it.
    fs::create_directory_symlink(source, loose / "pkfile");

    std::vector<Bytes> fromFolder;
    StartKitIn(loose);
    for (const std::string& name : names) fromFolder.push_back(ReadAll("pkfile\\" + name));
    StartKitIn(packed);
    for (size_t i = 0; i < names.size(); ++i) {
        std::string upper = names[i];
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Checked before the comparison because two failed reads are both empty and would count as
        // equal.
        ASSERT_FALSE(fromFolder[i].empty()) << names[i];
        EXPECT_TRUE(ReadAll("pkfile\\" + upper) == fromFolder[i]) << names[i];
    }
}

// Names inside the archive match without regard to case, as in the folder.
TEST_F(Archive, NamesMatchWithoutRegardToCase) {
    View folder = LookFromFolder();
    fs::path packed = root_ / "packed";
    Pack(packed / "pkfile.dat", false);
    StartKitIn(packed);
    ExpectSame(
        Look("PKFILE\\num.BMP", "pkfile\\WHITE.jpg", "PkFile\\Select.WAV", "pkfile/URABEKKU1.mp3"),
        folder);
}

// Without archive reading, or with another suffix, the archive is not read.
TEST_F(Archive, ArchiveIsReadOnlyWhenEnabledAndUnderItsSuffix) {
    fs::path packed = root_ / "packed";
    Pack(packed / "pkfile.pak", false);
    // The archive is named pkfile.pak, so it is readable only with reading enabled and the suffix
    // pak, written with or without its dot. Each other row has exactly one of the two conditions
    // wrong.
    struct Setting {
        bool enabled;
        const char* suffix;
        bool readable;
    };
    for (Setting s : {Setting{false, "pak", false}, Setting{true, "dat", false},
                      Setting{true, "pak", true}, Setting{true, ".pak", true}}) {
        SCOPED_TRACE(std::string(s.enabled ? "on " : "off ") + s.suffix);
        StartKitIn(packed, s.enabled, s.suffix);
        EXPECT_EQ(LoadImageToGraph(Game(kBmp).c_str(), 0) != -1, s.readable);
        EXPECT_EQ(!ReadAll(Game(kWav)).empty(), s.readable);
    }
}

// The loose folder comes first; the archive serves what the folder lacks.
TEST_F(Archive, LooseFilesComeFirst) {
    View folder = LookFromFolder();
    fs::path both = root_ / "both";
    fs::create_directories(both / "pkfile");
    // The archive holds other pictures under the same names, and one file the folder lacks.
    fs::path other = root_ / "other" / "pkfile";
    fs::create_directories(other);
    MakeBmp(other / kBmp, 40, 30, 99);
    MakeBmp(other / "extra.bmp", 8, 8, 5);
    ASSERT_EQ(Shell("cd " + Quote(other) + " && zip -q -X -r " + Quote(both / "pkfile.dat") + " ."),
              0);
    // Only this picture exists in both places, and the two copies differ. A match with the
    // folder's view therefore proves that the loose file won, while extra.bmp can only come from
    // the archive.
    fs::copy_file(folder_ / kBmp, both / "pkfile" / kBmp);

    StartKitIn(both);
    EXPECT_TRUE(Drawn(Game(kBmp)) == folder.pictures[0]);
    EXPECT_NE(LoadImageToGraph("pkfile\\extra.bmp", 0), -1);
    EXPECT_NE(LoadImageToGraph("pkfile\\EXTRA.BMP", 0), -1);
    EXPECT_EQ(LoadImageToGraph("pkfile\\missing.bmp", 0), -1);
}

// Broken archives make every load fail quietly, and the kit goes on.
TEST_F(Archive, BrokenArchivesFailCleanly) {
    fs::path good = root_ / "good" / "pkfile.dat";
    Pack(good, false);
    std::string zip = support::ReadFileBytes(good.string());
    ASSERT_GT(zip.size(), 100u);
    std::string garbage(zip.size(), '\0');
    std::mt19937 gen(4);
    for (char& c : garbage) c = static_cast<char>(gen());
    struct Broken {
        const char* name;
        std::string bytes;
    };
    // A zip is found through the directory at its end, so both cut files lose part of what is
    // needed to open them. The last case is 4 signature bytes and 18 zeros, 22 in all: the size of
    // an end record, here one that lists no members.
    const Broken cases[] = {
        {"empty", ""},
        {"garbage", garbage},
        {"first half", zip.substr(0, zip.size() / 2)},
        {"last byte missing", zip.substr(0, zip.size() - 1)},
        {"a zip signature and nothing else", std::string("PK\x05\x06", 4) + std::string(18, '\0')},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path dir = root_ / "broken";
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(support::WriteFileBytes((dir / "pkfile.dat").string(), c.bytes));
        StartKitIn(dir);
        EXPECT_EQ(LoadImageToGraph(Game(kBmp).c_str(), 0), -1);
        EXPECT_EQ(LoadImageToGraph(Game(kJpg).c_str(), 0), -1);
        EXPECT_TRUE(ReadAll(Game(kWav)).empty());
        EXPECT_EQ(kit::OpenAsset(Game(kMp3).c_str()), nullptr);
        EXPECT_EQ(DrawImageFile(0, 0, Game(kBmp).c_str(), 0), -1);
        EXPECT_EQ(ProcessMessage(), 0);
    }
}

// A member whose compressed data is destroyed cannot be read, while the others still can.
TEST_F(Archive, CorruptMemberFailsAlone) {
    fs::path dir = root_ / "corrupt";
    fs::create_directories(dir);
    fs::path zipFile = dir / "pkfile.dat";
    // The picture deflated first, then the sound stored.
    ASSERT_EQ(Shell("cd " + Quote(folder_) + " && zip -q -X -9 " + Quote(zipFile) + " " + kBmp +
                    " && zip -q -X -0 " + Quote(zipFile) + " " + kWav),
              0);
    std::string zip = support::ReadFileBytes(zipFile.string());
    ASSERT_GT(zip.size(), 30u);
    ASSERT_EQ(zip.substr(0, 4), std::string("PK\x03\x04", 4));
    // Reads n little-endian bytes, the reverse of PutLe. The cast to unsigned char keeps bytes of
    // 0x80 and above from being sign-extended into the higher bits.
    auto le = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= static_cast<uint32_t>(static_cast<unsigned char>(zip[at + i])) << (8 * i);
        return v;
    };
    ASSERT_EQ(le(8, 2), 8u);  // deflated
    // A local header has 30 fixed bytes, followed by the name and the extra field, whose lengths
    // stand at offsets 26 and 28. With the 7 letters of Num.bmp and no extra field the data starts
    // at 37.
    size_t start = 30 + le(26, 2) + le(28, 2);
    size_t length = le(18, 4);
    ASSERT_LE(start + length, zip.size());
    // Only the compressed data is overwritten. The headers and the directory at the end stay
    // intact, so the archive still opens and the picture is still found; the failure has to come
    // from unpacking it.
    std::fill(zip.begin() + static_cast<std::ptrdiff_t>(start),
              zip.begin() + static_cast<std::ptrdiff_t>(start + length), '\0');
    ASSERT_TRUE(support::WriteFileBytes(zipFile.string(), zip));

    StartKitIn(dir);
    EXPECT_EQ(LoadImageToGraph(Game(kBmp).c_str(), 0), -1);
    EXPECT_TRUE(ReadAll(Game(kBmp)).empty());
    EXPECT_TRUE(ReadAll(Game(kWav)) == [&] {
        std::string s = support::ReadFileBytes((folder_ / kWav).string());
        return Bytes(s.begin(), s.end());
    }());
}

// Paths that try to leave the folder, or name the folder itself, find nothing in the archive.
TEST_F(Archive, PathsOutsideTheFolderFindNothing) {
    fs::path packed = root_ / "packed";
    Pack(packed / "pkfile.dat", true);  // the archive also holds a folder "pkfile"
    StartKitIn(packed);
    // A path with .. finds nothing even when it would lead back into the folder, and a bare
    // Num.bmp fails because the archive answers only for names under pkfile. The path
    // pkfile\pkfile does exist in this archive, but as a folder.
    for (const char* path : {"pkfile", "pkfile\\", "pkfile\\pkfile", "pkfile\\..\\pkfile\\Num.bmp",
                             "..\\pkfile\\Num.bmp", "", "Num.bmp"}) {
        EXPECT_EQ(kit::OpenAsset(path), nullptr) << path;
    }
    // A single dot stays within the folder, so this path must still work.
    SDL_RWops* rw = kit::OpenAsset("pkfile\\.\\Num.bmp");
    EXPECT_NE(rw, nullptr);
    if (rw) SDL_RWclose(rw);
}

}  // namespace
