// The replay tool: its script format, a run of a small fixture game through the replay engine,
// and the tool itself refusing a malformed script.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kit/kit.h"
#include "kit/kit_test.h"
#include "kit/replay.h"
#include "support/replay_run.h"
#include "support/support.h"

namespace {

// Tests the replay at three levels: the parser on script text, RunReplay with small games inside
// the test process, and the finished tool through RunTool. A script becomes input steps, typed
// text and random numbers; FixtureGame turns these into frames and a save file; and the tests read
// back the shots, the save and the trace. Cells and Corner reduce a shot to a number that can be
// compared with the script. Tests that touch files enter a scratch directory first, because their
// paths are relative.
struct GoodCase {
    const char* script;
    std::vector<kittest::InputStep> input;
    std::string typed;
    std::vector<int> random;
};

TEST(ReplayScript, ReadsEveryCommand) {
    // An input step is a key mask with a number of frames. hold and idle give the frames they
    // name, while a press has 0 frames, and "press any" has mask 0 too. "press Z 3" becomes three
    // separate steps. In the typed text Backspace is b, Escape is e and Enter is a newline, so "12
    // Backspace 3 Enter" gives "12b3" and a newline. "random 2*3" stands for 2, 2, 2.
    const GoodCase cases[] = {
        {"hold Z 3\nidle 2\npress X\npress any\n",
         {{InputZ, 3}, {0, 2}, {InputX, 0}, {0, 0}},
         "",
         {}},
        {"# a comment\n\n  hold down+LEFT+esc 1   # trailing\n",
         {{InputDown | InputLeft | InputEscape, 1}},
         "",
         {}},
        {"numbers 192 168 0 1\ntype 12 Backspace 3 Enter Escape 127.0.0.1 Enter\n",
         {},
         "192\n168\n0\n1\n12b3\ne127.0.0.1\n",
         {}},
        {"random 0 4 1000\nrandom 7\n", {}, "", {0, 4, 1000, 7}},
        {"random 2*3 0*1 9\n", {}, "", {2, 2, 2, 0, 9}},
        {"press Z 3\npress any 2\n",
         {{InputZ, 0}, {InputZ, 0}, {InputZ, 0}, {0, 0}, {0, 0}},
         "",
         {}},
        {"press Space+A+S+D+Q+W+C+Up+Right\n",
         {{InputSpace | InputA | InputS | InputD | InputQ | InputW | InputC | InputUp | InputRight,
           0}},
         "",
         {}},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.script);
        kittest::ReplayScript s;
        std::string error;
        ASSERT_TRUE(kittest::ParseReplayScript(c.script, s, error)) << error;
        // The sizes must agree before the loop indexes both lists.
        ASSERT_EQ(s.input.size(), c.input.size());
        for (size_t i = 0; i < c.input.size(); ++i) {
            EXPECT_EQ(s.input[i].mask, c.input[i].mask) << i;
            EXPECT_EQ(s.input[i].frames, c.input[i].frames) << i;
        }
        EXPECT_EQ(s.typed, c.typed);
        EXPECT_EQ(s.random, c.random);
    }
    kittest::ReplayScript s;
    std::string error;
    ASSERT_TRUE(kittest::ParseReplayScript(
        "port 10123\nsave -1 114 2 5 2147483647\nshot 3 a.png\nshot last b.png\nlimit ms 5000\n"
        "limit calls 99\n",
        s, error));
    EXPECT_EQ(s.port, 10123);
    EXPECT_TRUE(s.seedSave);
    // The save fields cover the signed 32-bit range: -1 is accepted and so is 2147483647, whereas
    // one more is refused in the test below.
    EXPECT_EQ(s.save[0], -1);
    EXPECT_EQ(s.save[1], 114);
    EXPECT_EQ(s.save[4], 2147483647);
    ASSERT_EQ(s.shots.size(), 2u);
    EXPECT_EQ(s.shots[0].index, 3u);
    EXPECT_FALSE(s.shots[0].last);
    // "shot last" sets a flag instead of an index, as the number of frames isn't known when the
    // script is read.
    EXPECT_TRUE(s.shots[1].last);
    EXPECT_EQ(s.maxMs, 5000u);
    EXPECT_EQ(s.maxCalls, 99u);
    ASSERT_TRUE(kittest::ParseReplayScript("limit stall 77\n", s, error));
    EXPECT_EQ(s.maxCallsWithoutFrame, 77u);
    EXPECT_TRUE(s.watched.empty());
    ASSERT_TRUE(kittest::ParseReplayScript("watch save.bin\nwatch other.dat\n", s, error));
    // Watched names add up over several lines and keep their order.
    EXPECT_EQ(s.watched, (std::vector<std::string>{"save.bin", "other.dat"}));
}

