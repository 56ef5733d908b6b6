// The headless test backend: virtual clock, scripted input, typed keys and random results, the
// trace of kit calls and the kept frames.
#include "kit/test/backend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "kit/audio.h"
#include "kit/files.h"
#include "kit/internal.h"
#include "kit/kit.h"
#include "kit/net.h"
#include "kit/video.h"

namespace kit {

namespace {
constexpr uint64_t kTestSeed = 20240601;

// Drops the held-frames steps whose frames have all been presented.
void AdvanceSteps(TestState& t) {
    while (!t.steps.empty() && t.steps.front().frames > 0 && t.presents >= t.stepStart &&
           t.presents - t.stepStart >= static_cast<uint64_t>(t.steps.front().frames)) {
        t.steps.pop_front();
        t.stepStart = t.presents;
    }
}

// Closes the window when a run limit has been reached.
void CheckRunLimits(TestState& t) {
    if (t.now >= t.closeAtMs || t.calls >= t.closeAtCalls) CloseWindowNow();
}

void CloseIfInputEnded(TestState& t) {
    if (t.queued && t.closeWhenInputEnds && t.steps.empty() && !t.lingering) CloseWindowNow();
}

kittest::InputQuery Query(const TestState& t, bool inKeyWait) {
    return {t.now, t.presents, t.polls, t.keyWaits, inKeyWait};
}

bool NeedsQuotes(const std::string& s) {
    if (s.empty()) return true;
    return std::any_of(s.begin(), s.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '"';
    });
}

std::string Quoted(const std::string& s) {
    if (!NeedsQuotes(s)) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') {
            out += "\\\"";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

const std::vector<uint16_t>* FindFrame(uint64_t index) {
    const TestState& t = Test();
    if (auto it = t.captured.find(index); it != t.captured.end()) return &it->second;
    for (const auto& [i, pixels] : t.recent) {
        if (i == index) return &pixels;
    }
    return nullptr;
}

// The mask held at this moment for a poll (inKeyWait false) or inside a key wait.
int ScriptedMask(TestState& t, bool inKeyWait) {
    if (t.queued) {
        if (t.lingering) return t.lingerMask;
        AdvanceSteps(t);
        CloseIfInputEnded(t);
        if (!t.steps.empty() && t.steps.front().frames > 0) return t.steps.front().mask;
        return 0;
    }
    if (t.script) return t.script(Query(t, inKeyWait));
    return 0;
}

// Runs one WaitAnyInput against the script; returns when it would have returned.
void ScriptedKeyWait(TestState& t) {
    ++t.keyWaits;
    if (S().windowClosed) return;
    if (t.queued) {
        // The hold in force when the wait begins is released first; whatever step follows is the
        // press that ends the wait.
        t.lingering = false;
        if (!t.steps.empty() && t.steps.front().frames > 0 && t.stepStart <= t.presents) {
            AdvanceSteps(t);
            if (!t.steps.empty() && t.steps.front().frames > 0) t.steps.pop_front();
        }
        while (!t.steps.empty() && t.steps.front().frames > 0 && t.steps.front().mask == 0) {
            t.steps.pop_front();
        }
        t.now += 1;
        if (t.steps.empty()) {
            CloseIfInputEnded(t);
            CheckRunLimits(t);
            return;
        }
        kittest::InputStep step = t.steps.front();
        if (step.frames == 0) {
            t.steps.pop_front();
            t.lingering = true;
            t.lingerMask = step.mask;
            t.stepStart = t.presents + 1;
        } else {
            t.stepStart = t.presents;
        }
        CheckRunLimits(t);
        return;
    }
    // A script of held masks: wait for a release, then for a press, one virtual ms per look. A
    // script that never presses gives up after an hour of virtual time rather than hang a test.
    constexpr uint64_t kGiveUpMs = 3600 * 1000;
    uint64_t start = t.now;
    while (!S().windowClosed && ScriptedMask(t, true) != 0 && t.now - start < kGiveUpMs) {
        t.now += 1;
        CheckRunLimits(t);
    }
    while (!S().windowClosed && ScriptedMask(t, true) == 0 && t.now - start < kGiveUpMs) {
        t.now += 1;
        CheckRunLimits(t);
    }
}

// Records a presented or copied frame. Its pixels go into the ring of recent frames, reusing the
// buffer of the frame that leaves it.
void KeepFrame(TestState& t, const uint16_t* pixels, size_t count) {
    uint64_t index = t.frameCount++;
    ++t.presents;
    t.lingering = false;
    if (t.wanted.count(index)) t.captured[index].assign(pixels, pixels + count);
    t.frontInRing = t.keep > 0;
    if (t.keep > 0) {
        std::vector<uint16_t> buffer;
        if (t.recent.size() >= t.keep) {
            buffer = std::move(t.recent.front().second);
            t.recent.pop_front();
        }
        while (t.recent.size() >= t.keep) t.recent.pop_front();
        buffer.assign(pixels, pixels + count);
        t.recent.emplace_back(index, std::move(buffer));
    }
    if (t.queued) {
        AdvanceSteps(t);
        CloseIfInputEnded(t);
    }
}

// The headless backend: no window and no sound device; time is the virtual clock, input the
// script.
class TestBackend final : public Backend {
  public:
    bool OpenWindow(VideoState&) override {
        t.frontInRing = false;
        t.entryWindow.clear();
        return true;
    }
    void Started() override {}
    void Shutdown() override {}
    void WindowModeChanged(VideoState&) override {}
    void CaptionChanged(VideoState&) override {}
    void WindowClosed() override {}
    bool OpenSoundDevice(AudioState&) override { return true; }

    void Pump() override { CheckRunLimits(t); }
    void AfterMessages() override {}
    uint64_t Now() override { return t.now; }
    uint64_t MillisecondCount() override {
        t.now += 1;
        CheckRunLimits(t);
        return t.now;
    }
    void Wait(uint32_t ms) override {
        t.now += ms;
        CheckRunLimits(t);
    }
    // Real sockets need real time to move: sleeps a little for real at every look and lets the
    // virtual clock follow by the time slept.
    bool WaitUntil(uint32_t timeoutMs, const std::function<bool()>& done) override {
        uint64_t waited = 0;
        for (;;) {
            if (done()) return true;
            if (S().windowClosed || waited >= timeoutMs) return false;
            uint64_t before = SDL_GetTicks64();
            SDL_Delay(1);
            uint64_t slept = std::max<uint64_t>(1, SDL_GetTicks64() - before);
            t.now += slept;
            waited += slept;
            CheckRunLimits(t);
        }
    }

    // Nothing shows the window's picture but the kept frames (and the number entry's overlay,
    // kept apart), so with no frame kept it is not copied at all.
    bool Present(const std::vector<uint16_t>& back, bool paced) override {
        t.entryWindow.clear();
        KeepFrame(t, back.data(), back.size());
        if (paced && !S().windowClosed) {
            uint64_t k = ((t.now + 1) * 60 + 999) / 1000;
            t.now = k * 1000 / 60;
            CheckRunLimits(t);
        }
        return false;
    }
    // The window's picture with the entry, for kittest::WindowPixels.
    void ShowOverlay(std::vector<uint16_t>& pixels) override { t.entryWindow = std::move(pixels); }
    const std::vector<uint16_t>* KeptFront() override {
        return t.frontInRing && !t.recent.empty() ? &t.recent.back().second : nullptr;
    }
    bool RepaintsOnItsOwn() const override { return false; }

    int InputMask() override {
        ++t.polls;
        CheckRunLimits(t);
        return S().windowClosed ? 0 : ScriptedMask(t, false);
    }
    void WaitAnyInput() override { ScriptedKeyWait(t); }
    int TakeKeyPress() override {
        if (t.typedKeys.empty()) {
            if (t.closeWhenInputEnds) CloseWindowNow();
            return -1;
        }
        int key = t.typedKeys.front();
        t.typedKeys.pop_front();
        return key;
    }
    // The typed keys are scripted for the entries, so they all stay.
    void DropEarlierKeyPresses() override {}
    int NoKeyTyped(uint32_t) override { return SDL_SCANCODE_RETURN; }

    bool DecidedRandom(int& value) override {
        if (t.randomResults.empty()) return false;
        value = t.randomResults.front();
        t.randomResults.pop_front();
        return true;
    }

    void Trace(const char* op, std::initializer_list<std::string> args) override {
        ++t.calls;
        kittest::TraceEvent event{t.now, op, std::vector<std::string>(args)};
        if (t.sink) {
            t.sink(event);
        } else {
            t.trace.push_back(std::move(event));
        }
        if (t.calls >= t.closeAtCalls) CloseWindowNow();
    }
    bool Traces() const override { return true; }

    TestState t;
};

// The test backend when it is the one selected.
TestBackend* Selected() {
    return dynamic_cast<TestBackend*>(S().backend.get());
}

}  // namespace

TestState& Test() {
    TestBackend* b = Selected();
    if (!b) {
        std::fputs("kittest: the test backend is not selected (kittest::UseTestBackend)\n", stderr);
        std::abort();
    }
    return b->t;
}

}  // namespace kit

