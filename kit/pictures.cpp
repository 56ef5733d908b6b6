// Pictures: decoding through SDL_image from the asset files, the colour key fixed at load, and
// decoded data shared between the handles of one file and key so reloading costs no memory.
#include <SDL_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

#include "kit/files.h"
#include "kit/internal.h"
#include "kit/kit.h"
#include "kit/video.h"

namespace kit {
namespace {

constexpr int kMaxSide = 16384;  // larger pictures are refused rather than allocated

// Names the file a game path stands for under a colour key: the resolved file, or the archive
// member by its folded name. `stamp` gets the file's size and time, so that a file rewritten on
// disk is decoded again (and replaces its old copy in the cache).
std::string CacheKey(const char* gamePath, uint16_t key, std::string& stamp) {
    std::string path = ResolveFolderPath(gamePath);
    std::string id;
    struct stat st {};
    stamp.clear();
    if (!path.empty() && stat(path.c_str(), &st) == 0) {
        id = path;
        stamp = std::to_string(st.st_size) + "|" + std::to_string(st.st_mtim.tv_sec) + "." +
                std::to_string(st.st_mtim.tv_nsec);
    } else {
        id = "archive|";
        for (const char* c = gamePath; *c; ++c) {
            id +=
                *c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
        }
    }
    return id + "|" + std::to_string(key);
}

// A JPEG cut short still decodes, grey below the cut; such a file counts as broken.
bool JpegComplete(const std::vector<unsigned char>& b) {
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return true;  // not a JPEG
    size_t from = b.size() > 1024 ? b.size() - 1024 : 2;
    for (size_t i = b.size() - 1; i > from; --i) {
        if (b[i - 1] == 0xFF && b[i] == 0xD9) return true;
    }
    return false;
}

std::shared_ptr<const Picture> Decode(const char* gamePath, uint16_t key) {
    std::vector<unsigned char> bytes;
    if (!ReadAsset(gamePath, bytes) || bytes.empty() || !JpegComplete(bytes)) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    SurfacePtr loaded(IMG_Load_RW(rw, 1));
    if (!loaded || loaded->w <= 0 || loaded->h <= 0 || loaded->w > kMaxSide ||
        loaded->h > kMaxSide) {
        return nullptr;
    }
    SurfacePtr converted(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGB565, 0));
    if (!converted) return nullptr;
    auto picture = std::make_shared<Picture>();
    picture->w = converted->w;
    picture->h = converted->h;
    picture->key = key;
    picture->pixels.resize(static_cast<size_t>(picture->w) * picture->h);
    SDL_LockSurface(converted.get());
    for (int y = 0; y < picture->h; ++y) {
        std::memcpy(picture->pixels.data() + static_cast<size_t>(y) * picture->w,
                    static_cast<const uint8_t*>(converted->pixels) +
                        static_cast<size_t>(y) * converted->pitch,
                    static_cast<size_t>(picture->w) * 2);
    }
    SDL_UnlockSurface(converted.get());
    return picture;
}

int NewHandle(const std::shared_ptr<const Picture>& picture, int x, int y, int w, int h) {
    VideoState& v = Video();
    if (v.handlePieces.size() >= static_cast<size_t>(std::numeric_limits<int>::max() - 1))
        return -1;
    auto [it, added] = v.pieceIndex.try_emplace({picture.get(), x, y, w, h},
                                                static_cast<uint32_t>(v.pieces.size()));
    if (added) v.pieces.push_back(Graph{picture, x, y, w, h});
    v.handlePieces.push_back(it->second);
    return static_cast<int>(v.handlePieces.size());
}

}  // namespace

const Graph* FindGraph(int handle) {
    VideoState* v = S().video.get();
    if (!v || handle < 1 || static_cast<size_t>(handle) > v->handlePieces.size()) return nullptr;
    return &v->pieces[v->handlePieces[static_cast<size_t>(handle) - 1]];
}

std::shared_ptr<const Picture> LoadPicture(const char* gamePath) {
    if (!gamePath || !S().initialised) return nullptr;
    VideoState& v = Video();
    uint16_t key = Rgb565(v.keyR, v.keyG, v.keyB);
    std::string stamp;
    std::string id = CacheKey(gamePath, key, stamp);
    auto it = v.pictureCache.find(id);
    if (it != v.pictureCache.end() && it->second.stamp == stamp) return it->second.picture;
    auto picture = Decode(gamePath, key);
    if (picture) {
        v.pictureCache[id] = CachedPicture{stamp, picture};
    } else if (it != v.pictureCache.end()) {
        v.pictureCache.erase(it);  // the file is gone or broken now
    }
    return picture;
}

}  // namespace kit

int SetColorKey(int r, int g, int b) {
    kit::Trace("SetColorKey", {std::to_string(r), std::to_string(g), std::to_string(b)});
    kit::VideoState& v = kit::Video();
    v.keyR = static_cast<uint8_t>(std::clamp(r, 0, 255));
    v.keyG = static_cast<uint8_t>(std::clamp(g, 0, 255));
    v.keyB = static_cast<uint8_t>(std::clamp(b, 0, 255));
    return 0;
}

int LoadImageToGraph(const char* file, int flag) {
    kit::Trace("LoadImageToGraph", {file ? file : "", std::to_string(flag)});
    auto picture = kit::LoadPicture(file);
    if (!picture) return -1;
    return kit::NewHandle(picture, 0, 0, picture->w, picture->h);
}

int LoadSplitImageToGraphs(const char* file, int total, int across, int down, int pieceWidth,
                           int pieceHeight, int* handles, int flag) {
    kit::Trace(
        "LoadSplitImageToGraphs",
        {file ? file : "", std::to_string(total), std::to_string(across), std::to_string(down),
         std::to_string(pieceWidth), std::to_string(pieceHeight), std::to_string(flag)});
    if (!handles || total <= 0) return -1;
    auto picture = kit::LoadPicture(file);
    bool fits = picture && across > 0 && down > 0 && pieceWidth > 0 && pieceHeight > 0 &&
                static_cast<long long>(across) * down >= total &&
                static_cast<long long>(across) * pieceWidth <= picture->w &&
                static_cast<long long>(down) * pieceHeight <= picture->h;
    if (!fits) {
        std::fill(handles, handles + total, -1);
        return -1;
    }
    // Pieces run left to right, then top to bottom.
    for (int i = 0; i < total; ++i) {
        handles[i] = kit::NewHandle(picture, (i % across) * pieceWidth, (i / across) * pieceHeight,
                                    pieceWidth, pieceHeight);
    }
    return 0;
}

int DrawImageFile(int x, int y, const char* file, int transparent) {
    kit::Trace("DrawImageFile", {std::to_string(x), std::to_string(y), file ? file : "",
                                 std::to_string(transparent)});
    auto picture = kit::LoadPicture(file);
    if (!picture) return -1;
    kit::Graph whole{picture, 0, 0, picture->w, picture->h};
    kit::BlitPiece(whole, x, y, x + picture->w, y + picture->h, false, transparent != 0);
    return 0;
}