TEST(ReplayScript, RefusesMalformedLinesWithTheirNumber) {
    struct BadCase {
        const char* script;
        int line;
    };
    // Lines count from 1, and blank and comment lines count too, so the "hold Y" after two empty
    // lines is reported as 3. The limit on random numbers applies to the whole script: 9999999
    // pass on the first line, and the 2 on the next bring the total to 10000001, which is refused
    // there.
    const BadCase cases[] = {{"jump 3\n", 1},
                             {"hold Z 3\nhold Z\n", 2},
                             {"hold Z 0\n", 1},
                             {"\n\nhold Y 3\n", 3},
                             {"idle -1\n", 1},
                             {"press\n", 1},
                             {"press Z+\n", 1},
                             {"numbers 1 x\n", 1},
                             {"type 12 Tab\n", 1},
                             {"random -1\n", 1},
                             {"random 1*0\n", 1},
                             {"random *3\n", 1},
                             {"random 1*\n", 1},
                             {"random 1*2*3\n", 1},
                             {"random 0*10000001\n", 1},
                             {"random 0*9999999\nrandom 0*2\n", 2},
                             {"press Z 0\n", 1},
                             {"press Z 2 3\n", 1},
                             {"watch\n", 1},
                             {"watch a b\n", 1},
                             {"port 70000\n", 1},
                             {"save 1 2 3 4\n", 1},
                             {"save 1 2 3 4 2147483648\n", 1},
                             {"shot first a.png\n", 1},
                             {"# ok\nshot 1\n", 2},
                             {"limit hours 3\n", 1}};
    for (const BadCase& c : cases) {
        kittest::ReplayScript s;
        std::string error;
        EXPECT_FALSE(kittest::ParseReplayScript(c.script, s, error)) << c.script;
        EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ":", 0), 0u) << c.script << error;
    }
}

// A small game: shows a frame coloured by the keys held, waits for a key on X, draws a random
// number of cells, and on leaving adds one to the first field of save.bin.
int FixtureGame() {
    if (InitializeLibrary() != 0) return -1;
    // Five 32-bit fields, 20 bytes in all. Without a file they stay 0, and a file of fewer bytes
    // ends the game with -2.
    int32_t save[5] = {};
    if (FILE* f = std::fopen("save.bin", "rb")) {
        size_t got = std::fread(save, 1, sizeof save, f);
        std::fclose(f);
        if (got != sizeof save) return -2;
    }
    int frames = 0;
    // ProcessMessage turns non-zero once the replay wants the game to end, and that is the way out
    // of this loop.
    while (ProcessMessage() == 0) {
        int mask = GetPadInputMask(InputKeyboardAndPad1);
        DrawRectangle(0, 0, 640, 480,
                      mask & InputZ ? MakeColorValue(255, 0, 0) : MakeColorValue(0, 0, 255), 1);
        // Drawn once per frame, so the scripted numbers fall to the frames in order: 3 to the
        // first, 0 to the second, 9 to the third.
        int cells = PickRandomNumber(9);
        // Cells are 20 wide and start 24 apart, so cell 2 covers x 48 to 68 and a dark gap remains
        // between neighbours.
        for (int i = 0; i < cells; ++i)
            DrawRectangle(24 * i, 0, 24 * i + 20, 20, MakeColorValue(255, 255, 255), 1);
        ShowBackScreen();
        WipeDrawTarget();
        // Waits only after the frame is shown, so the frame with X held is complete before the
        // scripted press is used up.
        if (mask & InputX) WaitAnyInput();
        ++frames;
    }
    // Field 0 proves that the old save was read, and field 1 carries the frame count out to the
    // test.
    save[0] += 1;
    save[1] = frames;
    if (FILE* f = std::fopen("save.bin", "wb")) {
        std::fwrite(save, 1, sizeof save, f);
        std::fclose(f);
    }
    // The save is written before this call, and the test relies on it: the file must show in the
    // trace just before the last entry.
    ShutdownLibrary();
    // Differs from the error results -1 and -2, so the test can tell a full run from an early
    // return.
    return 7;
}

