// The battle's per-frame work on the test backend: one frame of the game's battle loop without a
// landing on a busy board (beside the bare present of the same run), and a chain resolution on a
// full board, all with the build's pictures loaded.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "battle/battle.h"
#include "bench/bench_support.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "shell/shell.h"
#include "story/story.h"

namespace {

// A board pattern without a run of three in any direction: colour (c + 2r) mod 4.
void FillWithoutRuns(int fromRow) {
    for (int c = 0; c < BoardColumns; ++c) {
        for (int r = 0; r < BoardRows; ++r) {
            Board[c * BoardRows + r] =
                r >= fromRow ? static_cast<int8_t>((c + 2 * r) % 4 + 1) : BlockEmpty;
        }
    }
}

// The kit on the test backend with GameMain's start-up assets, a battle of character 5 against 5
// started in story mode; false (and the benchmark stopped) when an asset does not load.
bool StartKit(benchmark::State& state) {
    bench::EnterScratchDir();
    kittest::Reset();
    kittest::UseTestBackend();
    InitializeLibrary();
    ResetGameGlobals();
    kittest::SetTraceSink([](const kittest::TraceEvent&) {});
    kittest::KeepFrames(0);
    LoadStartupAssets();
    PlayerCharacter = 5;
    OpponentCharacter = 5;
    ApplyPlayerStats();
    ApplyOpponentStats();
    LoadPortraitSet(PlayerPortraits, "dorube");
    LoadPortraitSet(OpponentPortraits, "dorube");
    if (!bench::StartupAssetsLoaded(state) ||
        !bench::AllLoaded(state,
                          {PlayerPortraits[0], PlayerPortraits[1], PlayerPortraits[2],
                           OpponentPortraits[0], OpponentPortraits[1], OpponentPortraits[2]},
                          "the portraits of dorube")) {
        kittest::Reset();
        return false;
    }
    FlowState = FlowInBattle;
    StartBattle();
    ResetBattleEndChecks();
    if (!bench::AllLoaded(state, {BlockSound}, "pkfile\\kako.wav")) {
        kittest::Reset();
        return false;
    }
    FallInterval = INT32_MAX;
    CpuAttackThreshold = INT32_MAX;
    kittest::HoldKeys(0);
    return true;
}

// One frame of GameMain's battle loop, with A released and no landing. The test backend's present
// keeps no picture, so at the frame's own ShowBackScreen the back screen also goes through the
// real backend's present path, as it would on screen.
void BattleFrameWithoutLanding(benchmark::State& state) {
    if (!StartKit(state)) return;
    FillWithoutRuns(6);
    PendingDamage = 12345;
    AttackTotal = 6789;
    kittest::SetTraceSink([](const kittest::TraceEvent& e) {
        if (e.op == "ShowBackScreen") kittest::PresentThroughRealPath();
    });
    for (auto _ : state) {
        RunBattleFrame();
        benchmark::DoNotOptimize(Board);
    }
    if (FlowState != FlowInBattle) state.SkipWithError("the battle ended during the frames");
    kittest::Reset();
}
BENCHMARK(BattleFrameWithoutLanding)->Repetitions(5)->Unit(benchmark::kMicrosecond);

// The present alone, in the same set-up: what a frame costs without the battle's own work.
void BarePresent(benchmark::State& state) {
    if (!StartKit(state)) return;
    FillWithoutRuns(6);
    DrawBattleScreen();
    for (auto _ : state) {
        ShowBackScreen();
        kittest::PresentThroughRealPath();
    }
    kittest::Reset();
}
BENCHMARK(BarePresent)->Repetitions(5)->Unit(benchmark::kMicrosecond);

// One resolution of a full board (one pass that removes nothing), its waits virtual.
void ResolveChainFullBoard(benchmark::State& state) {
    if (!StartKit(state)) return;
    FillWithoutRuns(0);
    int8_t full[8 * 16];
    std::memcpy(full, Board, sizeof full);
    PieceColumn = 4;
    PieceRow = 2;
    for (auto _ : state) {
        std::memcpy(Board, full, sizeof full);
        ResolveChain();
        benchmark::DoNotOptimize(Board);
    }
    kittest::Reset();
}
BENCHMARK(ResolveChainFullBoard)->Repetitions(5)->Unit(benchmark::kMicrosecond);

// The marking of one pass alone: every cell of a full board tested in four directions.
void MarkFullBoard(benchmark::State& state) {
    if (!StartKit(state)) return;
    FillWithoutRuns(0);
    for (auto _ : state) {
        int32_t marked = 0;
        for (int r = 0; r < BoardRows; ++r) {
            for (int c = 0; c < BoardColumns; ++c) marked += CellInLine(r, c);
        }
        benchmark::DoNotOptimize(marked);
    }
    kittest::Reset();
}
BENCHMARK(MarkFullBoard)->Repetitions(5)->Unit(benchmark::kMicrosecond);

// A resolution whose column clears four times, so the passes do real work.
void ResolveChainFourPasses(benchmark::State& state) {
    if (!StartKit(state)) return;
    const int8_t column[12] = {5, 2, 1, 3, 3, 3, 1, 1, 2, 2, 5, 5};
    for (auto _ : state) {
        std::memset(Board, 0, sizeof Board);
        for (int i = 0; i < 12; ++i) Board[15 - i] = column[i];
        PlayerGauge = 200;
        ResolveChain();
        benchmark::DoNotOptimize(Board);
    }
    kittest::Reset();
}
BENCHMARK(ResolveChainFourPasses)->Repetitions(5)->Unit(benchmark::kMicrosecond);

}  // namespace
