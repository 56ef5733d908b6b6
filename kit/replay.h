// The replay engine behind tools/replay: a readable input script, parsed, then played against a
// game entry on the test backend (kit_test library, kit/test/replay.cpp). Only tools and tests
// include this header.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "kit/kit_test.h"

namespace kittest {

struct ReplayShot {
    bool last = false;  // the last frame of the run rather than `index`
    uint64_t index = 0;
    std::string path;
};

struct ReplayScript {
    int port = -1;          // -1: the kit's default
    bool seedSave = false;  // write save.bin before the run
    int32_t save[5] = {};   // VersusWins, StoryStage, ClearLevel, BestChain, BestAttack
    std::vector<InputStep> input;
    std::string typed;  // raw keys for QueueTypedText
    std::vector<int> random;
    std::vector<std::string> watched;  // files whose writes go into the trace
    std::vector<ReplayShot> shots;
    uint64_t maxMs = 3600ull * 1000;  // virtual time after which the window closes
    uint64_t maxCalls = 200'000'000;  // kit calls after which the window closes
    // Kit calls in a row without a present, a key wait or a number entry, after which the window
    // closes: a loop that neither presents nor waits for input takes no input step.
    uint64_t maxCallsWithoutFrame = 10'000'000;
};

// Parses a script. On a fault, false and `error` as "line N: what is wrong".
bool ParseReplayScript(const std::string& text, ReplayScript& script, std::string& error);

struct ReplayOptions {
    std::string workDir;    // the game's working directory (created when missing)
    std::string assetDir;   // linked as workDir/pkfile when workDir has none; empty: leave it
    std::string tracePath;  // where the trace goes, one call a line (empty: no trace)
};

// What a run came to, for benchmarks and the tool's summary.
struct ReplayStats {
    uint64_t virtualMs = 0;  // the virtual clock when the entry returned
    uint64_t frames = 0;     // frames presented
    uint64_t calls = 0;      // kit calls made
    bool stalled = false;  // the window was closed after maxCallsWithoutFrame calls without a frame
};

// Runs `entry` on the test backend in the working directory with the script's input; the end of
// the input closes the window. Writes the trace and the shots. Returns false (with `error`) when
// a file could not be set up or written; `result` is the entry's result. A watched file that was
// written since the last look shows in the trace as `FileWritten NAME HEX` (its bytes in hex, at
// most the first MiB, followed by `cut` when there were more), one that became something other
// than a regular file as `FileNotRegular NAME KIND`;
// the files are looked at before every ProcessMessage, ShowBackScreen, WaitAnyInput and
// ShutdownLibrary call and once more when the entry returns.
bool RunReplay(const ReplayScript& script, const ReplayOptions& options,
               const std::function<int()>& entry, int& result, std::string& error,
               ReplayStats* stats = nullptr);

}  // namespace kittest
