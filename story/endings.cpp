// The two endings: the same twelve framed photo slides, then the closing pictures. Pure green is
// the transparent colour while the frames and photos load, so the frames' green windows show the
// photos beneath.
#include <string>

#include "game/game_state.h"
#include "kit/kit.h"
#include "story/story.h"

const std::vector<EndingSlide> EndingSlides = {
    {"pkfile\\end3.bmp", 1, SlideKind::Hold, 0, 0, 10000},
    {"pkfile\\end3.bmp", 2, SlideKind::Hold, 0, 0, 10000},
    {"pkfile\\end7.bmp", 9, SlideKind::Pan, -50, 320, 16},
    {"pkfile\\end7.bmp", 12, SlideKind::Pan, 0, 110, 16},
    {"pkfile\\end7.bmp", 13, SlideKind::Pan, 0, 320, 16},
    {"pkfile\\end7.bmp", 10, SlideKind::Pan, 0, 320, 16},
    {"pkfile\\end7.bmp", 11, SlideKind::Pan, 0, 320, 16},
    {"pkfile\\end5.bmp", 3, SlideKind::Hold, 0, 0, 5000},
    {"pkfile\\end5.bmp", 5, SlideKind::Hold, 0, 0, 5000},
    {"pkfile\\end5.bmp", 6, SlideKind::Hold, 0, 0, 5000},
    {"pkfile\\end5.bmp", 7, SlideKind::Hold, 0, 0, 5000},
    {"pkfile\\end5.bmp", 8, SlideKind::Hold, 0, 0, 15000},
};

namespace {

// Kept on purpose: docs/quirks.md#unshown-photo
// Photo 14 is loaded with the others, just before the slide of photo 10, and never shown.
constexpr int32_t UnshownPhoto = 14;
constexpr int32_t UnshownPhotoBeforePhoto = 10;

int32_t LoadPhoto(const char* prefix, int32_t number) {
    std::string file = std::string(prefix) + std::to_string(number) + ".jpg";
    return LoadImageToGraph(file.c_str(), 0);
}

void DrawSlide(int32_t photo, int32_t x, int32_t frame, int32_t waitMs) {
    BlitGraph(x, 0, photo, 0);
    BlitGraph(0, 0, frame, 1);
    Present();
    WaitMilliseconds(waitMs);
}

// Kept on purpose: docs/quirks.md#endings-unskippable
void PlaySlides(const char* photoPrefix) {
    const char* loadedFrameFile = nullptr;
    int32_t frame = -1;
    for (const EndingSlide& slide : EndingSlides) {
        if (loadedFrameFile == nullptr || std::string(loadedFrameFile) != slide.Frame) {
            frame = LoadImageToGraph(slide.Frame, 0);
            loadedFrameFile = slide.Frame;
        }
        if (slide.Photo == UnshownPhotoBeforePhoto) LoadPhoto(photoPrefix, UnshownPhoto);
        int32_t photo = LoadPhoto(photoPrefix, slide.Photo);
        if (slide.Kind == SlideKind::Hold) {
            DrawSlide(photo, slide.FirstX, frame, slide.WaitMs);
        } else {
            for (int32_t x = slide.FirstX; x <= slide.LastX; ++x) {
                DrawSlide(photo, x, frame, slide.WaitMs);
            }
        }
    }
}

void ShowClosingPicture(const char* file) {
    DrawImageFile(0, 0, file, 0);
    Present();
}

}  // namespace

void RunNormalEnding() {
    StartMusicFile("pkfile\\enda.mp3", PlayBackground);
    ChangeMusicVolume(200);
    SetColorKey(0, 255, 0);
    PlaySlides("pkfile\\endp");
    ShowClosingPicture("pkfile\\tyosakuken.jpg");
    WaitMilliseconds(7000);
    ShowClosingPicture("pkfile\\end.jpg");
    SetColorKey(0, 0, 0);
    WaitMilliseconds(1000);
    WaitAnyInput();
    // Kept on purpose: docs/quirks.md#hint-on-first-clear
    // The hint to the hidden route, only on the first normal clear.
    if (ClearLevel == ClearNone) {
        ShowClosingPicture("pkfile\\ura.jpg");
        PlaySoundHandle(JingleSound, PlayWait, 1);
        WaitMilliseconds(1000);
        WaitAnyInput();
    }
}

void RunTrueEnding() {
    SetColorKey(0, 255, 0);
    PlaySlides("pkfile\\endpi");
    ShowClosingPicture("pkfile\\endlast.jpg");
    SetColorKey(0, 0, 0);
    WaitMilliseconds(1000);
    WaitAnyInput();
}
