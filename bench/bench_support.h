// What every benchmark shares: the folder it runs in, and a stop when a picture does not load.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace bench {

// One scratch folder for the whole run, made under the system's temporary folder on first use:
// it holds "pkfile", a link to the build's asset folder, so that the game's "pkfile\..." names
// load wherever the benchmarks were started. The folder becomes the working folder; at exit the
// old working folder comes back and the scratch folder goes with everything put in it.
const std::filesystem::path& EnterScratchDir();

// Whether every handle loaded; otherwise the benchmark stops with an error naming `what`, so
// that a missing picture never turns into a frame timed without it.
bool AllLoaded(benchmark::State& state, std::initializer_list<int32_t> handles,
               const std::string& what);

// The same for what LoadStartupAssets loads: the digits, the start-up pictures and sounds.
bool StartupAssetsLoaded(benchmark::State& state);

}  // namespace bench
