// The project's list of asset names against itself, against the game's code and against the
// folder that the generator fills.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tools/assetgen/asset_names.h"

namespace {

namespace fs = std::filesystem;
using assets::AssetKind;

// Holds one table, assets::kAssetNames, against four things: itself, the names put together at run
// time, the names spelled out in the game's sources, and the files in the generated folder. Lower
// and Extension cut a name down to the part a test compares, and Listed turns a FindAsset lookup
// into a yes or no. The source scan and the folder check read real directories given by
// PONTARA_SOURCE_DIR and PONTARA_ASSET_DIR, so the pictures and sounds must have been generated
// before the last test runs. The tests share no changing state and may run in any order.
std::string Lower(std::string_view s) {
    std::string out(s);
    // The lambda takes an unsigned char because std::tolower is undefined for a negative value
    // other than EOF, which a plain char may hold.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Keeps the dot and the case, so "mirukime2.JPG" gives ".JPG". A name without a dot gives an empty
// string, which no kind accepts.
std::string Extension(std::string_view name) {
    const auto dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

bool Listed(std::string_view name) {
    return assets::FindAsset(name) != nullptr;
}

TEST(AssetList, CountsEachKind) {
    // Indexed by the value of the kind, so there is room for the values 0 to 2 only; a further
    // kind needs a longer array.
    int counts[3] = {0, 0, 0};
    for (const auto& a : assets::kAssetNames) ++counts[static_cast<int>(a.kind)];
    EXPECT_EQ(counts[static_cast<int>(AssetKind::Picture)], assets::kPictureCount);
    EXPECT_EQ(counts[static_cast<int>(AssetKind::Sound)], assets::kSoundCount);
    EXPECT_EQ(counts[static_cast<int>(AssetKind::Music)], assets::kMusicCount);
    // The total is written out as a number, so adding or dropping a name fails here until this
    // line is changed as well.
    EXPECT_EQ(std::size(assets::kAssetNames), 213u);
}

TEST(AssetList, NamesAreUniqueEvenIgnoringCase) {
    // Two names such as "K1.bmp" and "k1.bmp" pass the first set and fail the second: on a file
    // system that ignores case they would be one file.
    std::set<std::string> exact, folded;
    for (const auto& a : assets::kAssetNames) {
        EXPECT_TRUE(exact.insert(std::string(a.name)).second) << a.name;
        EXPECT_TRUE(folded.insert(Lower(a.name)).second)
            << a.name << " differs from another name only in case";
    }
}

TEST(AssetList, ExtensionMatchesKind) {
    // The lookup respects case, so both spellings of the jpg ending are given, while ".BMP" would
    // fail.
    const std::set<std::string> pictures = {".jpg", ".JPG", ".bmp"};
    const std::set<std::string> music = {".mp3", ".mid"};
    for (const auto& a : assets::kAssetNames) {
        const std::string ext = Extension(a.name);
        switch (a.kind) {
            case AssetKind::Picture:
                EXPECT_TRUE(pictures.count(ext)) << a.name;
                EXPECT_GT(a.width, 0) << a.name;
                EXPECT_GT(a.height, 0) << a.name;
                break;
            case AssetKind::Sound:
                EXPECT_EQ(ext, ".wav") << a.name;
                break;
            case AssetKind::Music:
                EXPECT_TRUE(music.count(ext)) << a.name;
                break;
        }
    }
}

// Names that the game builds at run time from a stem and a number.
TEST(AssetList, HoldsEveryNameBuiltAtRunTime) {
    const char* const stems[] = {"serubo",     "peruto", "gurimo",  "okuta",     "zanta",
                                 "dorube",     "zuberi", "tarumo",  "bolka",     "hasuku",
                                 "rafuta",     "miruda", "bakkasu", "rumobekku", "rumobekku2",
                                 "rumobekku3", "kerushi"};
    // 17 stems with 3 bands make 51 names. The band digit is simply appended, so "rumobekku2" with
    // band 0 becomes "rumobekku20.bmp".
    for (const char* stem : stems) {
        for (int band = 0; band < 3; ++band) {
            const std::string name = std::string(stem) + std::to_string(band) + ".bmp";
            const auto* a = assets::FindAsset(name);
            ASSERT_NE(a, nullptr) << name;
            EXPECT_EQ(a->role, assets::AssetRole::Portrait) << name;
        }
    }
    for (int i = 0; i <= 14; ++i) EXPECT_TRUE(Listed("mode" + std::to_string(i) + ".jpg")) << i;
    EXPECT_FALSE(Listed("mode15.jpg"));
    // Checked in both directions: a number in kEndingPhotoNumbers needs its endp and its endpi
    // picture, and a number outside it must have neither.
    for (int n = 0; n <= 15; ++n) {
        const bool shown = std::find(std::begin(assets::kEndingPhotoNumbers),
                                     std::end(assets::kEndingPhotoNumbers),
                                     n) != std::end(assets::kEndingPhotoNumbers);
        EXPECT_EQ(Listed("endp" + std::to_string(n) + ".jpg"), shown) << n;
        EXPECT_EQ(Listed("endpi" + std::to_string(n) + ".jpg"), shown) << n;
    }
    for (const char* name :
         {"gameover0.jpg", "gameover1.jpg", "gameover2.jpg", "gameover3.jpg", "lvup0.jpg",
          "lvup1.jpg", "lvup2.jpg", "mirukime2.JPG", "mirukime3.JPG", "mirukime4.JPG",
          "okutakime3.JPG", "okutakime4.JPG", "okutakime5.JPG", "kuraponk1.jpg", "kuraponk2.jpg",
          "kuraponk3.jpg", "k1.bmp", "k2.bmp", "k3.bmp"}) {
        EXPECT_TRUE(Listed(name)) << name;
    }
}

// Every complete file name that the game's code spells out must be one the generator writes.
TEST(AssetList, HoldsEveryFileNamedInTheGameCode) {
    // Matches a whole string literal, with or without the folder prefix, whose two backslashes are
    // the escaped form seen in source text. Group 1 is the bare file name. At least one character
    // must stand before the dot, so a lone ".bmp" used to build a name is passed over.
    const std::regex literal(
        R"re("(?:pkfile\\\\)?([A-Za-z0-9_]+\.(?:jpg|JPG|bmp|wav|mp3|mid))")re");
    std::set<std::string> found;
    for (const char* area : {"game", "shell", "battle", "story"}) {
        const fs::path dir = fs::path(PONTARA_SOURCE_DIR) / area;
        // Stops here because the directory iterator would throw on a folder that is not there.
        ASSERT_TRUE(fs::is_directory(dir)) << dir;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            // Comments may show made-up names as examples; only code counts.
            const std::string source =
                std::regex_replace(text.str(), std::regex(R"(//[^\n]*)"), "");
            // The iterators point into source and literal, so both must be named objects that
            // outlive the loop. The default-made end marks the end of the matches.
            for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end;
                 ++it) {
                const std::string name = (*it)[1];
                // Recorded whether listed or not, for the check after the scan.
                found.insert(name);
                EXPECT_TRUE(Listed(name)) << name << " in " << entry.path();
            }
        }
    }
    // The scan must see the start-up pictures, or it is not reading the game's code at all.
    for (const char* name : {"Num.bmp", "kurapon.jpg", "Kyupirn.wav"})
        EXPECT_TRUE(found.count(name)) << name;
}

TEST(AssetList, GeneratedFolderHoldsExactlyTheList) {
    const fs::path dir(PONTARA_ASSET_DIR);
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    for (const auto& a : assets::kAssetNames) {
        const fs::path file = dir / std::string(a.name);
        EXPECT_TRUE(fs::is_regular_file(file)) << a.name << " was not generated";
        // file_size throws on a missing file, so it is asked only once the file is known to exist.
        if (fs::is_regular_file(file)) {
            EXPECT_GT(fs::file_size(file), 0u) << a.name;
        }
    }
    // The other direction: a file left behind after its name was dropped from the list fails here.
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // Names that begin with a dot may lie in the folder without being listed.
        if (name.starts_with(".")) continue;
        EXPECT_TRUE(Listed(name)) << name << " is generated but no game code opens it";
    }
}

}  // namespace
