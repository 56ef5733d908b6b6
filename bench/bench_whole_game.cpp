// A whole story battle against the CPU through the replay engine, as the replay tool runs it:
// the title, story mode, stage 0's scene, the battle won by all-red pieces falling by
// themselves, and the victory. Reports how much faster than real time the run goes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/bench_support.h"
#include "kit/kit.h"
#include "kit/replay.h"
#include "shell/shell.h"

namespace {

constexpr const char* kScript =
    "random 0*100000\n"
    "press any\n"
    "hold Up+Z 30\n"
    "press any 8\n"
    "idle 1000000\n"
    "press any\n";

void BM_WholeCpuBattle(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path& scratch = bench::EnterScratchDir();
    if (scratch.empty()) {
        state.SkipWithError("cannot make a scratch folder");
        return;
    }
    const fs::path dir = scratch / "whole_game";
    kittest::ReplayScript script;
    std::string error;
    if (!kittest::ParseReplayScript(kScript, script, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    double virtualMs = 0;
    double wallMs = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        std::error_code ec;
        fs::remove(dir / "save.bin", ec);
        ResetGameGlobals();
        kittest::ReplayOptions options;
        options.workDir = dir.string();
        options.assetDir = PONTARA_ASSET_DIR;
        kittest::ReplayStats stats;
        int result = 0;
        const auto start = std::chrono::steady_clock::now();
        const bool ok = kittest::RunReplay(
            script, options, [] { return GameMain(nullptr, nullptr, nullptr, 0); }, result, error,
            &stats);
        const auto end = std::chrono::steady_clock::now();
        if (!ok || StoryStage != 1) {
            state.SkipWithError(ok ? "the battle was not won" : error.c_str());
            return;
        }
        // The battle is won without its pictures too: what the game loaded at start-up says
        // whether this was the real run.
        if (!bench::StartupAssetsLoaded(state)) return;
        virtualMs += static_cast<double>(stats.virtualMs);
        wallMs += std::chrono::duration<double, std::milli>(end - start).count();
        frames += stats.frames;
    }
    state.counters["virtual_s"] = virtualMs / 1000.0 / static_cast<double>(state.iterations());
    state.counters["frames"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
    state.counters["faster_than_real_time"] = wallMs > 0 ? virtualMs / wallMs : 0;
}
BENCHMARK(BM_WholeCpuBattle)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
