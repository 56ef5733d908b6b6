// The cost of one battle-like frame drawn and presented through the real present path, against
// a bare present of an empty frame; a cached line of text; decoding a 640 x 480 JPEG and reloading
// it from the cache.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_support.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "kit/video.h"

namespace {

// Times a synthetic battle frame and its parts, using pictures generated on disk so that no game
// assets are needed. Start writes and loads them on the first call and hands the same static scene
// to every benchmark; Ready then stops a run whose pictures did not load. Set-up stays outside the
// timed loops. The full frame, the drawing alone and the bare present share the same wipe, so
// their times can be compared to see what drawing and presenting cost.
void WritePicture(const std::string& path, int w, int h, uint32_t seed, bool jpeg) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by pitch, because SDL may pad them: 210 pixels take 630 bytes, which is
        // not a multiple of 4.
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            // Blackens the 12 x 12 tiles whose column, row and seed add up to a multiple of 5.
            // With seed 1, the tile at column 0, row 4 is black; another seed moves the pattern.
            bool key = ((x / 12) + (y / 12) + seed) % 5 == 0;
            row[x * 3] = key ? 0 : static_cast<uint8_t>(x * 3 + seed);
            row[x * 3 + 1] = key ? 0 : static_cast<uint8_t>(y * 2 + seed * 7);
            row[x * 3 + 2] = key ? 0 : static_cast<uint8_t>((x ^ y) + seed);
        }
    }
    // JPEG is lossy, while BMP keeps the black tiles at exactly 0.
    if (jpeg) {
        IMG_SaveJPG(s, path.c_str(), 90);
    } else {
        SDL_SaveBMP(s, path.c_str());
    }
    SDL_FreeSurface(s);
}