namespace kittest {

void UseTestBackend() {
    if (!kit::Selected()) kit::S().backend = std::make_unique<kit::TestBackend>();
    kit::SeedRandom(kit::kTestSeed);
}

void UseRealBackend() {
    if (!kit::S().initialised) kit::S().backend = kit::MakeSdlBackend();
}

void Reset() {
    kit::State& s = kit::S();
    if (s.initialised) ShutdownLibrary();
    s.windowClosed = false;
    s.video.reset();
    s.audio.reset();
    s.net.reset();
    s.files.reset();
    if (kit::Selected()) s.backend = std::make_unique<kit::TestBackend>();
    kit::SeedRandom(kit::kTestSeed);
}

uint64_t Now() {
    return kit::Test().now;
}

void Advance(uint64_t ms) {
    kit::TestState& t = kit::Test();
    t.now += ms;
    kit::CheckRunLimits(t);
}

void SetInputScript(std::function<int(const InputQuery&)> script) {
    kit::TestState& t = kit::Test();
    t.queued = false;
    t.steps.clear();
    t.lingering = false;
    t.script = std::move(script);
}

void HoldKeys(int mask) {
    SetInputScript([mask](const InputQuery&) { return mask; });
}

void QueueInput(const std::vector<InputStep>& steps) {
    kit::TestState& t = kit::Test();
    if (!t.queued) {
        t.script = nullptr;
        t.steps.clear();
        t.queued = true;
        t.lingering = false;
    }
    if (t.steps.empty()) t.stepStart = t.presents;
    for (const InputStep& step : steps) {
        if (step.frames >= 0) t.steps.push_back(step);
    }
}

void CloseWindow() {
    kit::CloseWindowNow();
}

void CloseWindowWhenInputEnds(bool on) {
    kit::Test().closeWhenInputEnds = on;
}

void QueueTypedNumbers(const std::vector<int>& values) {
    std::string keys;
    for (int v : values) keys += std::to_string(v) + "\n";
    QueueTypedText(keys);
}

void QueueTypedText(const std::string& keys) {
    kit::TestState& t = kit::Test();
    for (char c : keys) {
        int code = -1;
        if (c >= '1' && c <= '9') {
            code = SDL_SCANCODE_1 + (c - '1');
        } else if (c == '0') {
            code = SDL_SCANCODE_0;
        } else if (c == 'b') {
            code = SDL_SCANCODE_BACKSPACE;
        } else if (c == '\n') {
            code = SDL_SCANCODE_RETURN;
        } else if (c == 'e') {
            code = SDL_SCANCODE_ESCAPE;
        } else if (c == '-') {
            code = SDL_SCANCODE_MINUS;
        } else if (c == '.') {
            code = SDL_SCANCODE_PERIOD;
        }
        if (code >= 0) t.typedKeys.push_back(code);
    }
}

void QueueRandomResults(const std::vector<int>& values) {
    kit::TestState& t = kit::Test();
    t.randomResults.insert(t.randomResults.end(), values.begin(), values.end());
}

void SeedRandom(uint32_t seed) {
    kit::SeedRandom(seed);
}

const std::vector<TraceEvent>& Trace() {
    return kit::Test().trace;
}

void ClearTrace() {
    kit::Test().trace.clear();
}

std::string TraceLine(const TraceEvent& e) {
    std::string line = std::to_string(e.time) + " " + e.op;
    for (const std::string& a : e.args) {
        line += ' ';
        line += kit::Quoted(a);
    }
    return line;
}

std::string TraceText() {
    std::string text;
    for (const TraceEvent& e : kit::Test().trace) text += TraceLine(e) + "\n";
    return text;
}

void SetTraceSink(std::function<void(const TraceEvent&)> sink) {
    kit::Test().sink = std::move(sink);
}

void LimitRun(uint64_t maxVirtualMs, uint64_t maxCalls) {
    kit::TestState& t = kit::Test();
    t.closeAtMs = maxVirtualMs;
    t.closeAtCalls = maxCalls;
}

uint64_t FrameCount() {
    return kit::Test().frameCount;
}

void KeepFrames(size_t lastN) {
    kit::TestState& t = kit::Test();
    if (lastN == 0 && t.frontInRing && !t.recent.empty()) {
        // The window's picture leaves the ring: the video state keeps the last copy of it.
        kit::Video().front = t.recent.back().second;
        t.frontInRing = false;
    }
    t.keep = lastN;
    while (t.recent.size() > t.keep) t.recent.pop_front();
}

void CaptureFrames(const std::vector<uint64_t>& indices) {
    kit::TestState& t = kit::Test();
    for (uint64_t i : indices) {
        t.wanted.insert(i);
        for (const auto& [index, pixels] : t.recent) {
            if (index == i) t.captured[i] = pixels;
        }
    }
}

bool HasFrame(uint64_t index) {
    return kit::FindFrame(index) != nullptr;
}

const std::vector<uint16_t>& Frame(uint64_t index) {
    static const std::vector<uint16_t> none;
    const std::vector<uint16_t>* f = kit::FindFrame(index);
    return f ? *f : none;
}

bool WriteFramePng(uint64_t index, const std::string& path) {
    const std::vector<uint16_t>* f = kit::FindFrame(index);
    if (!f || f->size() != static_cast<size_t>(kit::kScreenW) * kit::kScreenH) return false;
    kit::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint16_t*>(f->data()), kit::kScreenW, kit::kScreenH, 16, kit::kScreenW * 2,
        SDL_PIXELFORMAT_RGB565));
    if (!surface) return false;
    return IMG_SavePNG(surface.get(), path.c_str()) == 0;
}

