// The game's one door to its platform: window, back screen, pictures, text, sound, music,
// input, time, random numbers, TCP and number entry. Every operation is called by the name the
// game uses; handles are int32 and -1 means failure. Text is UTF-8.
#pragma once

#include <cstdint>

// ---- Conventions ---------------------------------------------------------------------------

constexpr int PlayWait = 0;        // play and wait until the sound ends
constexpr int PlayBackground = 1;  // play once, return at once
constexpr int PlayLoop = 3;        // loop until stopped or replaced

constexpr int BackScreen = -2;                // SelectRenderTarget(-2)
constexpr int DefaultPort = -1;               // ConnectToHost / StartListening: port 10001
constexpr int DefaultCharSet = -1;            // SetStandardFontFace: the default character set
constexpr int InputKeyboardAndPad1 = 0x1001;  // the argument of GetPadInputMask

// Bits of the input mask (keyboard plus the first game pad).
constexpr int InputDown = 0x1;
constexpr int InputLeft = 0x2;
constexpr int InputRight = 0x4;
constexpr int InputUp = 0x8;
constexpr int InputZ = 0x10;
constexpr int InputX = 0x20;
constexpr int InputC = 0x40;
constexpr int InputA = 0x80;
constexpr int InputS = 0x100;
constexpr int InputD = 0x200;
constexpr int InputQ = 0x400;
constexpr int InputW = 0x800;
constexpr int InputEscape = 0x1000;
constexpr int InputSpace = 0x2000;

// An IPv4 address as the four typed numbers, d1 being the first octet.
struct IPv4 {
    unsigned char d1, d2, d3, d4;
};

// ---- Life cycle ----------------------------------------------------------------------------

int ChangeWindowMode(int windowed);
int SetScreenMode(int width, int height, int colourBits, int refreshHz);
int SetWindowCaption(const char* caption);
int EnableLogOutput(int on);
int InitializeLibrary();  // 0, or -1 when the kit cannot start
int SetRunWhenInactive(int on);
int ShutdownLibrary();
int ProcessMessage();  // 0 to go on, -1 once the window has been closed (for ever after)

// ---- Drawing -------------------------------------------------------------------------------

int SelectRenderTarget(int target);
int LoadImageToGraph(const char* file, int flag);
int LoadSplitImageToGraphs(const char* file, int total, int across, int down, int pieceWidth,
                           int pieceHeight, int* handles, int flag);
int DrawImageFile(int x, int y, const char* file, int transparent);
int BlitGraph(int x, int y, int handle, int transparent);
int BlitGraphStretched(int x1, int y1, int x2, int y2, int handle, int transparent);
int BlitGraphMirrored(int x, int y, int handle, int transparent);
int DrawRectangle(int x1, int y1, int x2, int y2, unsigned int colour, int filled);
int ChooseBlend(int mode, int param);
int SetColorKey(int r, int g, int b);
unsigned int MakeColorValue(int r, int g, int b);  // 0 before InitializeLibrary
int ShowBackScreen();                              // presents, paced at 60 Hz
int CopyBackScreenToWindow();
int WipeDrawTarget();

// ---- Standard font -------------------------------------------------------------------------

int SetStandardFontStyle(int style);
int SetStandardFontFace(const char* face, int charSet);
int SetStandardFontSize(int size);
int SetStandardFontWeight(int thickness);
// Draws the text as it stands (never as a format string) at (x, y), the top left of the line.
int PrintTextAt(int x, int y, unsigned int colour, const char* text);

// ---- Sound and music -----------------------------------------------------------------------

int LoadSoundFile(const char* file, int bufferCount, int shareWith);
int PlaySoundHandle(int handle, int playType, int fromStart);
int PlayOneShotFile(const char* file, int playType);
int StartMusicFile(const char* file, int playType);
int ChangeMusicVolume(int volume);  // 0..255, streamed MP3 music only
int HaltMusic();

// ---- Input, time and random numbers --------------------------------------------------------

int GetPadInputMask(int inputType);  // the keys held at this moment
int WaitAnyInput();                  // until nothing is held, then until a press
int WaitMilliseconds(int ms);
int GetMillisecondCount(int flag);
int PickRandomNumber(int n);  // uniform over 0..n inclusive

// ---- Network (TCP) -------------------------------------------------------------------------

int ConnectToHost(IPv4 ip, int port);  // a connection handle (never 0), or -1
int StartListening(int port);
int StopListening();
int TakeNewIncomingConnection();  // a newly accepted connection, or -1
int TakeDroppedConnection();      // a connection lost by the peer, each reported once, or -1
int CloseConnection(int handle);
int NetWorkSend(int handle, const void* data, int length);  // queues all bytes or none
int NetWorkRecv(int handle, void* buffer, int length);      // 0 when exactly length bytes taken

// ---- Number entry --------------------------------------------------------------------------

int ReadTypedNumber(int x, int y, int maxValue, int minValue, int cancelAllowed);

// ---- Archive -------------------------------------------------------------------------------

int EnableArchiveReading(int on);
int SetArchiveFileSuffix(const char* suffix);

// ---- Small files beside the game (the save) ------------------------------------------------

// Reads at most `size` bytes from the start of `name` into `buffer`: the count read, or -1 when
// `name` is missing or is neither a regular file nor a symbolic link to one. Never waits: a FIFO,
// a device or a folder is not opened for reading.
int ReadSmallFile(const char* name, void* buffer, int size);
// Replaces the content of `name` with `size` bytes, atomically: they are written to a temporary
// file beside the file ("NAME.tmp"; beside a symbolic link's target, so the link stays), flushed
// to disk, renamed over it, and the folder is flushed. 0; -1 with nothing changed when `name`
// exists but is not a regular file (nor a link to one) or cannot be written, or any step fails.
int ReplaceSmallFile(const char* name, const void* data, int size);

// ---- The game's entry, called by the kit's main -------------------------------------------

int GameMain(void* instance, void* previousInstance, char* commandLine, int showCommand);
