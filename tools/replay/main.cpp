// The replay tool: runs GameMain headless on the kit's test backend from an input script.
// See README.md, "Replay tool".
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "kit/kit.h"
#include "kit/replay.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: replay [--dir DIR] [--assets DIR] [--trace FILE] [--save-out FILE] "
                 "SCRIPT\n");
    return 2;
}

// The build's asset folder: run/pkfile beside the tools folder that holds this program.
std::string DefaultAssets() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return (self.parent_path().parent_path() / "run" / "pkfile").string();
}

}  // namespace

int main(int argc, char** argv) {
    kittest::ReplayOptions options;
    options.assetDir = DefaultAssets();
    std::string scriptPath, saveOut;
    bool traceGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after an option and advances i past it, so the loop never reads that
        // value as an option or as the script. With nothing left it returns false and leaves the
        // target unchanged.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (a == "--dir") {
            if (!value(options.workDir)) return Usage();
        } else if (a == "--assets") {
            if (!value(options.assetDir)) return Usage();
        } else if (a == "--trace") {
            if (!value(options.tracePath)) return Usage();
            // A flag rather than a test for an empty path, so a FILE given as an empty string is
            // passed on and not replaced by the default.
            traceGiven = true;
        } else if (a == "--save-out") {
            if (!value(saveOut)) return Usage();
        } else if (!a.empty() && a[0] == '-') {
            // A lone "-" lands here too, so it can't stand for standard input.
            return Usage();
        } else if (scriptPath.empty()) {
            scriptPath = a;
        } else {
            return Usage();
        }
    }
    if (scriptPath.empty()) return Usage();
    std::ifstream in(scriptPath);
    if (!in) {
        std::fprintf(stderr, "replay: cannot read %s\n", scriptPath.c_str());
        return 2;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    kittest::ReplayScript script;
    std::string error;
    if (!kittest::ParseReplayScript(text, script, error)) {
        std::fprintf(stderr, "replay: %s: %s\n", scriptPath.c_str(), error.c_str());
        return 2;
    }
    namespace fs = std::filesystem;
    // Must wait until the loop is done, because --dir may come after other options. With --dir out
    // the trace goes to out/trace.txt, without it to ./trace.txt.
    if (!traceGiven) {
        options.tracePath =
            ((options.workDir.empty() ? fs::path(".") : fs::path(options.workDir)) / "trace.txt")
                .string();
    }
    int result = 0;
    kittest::ReplayStats stats;
    // The outcome in ok is not acted on until the end, so the summary is printed and the save
    // copied for a failed run too. GameMain's own return value is only printed and does not change
    // the exit status, which is 2 for trouble before the run and 3 for trouble during or after it.
    bool ok = kittest::RunReplay(
        script, options, [] { return GameMain(nullptr, nullptr, nullptr, 0); }, result, error,
        &stats);
    std::printf("GameMain returned %d\n", result);
    std::printf("virtual %llu ms, %llu frames, %llu kit calls\n",
                static_cast<unsigned long long>(stats.virtualMs),
                static_cast<unsigned long long>(stats.frames),
                static_cast<unsigned long long>(stats.calls));
    if (stats.stalled) {
        std::printf(
            "stalled: %llu kit calls without a frame or an input wait; the window was "
            "closed\n",
            static_cast<unsigned long long>(script.maxCallsWithoutFrame));
    }
    if (!saveOut.empty()) {
        std::error_code ec;
        fs::path save =
            (options.workDir.empty() ? fs::path(".") : fs::path(options.workDir)) / "save.bin";
        // A run that wrote no save copies nothing.
        if (fs::is_regular_file(save, ec)) {
            fs::copy_file(save, saveOut, fs::copy_options::overwrite_existing, ec);
        } else if (ec == std::errc::no_such_file_or_directory) {
            // A missing file also sets ec, so it is cleared here to keep the check below for real
            // errors, such as a failed copy or a folder that can't be searched.
            ec.clear();
        }
        if (ec) {
            std::fprintf(stderr, "replay: cannot copy save.bin: %s\n", ec.message().c_str());
            return 3;
        }
    }
    if (!ok) {
        std::fprintf(stderr, "replay: %s\n", error.c_str());
        return 3;
    }
    return 0;
}
