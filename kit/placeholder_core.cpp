// Placeholder: the kit core until it is built.
#include "kit/internal.h"
#include "kit/kit.h"
#include "kit/kit_test.h"

// Here and below, functions returning int report -1 and do nothing else, so a caller that checks
// its results sees each call fail.
int ChangeWindowMode(int) { return -1; }
int SetScreenMode(int, int, int, int) { return -1; }
int SetWindowCaption(const char*) { return -1; }
int EnableLogOutput(int) { return -1; }
int InitializeLibrary() { return -1; }
int SetRunWhenInactive(int) { return -1; }
int ShutdownLibrary() { return -1; }
int ProcessMessage() { return -1; }
int SelectRenderTarget(int) { return -1; }
int LoadImageToGraph(const char*, int) { return -1; }
// Leaves the handle array untouched, whereas the version in kit/pictures.cpp fills it with -1 when
// the picture does not fit.
int LoadSplitImageToGraphs(const char*, int, int, int, int, int, int*, int) { return -1; }
int DrawImageFile(int, int, const char*, int) { return -1; }
int BlitGraph(int, int, int, int) { return -1; }
int BlitGraphStretched(int, int, int, int, int, int) { return -1; }
int BlitGraphMirrored(int, int, int, int) { return -1; }
int DrawRectangle(int, int, int, int, unsigned int, int) { return -1; }
int ChooseBlend(int, int) { return -1; }
int SetColorKey(int, int, int) { return -1; }
// The result is unsigned, so there is no -1 to give; 0 is a plain value, not a sign of failure.
unsigned int MakeColorValue(int, int, int) { return 0; }
int ShowBackScreen() { return -1; }
int CopyBackScreenToWindow() { return -1; }
int WipeDrawTarget() { return -1; }
int SetStandardFontStyle(int) { return -1; }
int SetStandardFontFace(const char*, int) { return -1; }
int SetStandardFontSize(int) { return -1; }
int SetStandardFontWeight(int) { return -1; }
int PrintTextAt(int, int, unsigned int, const char*) { return -1; }
int GetPadInputMask(int) { return -1; }
int WaitAnyInput() { return -1; }
int WaitMilliseconds(int) { return -1; }
// A constant reading: the difference between two calls is 0, so a loop waiting for time to pass
// here does not end.
int GetMillisecondCount(int) { return -1; }
int PickRandomNumber(int) { return -1; }

namespace kit {
// The clock stands still at 0, and Wait returns at once without moving it.
uint64_t NowMs() { return 0; }
void Pump() {}
void Wait(uint32_t) {}
// Gives false without calling the condition, even if it already holds.
bool WaitUntil(uint32_t, const std::function<bool()>&) { return false; }
void Trace(const char*, std::initializer_list<std::string>) {}
}  // namespace kit
namespace kit {
void ShowWindowWithText(int, int, const std::string&) {}
int TakeKeyPress() { return -1; }
}  // namespace kit
