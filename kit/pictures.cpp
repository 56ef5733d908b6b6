// Pictures: decoding through SDL_image from the asset files, the colour key fixed at load, and
// decoded data shared between the handles of one file and key so reloading costs no memory.
#include <SDL_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <limits>

#include "kit/files.h"
#include "kit/internal.h"
#include "kit/kit.h"
#include "kit/video.h"

namespace kit {
namespace {

// Larger pictures are refused, measured from their headers before anything is decoded; the game's
// own are at most a few screens.
constexpr int kMaxSide = 16384;
constexpr int64_t kMaxPixels = int64_t{16} << 20;

enum class PictureType { Unknown, Bmp, Jpeg, Png };

bool ReadAt(SDL_RWops* rw, Sint64 at, unsigned char* out, size_t n) {
    return SDL_RWseek(rw, at, RW_SEEK_SET) == at && SDL_RWread(rw, out, 1, n) == n;
}

int32_t Little32(const unsigned char* p) {
    return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                                uint32_t{p[3]} << 24);
}

int64_t Big16(const unsigned char* p) {
    return int64_t{p[0]} << 8 | p[1];
}

int64_t Big32(const unsigned char* p) {
    return int64_t{p[0]} << 24 | int64_t{p[1]} << 16 | int64_t{p[2]} << 8 | p[3];
}

// The size a JPEG's frame header gives, walking the marker segments before it by their lengths.
bool MeasureJpeg(SDL_RWops* rw, int64_t& w, int64_t& h) {
    constexpr int kMaxSegments = 4096;  // real files have a few dozen before the frame
    Sint64 at = 2;
    for (int segment = 0; segment < kMaxSegments; ++segment) {
        unsigned char m[4];
        if (!ReadAt(rw, at, m, 2) || m[0] != 0xFF) return false;
        if (m[1] == 0xFF) {  // fill byte
            at += 1;
            continue;
        }
        // FF 00 is no marker: the decoder scans on through it for the next one, so a walk by
        // lengths from here could land on another frame header than the decoder's.
        if (m[1] == 0x00) return false;
        if (m[1] == 0x01 || (m[1] >= 0xD0 && m[1] <= 0xD7)) {  // no length
            at += 2;
            continue;
        }
        if (m[1] == 0xD8 || m[1] == 0xD9 || m[1] == 0xDA) return false;  // no frame before
        if (!ReadAt(rw, at + 2, m + 2, 2) || Big16(m + 2) < 2) return false;
        const bool frame =
            m[1] >= 0xC0 && m[1] <= 0xCF && m[1] != 0xC4 && m[1] != 0xC8 && m[1] != 0xCC;
        if (frame) {
            unsigned char f[5];
            if (!ReadAt(rw, at + 4, f, 5)) return false;
            h = Big16(f + 1);
            w = Big16(f + 3);
            return true;
        }
        at += 2 + Big16(m + 2);
    }
    return false;
}

// What a picture file is and the size its header claims, reading the header only.
PictureType Measure(SDL_RWops* rw, int64_t& w, int64_t& h) {
    unsigned char head[26] = {};
    if (!ReadAt(rw, 0, head, 2)) return PictureType::Unknown;
    if (head[0] == 'B' && head[1] == 'M') {
        if (!ReadAt(rw, 0, head, 26)) return PictureType::Unknown;
        if (Little32(head + 14) == 12) {  // the old OS/2 header: 16-bit sides
            w = head[18] | head[19] << 8;
            h = head[20] | head[21] << 8;
        } else {
            w = Little32(head + 18);
            h = Little32(head + 22);
            if (h < 0) h = -h;  // stored top down
        }
        return PictureType::Bmp;
    }
    if (head[0] == 0xFF && head[1] == 0xD8) {
        return MeasureJpeg(rw, w, h) ? PictureType::Jpeg : PictureType::Unknown;
    }
    static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (ReadAt(rw, 0, head, 24) && std::memcmp(head, kPng, 8) == 0 &&
        std::memcmp(head + 12, "IHDR", 4) == 0) {
        w = Big32(head + 16);
        h = Big32(head + 20);
        return PictureType::Png;
    }
    return PictureType::Unknown;
}

bool Fits(int64_t w, int64_t h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

struct RwCloser {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};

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
    PictureType type = PictureType::Unknown;
    {
        std::unique_ptr<SDL_RWops, RwCloser> file(OpenAsset(gamePath));
        if (!file) return nullptr;
        int64_t w = 0, h = 0;
        type = Measure(file.get(), w, h);
        if (type == PictureType::Unknown || !Fits(w, h)) return nullptr;
        if (!ReadWhole(file.get(), bytes) || !JpegComplete(bytes)) return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return nullptr;
    // Measured again on the bytes that are decoded: the file may have changed since its header
    // was read.
    int64_t w = 0, h = 0;
    if (Measure(rw, w, h) != type || !Fits(w, h) || SDL_RWseek(rw, 0, RW_SEEK_SET) != 0) {
        SDL_RWclose(rw);
        return nullptr;
    }
    // The measured type's own decoder, so that no other decoder takes the file by its content.
    SurfacePtr loaded(type == PictureType::Bmp    ? IMG_LoadBMP_RW(rw)
                      : type == PictureType::Jpeg ? IMG_LoadJPG_RW(rw)
                                                  : IMG_LoadPNG_RW(rw));
    SDL_RWclose(rw);
    if (!loaded || !Fits(loaded->w, loaded->h)) return nullptr;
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
    // Memory that cannot be had makes the load fail like a broken file; nothing throws to the game.
    try {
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
    } catch (const std::exception&) {
        return nullptr;
    }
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

int LoadImageToGraph(const char* file, int flag) try {
    kit::Trace("LoadImageToGraph", {file ? file : "", std::to_string(flag)});
    auto picture = kit::LoadPicture(file);
    if (!picture) return -1;
    return kit::NewHandle(picture, 0, 0, picture->w, picture->h);
} catch (const std::exception&) {
    return -1;  // out of memory: a load that failed
}

int LoadSplitImageToGraphs(const char* file, int total, int across, int down, int pieceWidth,
                           int pieceHeight, int* handles, int flag) try {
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
} catch (const std::exception&) {
    if (handles && total > 0) std::fill(handles, handles + total, -1);
    return -1;
}

int DrawImageFile(int x, int y, const char* file, int transparent) try {
    kit::Trace("DrawImageFile", {std::to_string(x), std::to_string(y), file ? file : "",
                                 std::to_string(transparent)});
    auto picture = kit::LoadPicture(file);
    if (!picture) return -1;
    kit::Graph whole{picture, 0, 0, picture->w, picture->h};
    kit::BlitPiece(whole, x, y, x + picture->w, y + picture->h, false, transparent != 0);
    return 0;
} catch (const std::exception&) {
    return -1;  // out of memory: a load that failed
}