// A handle of -1 means not loaded, so a picture that was skipped or failed is caught by Ready.
struct Scene {
    int background = -1, portraitA = -1, portraitB = -1;
    int digits[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// Starts the kit on the test backend in a scratch folder holding the frame's pictures.
Scene& Start() {
    static Scene scene;
    static bool started = false;
    if (started) return scene;
    // Set before the work, so a failed load is not tried again; each later benchmark meets the
    // same -1 in Ready.
    started = true;
    // Must come first, since the pictures are written and loaded by relative names.
    bench::EnterScratchDir();
    WritePicture("bg.jpg", 640, 480, 1, true);
    WritePicture("p1.bmp", 210, 250, 2, false);
    WritePicture("p2.bmp", 210, 250, 3, false);
    WritePicture("num.bmp", 1200, 120, 4, false);
    kittest::UseTestBackend();
    InitializeLibrary();
    kittest::SetTraceSink([](const kittest::TraceEvent&) {});
    kittest::KeepFrames(0);
    SelectRenderTarget(-2);
    SetStandardFontStyle(3);
    SetStandardFontFace("HG創英角ﾎﾟｯﾌﾟ体", -1);
    SetStandardFontSize(32);
    scene.background = LoadImageToGraph("bg.jpg", 0);
    scene.portraitA = LoadImageToGraph("p1.bmp", 0);
    scene.portraitB = LoadImageToGraph("p2.bmp", 0);
    // Cuts the 1200 x 120 strip into ten cells of 120 x 120, one for each entry of digits.
    LoadSplitImageToGraphs("num.bmp", 10, 10, 1, 120, 120, scene.digits, 0);
    return scene;
}

// Whether every picture of the scene loaded; otherwise the benchmark stops with an error.
bool Ready(benchmark::State& state, const Scene& s) {
    // The second check runs only if the first passes, so a missing background is reported without
    // the digits.
    const int* d = s.digits;
    return bench::AllLoaded(state, {s.background, s.portraitA, s.portraitB},
                            "the frame's background and portraits") &&
           bench::AllLoaded(state, {d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9]},
                            "the frame's digits");
}

void DrawBattleFrame(const Scene& s) {
    // Built on the first call only, which comes after Start has initialised the library.
    static const unsigned colours[] = {MakeColorValue(255, 0, 0), MakeColorValue(0, 0, 255),
                                       MakeColorValue(255, 255, 0), MakeColorValue(200, 100, 0),
                                       MakeColorValue(0, 255, 255)};
    BlitGraph(0, 0, s.background, 0);
    // Fills 16 rows of 8 cells and 3 cells of a 17th; the last, i = 130, lands in column 2, row
    // 16.
    for (int i = 0; i < 131; ++i) {
        int c = i % 8, r = i / 8;
        DrawRectangle(210 + 24 * c, 50 + 24 * r, 234 + 24 * c, 74 + 24 * r, colours[i % 5], 1);
    }
    BlitGraphMirrored(0, 230, s.portraitA, 1);
    BlitGraph(430, 230, s.portraitB, 1);
    const int sizes[] = {24, 32, 40, 48, 60};
    int x = 0, y = 0;
    for (int i = 0; i < 30; ++i) {
        int d = sizes[i % 5];
        // Five sizes add up to 204 pixels, so 15 digits reach x = 612 and the 16th ends at 636.
        // The next needs 32 more, and wraps to x = 0, y = 60. The step of 60 equals the largest
        // size, so lines do not overlap.
        if (x + d > 640) {
            x = 0;
            y += 60;
        }
        BlitGraphStretched(x, y, x + d, y + d, s.digits[i % 10], 1);
        x += d;
    }
    PrintTextAt(10, 440, 0, "れんさ　ぽんたら☆きゅるる");
}

void BM_BattleFrame(benchmark::State& state) {
    Scene& s = Start();
    if (!Ready(state, s)) return;
    for (auto _ : state) {
        DrawBattleFrame(s);
        kittest::PresentThroughRealPath();
        // Clears the target for the next round; this cost is part of the measured time.
        WipeDrawTarget();
    }
}
// Seven repetitions are run, and the console shows only their mean, median and spread.
BENCHMARK(BM_BattleFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->DisplayAggregatesOnly(true);

// The drawing of the frame alone, to tell drawing from presenting.
void BM_BattleFrameDrawOnly(benchmark::State& state) {
    Scene& s = Start();
    if (!Ready(state, s)) return;
    for (auto _ : state) {
        DrawBattleFrame(s);
        WipeDrawTarget();
    }
}
BENCHMARK(BM_BattleFrameDrawOnly)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->DisplayAggregatesOnly(true);

void BM_BarePresent(benchmark::State& state) {
    if (!Ready(state, Start())) return;
    for (auto _ : state) {
        WipeDrawTarget();
        kittest::PresentThroughRealPath();
    }
}
BENCHMARK(BM_BarePresent)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->DisplayAggregatesOnly(true);

// A line of text already rendered once, as the battle screen prints its labels every frame.
void BM_CachedTextLine(benchmark::State& state) {
    if (!Ready(state, Start())) return;
    for (auto _ : state) {
        PrintTextAt(10, 440, 0, "れんさ");
        // Keeps the text from piling up on itself, and adds the cost of a wipe to each measured
        // line.
        WipeDrawTarget();
    }
}
BENCHMARK(BM_CachedTextLine)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(7)
    ->DisplayAggregatesOnly(true);

void BM_DecodeJpeg640x480(benchmark::State& state) {
    if (!Ready(state, Start())) return;
    for (auto _ : state) {
        // Emptied in every round, inside the timing, so that the load below has to decode the file
        // again.
        kit::Video().pictureCache.clear();
        if (LoadImageToGraph("bg.jpg", 0) == -1) {
            state.SkipWithError("cannot load bg.jpg");
            // The loop must be left after SkipWithError, which only marks the run as failed.
            break;
        }
    }
}
BENCHMARK(BM_DecodeJpeg640x480)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

// Relies on the load in Start, or on the last decode, having left bg.jpg in the cache. The
// difference from BM_DecodeJpeg640x480 shows what the cache saves.
void BM_CachedReload(benchmark::State& state) {
    if (!Ready(state, Start())) return;
    for (auto _ : state) {
        if (LoadImageToGraph("bg.jpg", 0) == -1) {
            state.SkipWithError("cannot load bg.jpg");
            break;
        }
    }
}
BENCHMARK(BM_CachedReload)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

}  // namespace