uint16_t BackScreenPixel(int x, int y) {
    const uint16_t* p = BackScreenPixels();
    if (!p || x < 0 || y < 0 || x >= kit::kScreenW || y >= kit::kScreenH) return 0;
    return p[y * kit::kScreenW + x];
}

const uint16_t* WindowPixels() {
    kit::VideoState* v = kit::S().video.get();
    if (!kit::S().initialised || !v) return nullptr;
    if (const kit::TestState& t = kit::Test(); !t.entryWindow.empty()) return t.entryWindow.data();
    return kit::FrontPixels().data();
}

const uint16_t* BackScreenPixels() {
    kit::VideoState* v = kit::S().video.get();
    if (!v || v->backPixels.empty()) return nullptr;
    kit::SettleWipe();
    return v->backPixels.data();
}

void SetNetworkPort(int port) {
    kit::Net().port = port >= 1 && port <= 65535 ? port : kit::kDefaultNetPort;
}

std::string FamilyDrawing(const std::string& face, uint32_t character) {
    return kit::FamilyDrawing(face, character);
}

// The real backend's present path into an offscreen target, for the frame benchmark.
bool PresentThroughRealPath() {
    kit::VideoState* v = kit::S().video.get();
    if (!kit::S().initialised || !v) return false;
    if (!v->benchTarget) {
        v->benchTarget.reset(SDL_CreateRGBSurfaceWithFormat(0, kit::kScreenW, kit::kScreenH, 32,
                                                            SDL_PIXELFORMAT_XRGB8888));
        if (!v->benchTarget) return false;
        v->benchRenderer.reset(SDL_CreateSoftwareRenderer(v->benchTarget.get()));
        if (!v->benchRenderer || !v->benchPresenter.Open(v->benchRenderer.get())) return false;
    }
    kit::SettleWipe();
    v->benchPresenter.Show(v->backPixels.data());
    v->frontPending = true;
    if (kit::TestBackend* b = kit::Selected()) b->t.frontInRing = false;
    return true;
}

}  // namespace kittest
