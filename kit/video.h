// Video state: settings, the window and its presenter, the back screen, pictures, blending, the
// standard font and the input devices that come with the window.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace kit {

constexpr int kScreenW = 640;
constexpr int kScreenH = 480;

struct SdlDeleter {
    void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
    void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
    void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
    void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
    void operator()(SDL_GameController* p) const { SDL_GameControllerClose(p); }
    void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using PadPtr = std::unique_ptr<SDL_GameController, SdlDeleter>;
using FontPtr = std::unique_ptr<TTF_Font, SdlDeleter>;

// Shows 640 x 480 RGB565 frames on a renderer (sdl_backend.cpp): a streaming texture scaled to the
// output, aspect kept, in whole multiples where they fit. The window and the benchmark's offscreen
// target share it. The texture is 32-bit, the format renderers take natively, and each frame is
// converted straight into it, so no renderer converts it again.
class Presenter {
  public:
    bool Open(SDL_Renderer* renderer);
    void Close() { texture_.reset(); }
    // Uploads the frame and shows it.
    void Show(const uint16_t* pixels);
    // Shows the frame uploaded last again (expose, resize).
    void Repaint();

  private:
    SDL_Renderer* renderer_ = nullptr;
    TexturePtr texture_;
    std::vector<uint32_t> staging_;  // used only when the texture cannot be locked
};

// Widens n RGB565 pixels to XRGB8888 (alpha 255), each channel's top bits repeated into its low
// bits so that full intensity stays 255.
void Rgb565ToXrgb8888(uint32_t* __restrict dst, const uint16_t* __restrict src, int n);

// A decoded picture in RGB565 with the colour key it was loaded under.
struct Picture {
    std::vector<uint16_t> pixels;
    int w = 0, h = 0;
    uint16_t key = 0;
};

// A decoded picture shared by every load of its file under its colour key, with the size and
// time the file had when it was decoded.
struct CachedPicture {
    std::string stamp;
    std::shared_ptr<const Picture> picture;
};

// What a picture handle draws: a whole picture or a piece of one.
struct Graph {
    std::shared_ptr<const Picture> picture;
    int x = 0, y = 0, w = 0, h = 0;
};

// An opened face at one size: the fill and the one-pixel edge.
struct FontPair {
    FontPtr fill;
    FontPtr edge;
    int ascent = 0;     // the line metrics' ascent: room kept above the baseline
    int bodyAbove = 0;  // how far the full-width glyphs reach above the baseline
};

// A rendered line of text ready to be blended: RGB565 colour and coverage per pixel, with its
// offset from (x, y).
struct TextImage {
    SurfacePtr image;  // ARGB8888 as rendered
    std::vector<uint16_t> colour;
    std::vector<uint8_t> alpha;
    int w = 0, h = 0;
    int dx = 0, dy = 0;
};

// The font file a face name stands for.
struct FaceFile {
    std::string file;
    int index = 0;
};

struct TextState {
    int style = 3, size = 32, weight = 1;
    std::string face;
    std::map<std::string, std::vector<FaceFile>> faceChains;  // by face name, glyph order
    std::map<std::string, int> emForCell;                     // by file, index and cell height
    std::map<std::string, FontPair> fonts;                    // by file, index and em
    // The opened faces that draw a face name at a size, and the part of a line's key they make.
    struct OpenedChain {
        std::vector<FontPair*> fonts;
        std::string key;
    };
    std::map<std::pair<std::string, int>, OpenedChain> opened;  // by face name and size
    std::list<std::pair<std::string, TextImage>> recent;        // rendered lines, newest first
    std::unordered_map<std::string, std::list<std::pair<std::string, TextImage>>::iterator> byKey;
};

struct VideoState {
    // Settings made before InitializeLibrary
    bool windowed = true;
    std::string caption;

    // The window (the SDL backend's)
    WindowPtr window;
    RendererPtr renderer;
    Presenter presenter;
    bool fullscreen = false;

    // Back screen and the frame the window shows
    std::vector<uint16_t> backPixels;
    std::vector<uint16_t> front;
    bool frontPending = false;  // the window shows the back screen as it is; `front` is stale
    bool wipePending = false;   // the back screen is black; its pixels are cleared when next used

    // Drawing state
    int blendMode = 0, blendParam = 0;
    uint8_t keyR = 0, keyG = 0, keyB = 0;
    // Picture handles, numbered from 1 and never reused. The game takes a new handle at every
    // load, some every frame, and never lets one go: a handle costs only an index into the
    // distinct pieces drawn, so a long session stays small.
    std::vector<uint32_t> handlePieces;  // handle h draws pieces[handlePieces[h - 1]]
    std::vector<Graph> pieces;
    std::map<std::tuple<const Picture*, int, int, int, int>, uint32_t> pieceIndex;
    std::map<std::string, CachedPicture> pictureCache;  // by file and colour key