// Counts white cells by one pixel in each of ten places, at y 10 and x 24 * i + 10, which is the
// middle of a cell. Ten places are one more than the game can fill. An unreadable file gives -1,
// which no count can equal.
int Cells(const std::string& png) {
    SDL_Surface* s = IMG_Load(png.c_str());
    if (!s) return -1;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
    int n = 0;
    for (int i = 0; i < 10; ++i) {
        uint32_t p = *reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(c->pixels) +
                                                        10 * c->pitch + (24 * i + 10) * 4);
        // The format uses 4 bytes per pixel but only 24 bits for colour, so the unused byte is
        // masked off.
        n += (p & 0xFFFFFF) == 0xFFFFFF;
    }
    SDL_FreeSurface(c);
    SDL_FreeSurface(s);
    return n;
}

// Reads the pixel at 600, 400. The cells end at about x 212 and y 20, so this point shows the
// frame's own colour. A failed load gives 1, which is neither the red nor the blue expected.
uint32_t Corner(const std::string& png) {
    SDL_Surface* s = IMG_Load(png.c_str());
    if (!s) return 1;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGB888, 0);
    uint32_t p = *reinterpret_cast<const uint32_t*>(static_cast<uint8_t*>(c->pixels) +
                                                    400 * c->pitch + 600 * 4);
    SDL_FreeSurface(c);
    SDL_FreeSurface(s);
    return p & 0xFFFFFF;
}

TEST(Replay, RunsTheFixtureFromItsScriptAndWritesEverything) {
    // Kept so that the test can check below that RunReplay comes back to this directory.
    std::string root = support::EnterScratchDir();
    const char* text =
        "save 41 0 0 0 0\n"
        "watch save.bin\n"
        "watch never.bin\n"
        "random 3 0 9\n"
        "hold Z 2\n"
        "hold X 1\n"
        "press Z\n"
        "idle 2\n"
        "shot 1 red.png\n"
        "shot 2 blue.png\n"
        "shot last last.png\n";
    kittest::ReplayScript script;
    std::string error;
    ASSERT_TRUE(kittest::ParseReplayScript(text, script, error)) << error;
    kittest::ReplayOptions options;
    // The shots and save.bin land under this folder, while the trace path is taken from the
    // directory the test stands in.
    options.workDir = "run";
    options.assetDir = PONTARA_ASSET_DIR;
    options.tracePath = "trace.txt";
    int result = 0;
    kittest::ReplayStats stats;
    ASSERT_TRUE(kittest::RunReplay(script, options, FixtureGame, result, error, &stats)) << error;
    EXPECT_EQ(result, 7);
    // Two frames for "hold Z 2", one for "hold X 1", one for the Z press and two for "idle 2" make
    // 6.
    EXPECT_EQ(stats.frames, 6u);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(root));
    EXPECT_TRUE(std::filesystem::is_symlink("run/pkfile"));

    // Frames: two with Z (red), then X, then the press of Z seen after the key wait, then idle.
    EXPECT_EQ(Corner("run/red.png"), 0xFF0000u);
    EXPECT_EQ(Corner("run/blue.png"), 0x0000FFu);
    EXPECT_EQ(Cells("run/red.png"), 0);  // the scripted 0
    EXPECT_EQ(Cells("run/blue.png"), 9);
    // The script gives only three numbers, so the count in the last frame isn't fixed; the check
    // still fails on -1, a missing shot.
    EXPECT_GE(Cells("run/last.png"), 0);

    std::string save = support::ReadFileBytes("run/save.bin");
    // The memcpy below takes 20 bytes, so the size must be certain first.
    ASSERT_EQ(save.size(), 20u);
    int32_t fields[5];
    std::memcpy(fields, save.data(), 20);
    EXPECT_EQ(fields[0], 42) << "the seeded save was read and written back";
    EXPECT_EQ(fields[1], 6) << "frames until the input ended and closed the window";

    // The seeded save is no write; the game's one write shows once, with its bytes, at the look
    // before the kit's end, and a file never written never shows.
    std::ifstream trace("trace.txt");
    std::string line;
    std::vector<std::string> ops;
    std::vector<std::string> written;
    while (std::getline(trace, line)) {
        std::istringstream words(line);
        std::string time, op, name, hex;
        // A trace line starts with a time and the operation. The file entries go on with the name
        // and the content in hex.
        words >> time >> op;
        ops.push_back(op);
        if (op == "FileWritten" || op == "FileRemoved") {
            words >> name >> hex;
            written.push_back(name + " " + hex);
        }
    }
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.front(), "InitializeLibrary");
    EXPECT_EQ(ops.back(), "ShutdownLibrary");
    EXPECT_EQ(ops[ops.size() - 2], "FileWritten");
    // The fields are little-endian: 2a000000 is 42, 06000000 is 6, and the other three are 0.
    EXPECT_EQ(written,
              (std::vector<std::string>{"save.bin 2a00000006000000000000000000000000000000"}));
    // The file entries come from watching and not from a kit call, so they are taken off before
    // comparing with the counted calls.
    EXPECT_EQ(stats.calls, ops.size() - written.size());
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "ShowBackScreen"), 6);
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "WaitAnyInput"), 1);
}

