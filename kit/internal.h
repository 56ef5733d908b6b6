// What the kit's areas share among themselves. Never included by the game.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "kit/backend.h"

namespace kit {

struct VideoState;  // video.h: window, back screen, pictures, blending, font
struct AudioState;  // audio.h: mixer, sounds, music
struct NetState;    // net.h: sockets and their service thread
struct FileState;   // files.h: asset folder and archive

// The one kit state object. Constant-initialised, so MakeColorValue may read `initialised` from a
// static initialiser before anything else has run.
struct State {
    bool initialised = false;
    bool windowClosed = false;
    uint64_t random = 0x853c49e6748fea9bULL;  // PickRandomNumber's generator state
    std::unique_ptr<VideoState> video;
    std::unique_ptr<AudioState> audio;
    std::unique_ptr<NetState> net;
    std::unique_ptr<FileState> files;
    // The platform: the SDL backend unless kittest::UseTestBackend chose the test backend.
    std::unique_ptr<Backend> backend;
};
State& S();

inline Backend& B() {
    State& s = S();
    if (!s.backend) s.backend = MakeSdlBackend();
    return *s.backend;
}

// ---- Time and waiting (time.cpp) ----
uint64_t NowMs();  // kit clock: real ms since init, or the virtual clock
void Pump();       // handles window events; may mark the window closed
// Waits ms milliseconds, pumping; ends early when the window closes. Advances the virtual clock
// in the test backend.
void Wait(uint32_t ms);
// Waits until done() is true or timeoutMs passed (pumping every few ms); false on timeout/close.
bool WaitUntil(uint32_t timeoutMs, const std::function<bool()>& done);

// ---- Trace of kit calls: kept by the test backend, a no-op in the SDL backend ----
inline void Trace(const char* op, std::initializer_list<std::string> args) {
    B().Trace(op, args);
}
// True when calls are traced (the test backend), so costly argument text can be skipped.
inline bool Tracing() {
    return B().Traces();
}

// Marks the window closed (the player closed it, or the test backend's script ended): from now
// on ProcessMessage reports -1 and every wait ends at once.
void CloseWindowNow();

// ---- Random numbers (random.cpp) ----
void SeedRandom(uint64_t seed);

// ---- Asset files (files.cpp) ----
// The largest asset file or archive member the kit opens, far above any of the game's own: a
// larger one counts as missing, so no load ever takes memory by what a file claims to hold.
constexpr Sint64 kMaxAssetBytes = Sint64{64} << 20;
// Opens a game path such as "pkfile\\kako.wav": backslashes are folder separators; the exact name
// first, then a case-insensitive match in the same folder; then the archive pkfile.dat when archive
// reading is on and the folder holds no usable file (none, not a regular file, or too large).
// nullptr when nothing is found or it is larger than kMaxAssetBytes. The caller owns the RWops.
SDL_RWops* OpenAsset(const char* gamePath);
// Reads a whole asset into memory; false when it cannot be read.
bool ReadAsset(const char* gamePath, std::vector<unsigned char>& bytes);
// Reads an opened asset whole, from its start (at most kMaxAssetBytes); false when it cannot be
// read or memory for it cannot be had.
bool ReadWhole(SDL_RWops* rw, std::vector<unsigned char>& bytes);

// ---- Areas started and ended by InitializeLibrary / ShutdownLibrary ----
bool AudioInit();  // audio.cpp; never fails the kit for lack of a device
void AudioShutdown();
bool NetInit();  // net.cpp
void NetShutdown();

// ---- The game binary's start-up (startup.cpp) ----
// Called by main before anything else. When the working directory holds no pkfile folder and no
// pkfile.dat, changes to the binary's folder when that holds them; when neither does, stays and
// writes one line to `err` naming the folders looked in. True when the assets were found.
bool EnterAssetFolder(const std::string& binaryFolder, std::FILE* err);
bool EnterAssetFolder();  // from the binary's own folder, to standard error

// ---- Number entry support (video.cpp, input.cpp) ----
// Shows on the window the picture it showed last (the last present or CopyBackScreenToWindow) with
// the numbers confirmed since drawn over it, and `text` at (x, y), in the entry's own font. The
// back screen is left untouched.
void ShowWindowWithEntry(int x, int y, const std::string& text);
// Keeps a confirmed number on the window (at the entry's place) until the window is next shown.
void KeepEntryOnWindow(int x, int y, const std::string& text);
// The next key pressed since the last call, as an SDL scancode, or -1. Presses are collected by
// Pump in the real backend and come from kittest::QueueTypedText in the test backend.
int TakeKeyPress();

}  // namespace kit
