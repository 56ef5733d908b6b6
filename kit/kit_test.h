// The kit's headless test backend: the same kit operations with no window and no audio device,
// a virtual clock, scripted input, typed numbers and random results, a trace of every kit call
// and the presented frames. Built as the kit_test library (kit/test/): tests, benchmarks and
// tools link it; the game never includes this header, and the game binary does not contain it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kittest {

// Selects the headless backend for the next InitializeLibrary (call before it).
void UseTestBackend();
// Selects the real backend again (for the kit's own tests of it; call before InitializeLibrary).
void UseRealBackend();
// Ends the kit if it runs and clears every kit and test-backend state: closed window, trace,
// frames, clock, scripts, settings, handles. Call between tests. The backend chosen stays chosen.
void Reset();

// ---- Virtual clock (milliseconds since Reset) ----
// Waits advance it by their length, each present to the next 1000/60 ms boundary, a PlayWait
// sound by its length, and every GetMillisecondCount call by 1 ms.
uint64_t Now();
void Advance(uint64_t ms);

// ---- Scripted input ----
// What the kit is asked about input, with the counters the script may look at.
struct InputQuery {
    uint64_t now;       // virtual ms
    uint64_t presents;  // ShowBackScreen calls so far
    uint64_t polls;     // GetPadInputMask calls so far
    uint64_t keyWaits;  // WaitAnyInput calls so far (including the one asking)
    bool inKeyWait;     // asked from inside WaitAnyInput
};
// The held mask is taken from this function at every poll and inside every key wait.
void SetInputScript(std::function<int(const InputQuery&)> script);
// Convenience scripts built on SetInputScript:
void HoldKeys(int mask);  // the same mask for ever
// A queue of steps; each holds `mask` for `frames` presents (frames > 0), or answers the next
// WaitAnyInput with a press of `mask` (frames == 0; release first is automatic).
struct InputStep {
    int mask;
    int frames;
};
void QueueInput(const std::vector<InputStep>& steps);
// Closes the window at once (as the player would), or when the queued script runs out.
void CloseWindow();
void CloseWindowWhenInputEnds(bool on);

// ---- Scripted number entry and random results ----
void QueueTypedNumbers(const std::vector<int>& values);  // what ReadTypedNumber "types", in order
void QueueTypedText(
    const std::string& keys);  // raw keys: digits, '.', 'b' Backspace, '\n' Enter, 'e' Escape
void QueueRandomResults(const std::vector<int>& values);  // taken before the seeded generator
void SeedRandom(uint32_t seed);

// ---- Network ----
void SetNetworkPort(int port);  // the port that ConnectToHost(-1)/StartListening(-1) use

// ---- Standard font ----
// The family that draws `character` when the game's face name is `face`, or "" when no face
// installed has its glyph. Needs the kit started.
std::string FamilyDrawing(const std::string& face, uint32_t character);

// ---- Trace of kit calls ----
struct TraceEvent {
    uint64_t time;                  // virtual ms when the call began
    std::string op;                 // the kit operation, e.g. "BlitGraph"
    std::vector<std::string> args;  // its arguments as text (file names as the game passed them)
};
const std::vector<TraceEvent>& Trace();
void ClearTrace();
// The trace as text, one call a line: "time op arg1 arg2 ...". An argument that is empty or holds
// a blank or a double quote is written in double quotes (\" and \n inside).
std::string TraceText();
std::string TraceLine(const TraceEvent& event);
// Sends every later event to `sink` instead of keeping it (a long run's trace goes to a file).
// An empty function keeps events again.
void SetTraceSink(std::function<void(const TraceEvent&)> sink);
// Closes the window once the virtual clock reaches maxVirtualMs or maxCalls kit calls were made,
// so that a game stuck in a loop still ends.
void LimitRun(uint64_t maxVirtualMs, uint64_t maxCalls);

// ---- Frames ----
// Every present (and CopyBackScreenToWindow) produces a frame, numbered from 0. The pixels of the
// most recent frames are kept (see KeepFrames); a frame's pixels are RGB565, 640 x 480.
uint64_t FrameCount();
void KeepFrames(size_t lastN);                             // default 4
void CaptureFrames(const std::vector<uint64_t>& indices);  // keep these whatever their age
bool HasFrame(uint64_t index);
const std::vector<uint16_t>& Frame(uint64_t index);
bool WriteFramePng(uint64_t index, const std::string& path);
// Presents the back screen through the real backend's present path (streaming texture, scaling)
// into an offscreen target, without pacing. For the frame benchmark; false before init.
bool PresentThroughRealPath();
// The window's picture as it is now: the last frame, with what the number entry drew over it.
// nullptr before init.
const uint16_t* WindowPixels();
// The back screen as it is now.
uint16_t BackScreenPixel(int x, int y);
const uint16_t* BackScreenPixels();

}  // namespace kittest
