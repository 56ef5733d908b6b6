/*
 * Gives the benchmarks one temporary working folder and turns a failed asset load into a skipped
 * benchmark. The first EnterScratchDir call builds the folder with its pkfile link, and later
 * calls reuse it. The load checks only look for -1 among the handles, so they tell something only
 * after the loading has run.
 */
#include "bench/bench_support.h"

#include <stdlib.h>

#include <algorithm>
#include <system_error>

#include "game/game_state.h"

namespace bench {

namespace {

class ScratchDir {
  public:
    ScratchDir() {
        std::error_code ec;
        home_ = std::filesystem::current_path(ec);
        std::string pattern =
            (std::filesystem::temp_directory_path(ec) / "pontara-bench-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so pattern then holds the real name. On failure
        // path_ stays empty, which the destructor and EnterScratchDir take as no folder.
        if (mkdtemp(pattern.data()) == nullptr) return;
        path_ = pattern;
        std::filesystem::create_directory_symlink(PONTARA_ASSET_DIR, path_ / "pkfile", ec);
        std::filesystem::current_path(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ~ScratchDir() {
        if (path_.empty()) return;
        std::error_code ec;
        // Step out first, so that the working folder is not the one being deleted.
        std::filesystem::current_path(home_, ec);
        // remove_all removes the pkfile link itself, never what it points to.
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path home_;
    std::filesystem::path path_;
};

}  // namespace

const std::filesystem::path& EnterScratchDir() {
    static ScratchDir dir;
    std::error_code ec;
    // Repeated on every call, because code run in between may have changed the working folder.
    if (!dir.path().empty()) std::filesystem::current_path(dir.path(), ec);
    return dir.path();
}

bool AllLoaded(benchmark::State& state, std::initializer_list<int32_t> handles,
               const std::string& what) {
    if (std::find(handles.begin(), handles.end(), -1) == handles.end()) return true;
    state.SkipWithError(("cannot load " + what).c_str());
    return false;
}

bool StartupAssetsLoaded(benchmark::State& state) {
    const int32_t* d = DigitPictures;
    // The && stops at the first group that fails, so only that group is reported.
    return AllLoaded(state, {d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9]},
                     "pkfile\\Num.bmp") &&
           AllLoaded(state,
                     {BattleBackground, SpecialIcon, CounterPicture, ChainPicture, BigChainPicture,
                      MenuCursorPicture, CutInPicture, PausePicture},
                     "the start-up pictures") &&
           AllLoaded(state, {PageTurnSound, DamageSound, CounterSound, ChainSound, JingleSound},
                     "the start-up sounds");
}

}  // namespace bench