    TextState text;

    // Input devices, as their events left them
    PadPtr pad;
    std::vector<uint8_t> keysHeld = std::vector<uint8_t>(SDL_NUM_SCANCODES, 0);
    uint32_t padButtons = 0;  // bit per SDL_GameControllerButton
    int16_t padAxes[SDL_CONTROLLER_AXIS_MAX] = {};
    uint32_t mouseButtons = 0;
    std::deque<int> keyPresses;  // scancodes for the number entry
    // The last number entry ended with nothing shown since: the presses still queued were typed
    // ahead for the next field, not left over from the menus.
    bool typedAhead = false;
    // The numbers confirmed since the window was last shown, drawn on it with every later entry.
    struct EntryText {
        int x, y;
        std::string text;
    };
    std::vector<EntryText> entryTexts;
    uint64_t pressCount = 0;  // presses of any key, pad button or mouse button

    // The benchmark's offscreen target for the real present path
    SurfacePtr benchTarget;
    RendererPtr benchRenderer;
    Presenter benchPresenter;

    std::vector<int> columns;      // scratch of the stretched blits
    std::vector<uint16_t> picked;  // a stretched row's source pixels
};

// The video state, created on first use (settings may come before InitializeLibrary).
VideoState& Video();

// What a picture handle draws, or nullptr for a handle that is not a picture (pictures.cpp).
const Graph* FindGraph(int handle);

// Video set-up and end (video.cpp), called by InitializeLibrary / ShutdownLibrary.
bool VideoInit();
void VideoShutdown();

// 16-bit colour helpers.
constexpr uint16_t Rgb565(int r, int g, int b) {
    return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | ((b & 0xFF) >> 3));
}

// Blends `alpha`/255 of the colour src over dst, per 565 channel.
inline uint16_t Blend565(uint16_t dst, uint16_t src, int alpha) {
    int dr = dst >> 11, dg = (dst >> 5) & 63, db = dst & 31;
    int sr = src >> 11, sg = (src >> 5) & 63, sb = src & 31;
    dr += (sr - dr) * alpha / 255;
    dg += (sg - dg) * alpha / 255;
    db += (sb - db) * alpha / 255;
    return static_cast<uint16_t>((dr << 11) | (dg << 5) | db);
}

// Draws UTF-8 text in the standard font onto a 640 x 480 RGB565 buffer (text.cpp). `alpha` scales
// the text's own coverage (the blend in force).
void DrawText(uint16_t* target, int x, int y, uint16_t colour, const std::string& text, int alpha);
// The family that draws `character` when the game's face name is `face`, or "" when no face
// installed has its glyph (text.cpp; for kittest::FamilyDrawing).
std::string FamilyDrawing(const std::string& face, uint32_t character);

// The input mask of a pad with these buttons held and these axis positions (input.cpp).
int PadMask(uint32_t buttons, const int16_t* axes);
// Gives each input device event to the input area (input.cpp).
void HandleInputEvent(const SDL_Event& e);
void InputShutdown();

// Draws the piece `g` into [x1, x2) x [y1, y2) of the back screen (draw.cpp), stretched where the
// sizes differ, mirrored left to right, the colour key left out when `keyed`, in the blend in
// force.
void BlitPiece(const Graph& g, int x1, int y1, int x2, int y2, bool mirrored, bool keyed);
// Fills [x1, x2) x [y1, y2) of the back screen, clipped, at alpha/255.
void FillRect(int x1, int y1, int x2, int y2, uint16_t colour, int alpha);
// A decoded picture under the colour key in force, shared with every earlier load of the same
// file under the same key (pictures.cpp); nullptr when it cannot be read or decoded.
std::shared_ptr<const Picture> LoadPicture(const char* gamePath);

// The picture the window shows now: the last present or CopyBackScreenToWindow. In the test
// backend that is the newest kept frame; with no frames kept it is not tracked.
const std::vector<uint16_t>& FrontPixels();

// Clears the back screen to black (false before InitializeLibrary).
bool WipeBack();

// The pixels of the back screen for drawing, or nullptr before InitializeLibrary.
// `overwriteAll`: the caller is about to write every pixel, so a pending wipe need not clear first.
uint16_t* BackPixels(bool overwriteAll = false);
// Clears the back screen now if a wipe is pending; anything reading its pixels calls this first.
void SettleWipe();

}  // namespace kit
