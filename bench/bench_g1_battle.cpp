// The battle's per-frame work on the test backend: one frame without a landing on a busy board
// (beside the bare present of the same run), and a chain resolution on a full board.
#include <benchmark/benchmark.h>

#include <cstring>

#include "battle/battle.h"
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

void StartKit() {
    kittest::Reset();
    kittest::UseTestBackend();
    InitializeLibrary();
    ResetGameGlobals();
    kittest::SetTraceSink([](const kittest::TraceEvent&) {});
    kittest::KeepFrames(0);
    LoadSplitImageToGraphs("pkfile\\Num.bmp", 10, 10, 1, 120, 120, DigitPictures, 0);
    BattleBackground = LoadImageToGraph("pkfile\\kurapon.jpg", 0);
    SpecialIcon = LoadImageToGraph("pkfile\\hissatu.bmp", 0);
    PlayerCharacter = 5;
    OpponentCharacter = 5;
    ApplyPlayerStats();
    ApplyOpponentStats();
    LoadPortraitSet(PlayerPortraits, "dorube");
    LoadPortraitSet(OpponentPortraits, "dorube");
    StartBattle();
    FallInterval = INT32_MAX;
    CpuAttackThreshold = INT32_MAX;
    kittest::HoldKeys(0);
}

// One battle frame as GameMain runs it, with A released and no landing.
void BattleFrameWithoutLanding(benchmark::State& state) {
    StartKit();
    FillWithoutRuns(6);
    PendingDamage = 12345;
    AttackTotal = 6789;
    for (auto _ : state) {
        DiscardBottomRow();
        UpdateSpecialMoves();
        UpdateOpponent();
        HandlePlayerInput();
        UpdateBattleClocks();
        DrawBattleScreen();
        ShowBackScreen();
        kittest::PresentThroughRealPath();
        WipeDrawTarget();
        benchmark::DoNotOptimize(Board);
    }
    kittest::Reset();
}
BENCHMARK(BattleFrameWithoutLanding)->Repetitions(5)->Unit(benchmark::kMicrosecond);

// The present alone, in the same set-up: what a frame costs without the battle's own work.
void BarePresent(benchmark::State& state) {
    StartKit();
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
    StartKit();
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
    StartKit();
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
    StartKit();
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
