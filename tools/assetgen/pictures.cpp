// Writes every picture of the asset list into the pkfile folder.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <string>

#include "tools/assetgen/asset_names.h"
#include "tools/assetgen/assetgen.h"
#include "tools/assetgen/pictures_parts.h"

namespace pictures {

draw::TextStyle Style(int size, draw::Rgb fill, int outline, draw::Rgb edge) {
    draw::TextStyle s;
    s.size = size;
    s.fill = fill;
    s.outline = outline;
    s.outlineColour = edge;
    return s;
}

// The rim is a larger rounded box beneath the fill, so it reaches 3 pixels outside the given
// rectangle on each side.
void Panel(draw::Canvas& c, int x, int y, int w, int h, draw::Rgb fill, draw::Rgb rim) {
    c.RoundRect(x - 3, y - 3, w + 6, h + 6, 14, rim);
    c.RoundRect(x, y, w, h, 12, fill);
}

// The game title goes above the role line. The role shrinks if needed to 600 pixels around x =
// 320, that is from 20 to 620.
void Heading(draw::Canvas& c, std::string_view role, draw::Rgb colour) {
    draw::TextCentred(c, kTitle, 320, 14, Style(24, draw::kWhite, 2, draw::Shade(colour, 0.5)));
    draw::TextFit(c, role, 320, 48, 600, Style(44, draw::kWhite, 3, colour));
}

Registry AllPictures() {
    Registry registry;
    AddCastPictures(registry);
    AddScreenPictures(registry);
    AddBattlePictures(registry);
    AddStoryPictures(registry);
    return registry;
}

}  // namespace pictures

bool GeneratePictures(const std::filesystem::path& dir) {
    // Pictures are written from memory surfaces; no window is needed.
    SDL_SetMainReady();
    // No subsystem is requested, so this does not depend on a display.
    if (SDL_Init(0) != 0) return false;
    IMG_Init(IMG_INIT_JPG);
    if (!draw::OpenFonts())
        std::fprintf(stderr, "assetgen: no Japanese font found; pictures carry no text\n");

    // Maps each asset name to the function that draws it.
    const pictures::Registry registry = pictures::AllPictures();

    bool ok = true;
    for (const assets::AssetName& a : assets::kAssetNames) {
        if (a.kind != assets::AssetKind::Picture) continue;
        const auto it = registry.find(a.name);
        // A missing drawing or a failed write marks the run as failed but does not stop it, so one
        // run reports all problems.
        if (it == registry.end()) {
            std::fprintf(stderr, "assetgen: no drawing for %.*s\n", static_cast<int>(a.name.size()),
                         a.name.data());
            ok = false;
            continue;
        }
        // Each picture gets a new canvas, so no pixels or layout marks carry over from the one
        // before.
        draw::Canvas canvas(a.width, a.height, draw::kBlack);
        it->second(canvas);
        if (!draw::SavePicture(canvas, dir / std::string(a.name))) {
            std::fprintf(stderr, "assetgen: cannot write %.*s: %s\n",
                         static_cast<int>(a.name.size()), a.name.data(), SDL_GetError());
            ok = false;
        }
    }
    // The drawing functions use the cached faces, so these are closed only after the last picture.
    draw::CloseFonts();
    IMG_Quit();
    return ok;
}