TEST(Replay, AGameStuckInALoopStillEnds) {
    support::EnterScratchDir();
    kittest::ReplayScript script;
    std::string error;
    // The game never shows a frame, so the five frames of the hold can't run out; the limit of
    // 1000 calls has to end the run.
    ASSERT_TRUE(kittest::ParseReplayScript("hold Z 5\nlimit calls 1000\n", script, error));
    int result = 0;
    ASSERT_TRUE(kittest::RunReplay(
        script, {},
        [] {
            InitializeLibrary();
            while (ProcessMessage() == 0) GetPadInputMask(InputKeyboardAndPad1);  // never presents
            return 3;
        },
        result, error))
        << error;
    // The 3 shows that the game left its loop and returned by itself, instead of being cut off.
    EXPECT_EQ(result, 3);
}

int RunTool(const std::string& args) {
    return support::RunReplayTool(args);
}

// A watched path that is not a regular file is traced as what it is, never read: neither before
// the run nor when the game's folder changes under it.
TEST(Replay, AWatchedPathThatIsNotAFileIsTracedAsSuch) {
    namespace fs = std::filesystem;
    struct Case {
        const char* kind;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*make)();
    };
    const Case cases[] = {
        {"directory", [] { fs::create_directory("save.bin"); }},
        {"fifo", [] { ASSERT_EQ(mkfifo("save.bin", 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        support::EnterScratchDir();
        fs::create_directory("run");
        // make works in the current directory, so the test steps into the run folder and back out
        // again for RunReplay.
        ASSERT_EQ(chdir("run"), 0);
        c.make();  // there before the run
        ASSERT_EQ(chdir(".."), 0);
        kittest::ReplayScript script;
        std::string error;
        ASSERT_TRUE(kittest::ParseReplayScript("watch save.bin\nhold Z 3\n", script, error));
        kittest::ReplayOptions options;
        options.workDir = "run";
        options.tracePath = "trace.txt";
        int result = 0;
        ASSERT_TRUE(kittest::RunReplay(
            script, options,
            [&c] {
                // This game puts a regular file in place of the directory or fifo and then swaps
                // it back. A ShowBackScreen follows each change, so that each state can be seen
                // before the next replaces it.
                InitializeLibrary();
                ShowBackScreen();
                // remove_all takes a directory as well as a fifo. It must come before the write,
                // since a directory can't be written and opening a fifo for writing waits for a
                // reader.
                fs::remove_all("save.bin");
                support::WriteFileBytes("save.bin", "ab");
                ShowBackScreen();
                fs::remove_all("save.bin");
                c.make();
                ShowBackScreen();
                ShutdownLibrary();
                return 0;
            },
            result, error))
            << error;
        std::vector<std::string> seen;
        for (const support::TracedCall& call : support::ReadTraceFile("trace.txt")) {
            // Keeps only the entries about files, which all start with "File", and drops the kit
            // calls.
            if (call.op.rfind("File", 0) == 0) seen.push_back(call.line);
        }
        // What lay there before the run gives no entry. Then come the two bytes of "ab", 61 and 62
        // in hex, and last the kind of thing that replaced the file.
        EXPECT_EQ(seen,
                  (std::vector<std::string>{"FileWritten save.bin 6162",
                                            std::string("FileNotRegular save.bin ") + c.kind}));
    }
    // The tool itself, watching a folder named save.bin while the game runs.
    support::EnterScratchDir();
    fs::create_directories("w/save.bin");
    ASSERT_TRUE(support::WriteFileBytes("s.txt", "watch save.bin\nidle 3\n"));
    // The folder standing in place of the save must not make the tool fail, so the exit code is
    // still 0.
    EXPECT_EQ(RunTool("--dir w s.txt"), 0);
    EXPECT_NE(support::ReadFileBytes("out.txt").find("GameMain returned 0"), std::string::npos);
}

// The versus wait for a peer that never comes neither presents nor moves the virtual clock while
// the idle step is in force; the run ends after the stall limit, and the tool says so.
TEST(ReplayTool, AGameLoopingWithoutAFrameEndsAfterTheStallLimit) {
    support::EnterScratchDir();
    // The process number spreads tests that run side by side over ports 47000 to 47999; process
    // 12345 gets 47345.
    const std::string port = std::to_string(47000 + getpid() % 1000);
    const std::string common =
        "port " + port + "\npress Z\nidle 21\nhold Down 1\nhold Down+Z 2\nidle 5\n";
    struct Case {
        const char* limit;
        uint64_t stall;
    };
    // The second case has no limit line, so it shows the default of ten million calls.
    const Case cases[] = {{"limit stall 50000\n", 50000}, {"", 10'000'000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stall);
        ASSERT_TRUE(support::WriteFileBytes("s.txt", common + c.limit));
        // The trace goes to /dev/null because millions of calls would otherwise fill a very large
        // file.
        EXPECT_EQ(RunTool("--dir w --trace /dev/null s.txt"), 0);
        const std::string out = support::ReadFileBytes("out.txt");
        EXPECT_NE(out.find("stalled: " + std::to_string(c.stall) + " kit calls without a frame"),
                  std::string::npos)
            << out;
        unsigned long long calls = 0;
        const size_t at = out.find(" frames, ");
        ASSERT_NE(at, std::string::npos);
        // " frames, " is 9 characters long, so the number of calls starts right after it.
        calls = std::strtoull(out.c_str() + at + 9, nullptr, 10);
        // The total also holds the calls made before the stall began, so it may exceed the limit,
        // but by less than 10000.
        EXPECT_GE(calls, c.stall);
        EXPECT_LT(calls, c.stall + 10000);
    }
}

TEST(ReplayTool, RefusesAMalformedScriptWithItsLineNumber) {
    support::EnterScratchDir();
    ASSERT_TRUE(support::WriteFileBytes("bad.txt", "hold Z 3\nidle 2\nhold Banana 4\n"));
    // The first two lines are valid, so the error must name the third. A bad script, a missing
    // script and an unknown option all end with code 2.
    EXPECT_EQ(RunTool("--dir w bad.txt"), 2);
    EXPECT_NE(support::ReadFileBytes("err.txt").find("line 3"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("w/trace.txt")) << "nothing runs";
    EXPECT_EQ(RunTool("no-such-script.txt"), 2);
    EXPECT_EQ(RunTool("--bogus x"), 2);
}

// The tool runs the game itself and writes its trace and save.bin where asked.
TEST(ReplayTool, RunsTheGameAndWritesTheTraceAndTheSave) {
    support::EnterScratchDir();
    ASSERT_TRUE(support::WriteFileBytes("s.txt", "save 3 0 0 0 0\nidle 3\n"));
    EXPECT_EQ(RunTool("--dir w --save-out final.bin s.txt"), 0);
    std::string trace = support::ReadFileBytes("w/trace.txt");
    EXPECT_NE(trace.find(" InitializeLibrary"), std::string::npos);
    // 20 bytes are the five 32-bit fields of the save.
    EXPECT_EQ(support::ReadFileBytes("final.bin").size(), 20u);
    EXPECT_NE(support::ReadFileBytes("out.txt").find("GameMain returned"), std::string::npos);

    // A run that writes no save leaves nothing to copy, and that is no error.
    ASSERT_TRUE(support::WriteFileBytes("t.txt", "idle 3\n"));
    // Uses a new folder, v, because the save in w from the run above would otherwise be there to
    // copy.
    EXPECT_EQ(RunTool("--dir v --save-out none.bin t.txt"), 0) << support::ReadFileBytes("err.txt");
    // Confirms the premise first: only when the run left no save does the missing copy prove
    // anything.
    ASSERT_FALSE(std::filesystem::exists("v/save.bin"));
    EXPECT_FALSE(std::filesystem::exists("none.bin"));
}

}  // namespace
