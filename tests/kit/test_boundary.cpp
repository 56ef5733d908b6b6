// The kit is the game's one door to the platform: a file of the game (game/, shell/, battle/,
// story/) includes kit/kit.h, the game's own headers and the standard library, nothing else.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads the game's source files line by line, picks out the #include lines and reports those that
// name something other than kit/kit.h, a standard header in angle brackets or an existing header
// in one of the game's folders. BoundaryViolations walks the folders below a root, ParseInclude
// turns a line into a header name and its bracket style, and Allowed judges the result against the
// same root. The root is a parameter, so the same scan runs on the real source tree and on a small
// made-up one with known violations. A table of single lines also tests the parser and the rule
// without the walk.
const char* const kGameFolders[] = {"game", "shell", "battle", "story"};

// The headers of the C++ standard library, with the C library's headers in both spellings.
const std::set<std::string> kStandardHeaders = {"algorithm",
                                                "any",
                                                "array",
                                                "atomic",
                                                "barrier",
                                                "bit",
                                                "bitset",
                                                "cassert",
                                                "cctype",
                                                "cerrno",
                                                "cfenv",
                                                "cfloat",
                                                "charconv",
                                                "chrono",
                                                "cinttypes",
                                                "climits",
                                                "clocale",
                                                "cmath",
                                                "codecvt",
                                                "compare",
                                                "complex",
                                                "concepts",
                                                "condition_variable",
                                                "coroutine",
                                                "csetjmp",
                                                "csignal",
                                                "cstdarg",
                                                "cstddef",
                                                "cstdint",
                                                "cstdio",
                                                "cstdlib",
                                                "cstring",
                                                "ctime",
                                                "cuchar",
                                                "cwchar",
                                                "cwctype",
                                                "deque",
                                                "exception",
                                                "execution",
                                                "filesystem",
                                                "format",
                                                "forward_list",
                                                "fstream",
                                                "functional",
                                                "future",
                                                "initializer_list",
                                                "iomanip",
                                                "ios",
                                                "iosfwd",
                                                "iostream",
                                                "istream",
                                                "iterator",
                                                "latch",
                                                "limits",
                                                "list",
                                                "locale",
                                                "map",
                                                "memory",
                                                "memory_resource",
                                                "mutex",
                                                "new",
                                                "numbers",
                                                "numeric",
                                                "optional",
                                                "ostream",
                                                "queue",
                                                "random",
                                                "ranges",
                                                "ratio",
                                                "regex",
                                                "scoped_allocator",
                                                "semaphore",
                                                "set",
                                                "shared_mutex",
                                                "source_location",
                                                "span",
                                                "sstream",
                                                "stack",
                                                "stdexcept",
                                                "stop_token",
                                                "streambuf",
                                                "string",
                                                "string_view",
                                                "syncstream",
                                                "system_error",
                                                "thread",
                                                "tuple",
                                                "type_traits",
                                                "typeindex",
                                                "typeinfo",
                                                "unordered_map",
                                                "unordered_set",
                                                "utility",
                                                "valarray",
                                                "variant",
                                                "vector",
                                                "version",
                                                "assert.h",
                                                "ctype.h",
                                                "errno.h",
                                                "fenv.h",
                                                "float.h",
                                                "inttypes.h",
                                                "limits.h",
                                                "locale.h",
                                                "math.h",
                                                "setjmp.h",
                                                "signal.h",
                                                "stdarg.h",
                                                "stddef.h",
                                                "stdint.h",
                                                "stdio.h",
                                                "stdlib.h",
                                                "string.h",
                                                "time.h",
                                                "uchar.h",
                                                "wchar.h",
                                                "wctype.h"};

// What an #include line names: the header and whether it is in angle brackets. Nothing for a
// line that is not an #include.
struct Include {
    // The text between the delimiters exactly as written, neither normalised nor trimmed; it is
    // empty for an #include with empty quotes.
    std::string header;
    // Chooses the rule in Allowed: angled names are looked up among the standard headers, quoted
    // ones are checked as paths of the project.
    bool angled;
};
// Works on one line alone, with no memory of the lines before it. The result owns its strings, so
// it stays valid after the caller reads the next line into the same buffer.
std::optional<Include> ParseInclude(const std::string& line) {
    // Static, so the pattern is compiled once and not for each line scanned. The anchor lets just
    // blanks come before the #, which is why a commented-out include does not match. Group 1 is
    // the opening delimiter and group 2 the name; text after the closing delimiter, such as a
    // trailing note, is ignored.
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]*)[>"])");
    std::smatch m;
    if (!std::regex_search(line, m, include)) return std::nullopt;
    // For "  #  include <vector>  // a note" group 1 is < and group 2 is vector, giving {"vector",
    // true}.
    return Include{m[2], m[1] == "<"};
}

// Whether a file of the game under `root` may include this header.
bool Allowed(const Include& inc, const fs::path& root) {
    // The whole name must match an entry, so SDL2/SDL.h and gtest/gtest.h fail. An angled name is
    // settled here: the kit's header or a game header in angle brackets is refused as well.
    if (inc.angled) return kStandardHeaders.count(inc.header) == 1;
    // Compares the spelling as written, before normalising. The kit folder is not in kGameFolders,
    // so every other quoted path into it falls through to the final refusal.
    if (inc.header == "kit/kit.h") return true;
    // Folds . and .. by text alone, so that a path cannot start in one folder and end in another:
    // kit/../kit/video.h becomes kit/video.h and is judged by its first part, kit. A leading ..
    // has nothing to fold into and stays, so ../kit/video.h has .. as its first part and matches
    // no folder.
    const fs::path path = fs::path(inc.header).lexically_normal();
    // An empty path has no first element, and the next line would dereference its end iterator.
    if (path.empty()) return false;
    const std::string folder = path.begin()->string();
    for (const char* own : kGameFolders) {
        // The name must have a folder part and exist as a file under root, so a header that is
        // merely in the right folder by name, such as battle/no_such_header.h, is refused. This
        // makes the answer depend on what is on disk at the time of the call.
        if (folder == own && path.has_parent_path() && fs::is_regular_file(root / path))
            return true;
    }
    return false;
}

// Every include in the game's files under `root` that crosses the boundary, as
// "<file>: <line>".
std::vector<std::string> BoundaryViolations(const fs::path& root, int& filesScanned) {
    std::vector<std::string> violations;
    // The count starts afresh on each call, whatever the caller's variable held. It lets a caller
    // tell a tree without violations from one where nothing was read, as both return an empty
    // list.
    filesScanned = 0;
    for (const char* folder : kGameFolders) {
        const fs::path dir = root / folder;
        // Constructing the directory iterator on a missing folder would throw; a missing folder
        // adds nothing to the count instead.
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            // The comparison is exact, and files with other extensions are neither read nor
            // counted.
            if (ext != ".cpp" && ext != ".h") continue;
            ++filesScanned;
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line)) {
                const std::optional<Include> inc = ParseInclude(line);
                if (inc && !Allowed(*inc, root)) {
                    // The path is made relative to root so that the text is the same wherever the
                    // tree lies, for example "shell/screen.cpp: #include <SDL.h>". The line is
                    // kept as written, indentation included.
                    violations.push_back(fs::relative(entry.path(), root).string() + ": " + line);
                }
            }
        }
    }
    return violations;
}

// One row of the table below: a line that must parse as an #include, and the verdict expected for
// it.
struct IncludeCase {
    const char* line;
    bool allowed;
};

class BoundaryInclude : public ::testing::TestWithParam<IncludeCase> {};

TEST_P(BoundaryInclude, IsAllowedOnlyForTheKitTheGameAndTheStandardLibrary) {
    const IncludeCase& c = GetParam();
    const std::optional<Include> inc = ParseInclude(c.line);
    // Fatal, because the next line dereferences the optional. A row that does not parse is thus a
    // failure, not a refused header.
    ASSERT_TRUE(inc.has_value()) << c.line;
    // Judged against the real source tree, so the rows that expect a game header to be allowed
    // need that header to exist there.
    EXPECT_EQ(Allowed(*inc, PONTARA_SOURCE_DIR), c.allowed) << c.line;
}

// The refused rows each probe a different way past the rule: third-party headers in angle
// brackets, kit headers other than kit.h, paths with .. in them, a project folder outside the
// game, a missing file, a standard header in quotes and an empty name.
INSTANTIATE_TEST_SUITE_P(
    Lines, BoundaryInclude,
    ::testing::Values(
        IncludeCase{"#include \"kit/kit.h\"", true},
        IncludeCase{"#include \"game/game_state.h\"", true},
        IncludeCase{"#include \"shell/shell.h\"", true},
        IncludeCase{"#include \"battle/battle.h\"", true},
        IncludeCase{"#include \"story/story.h\"", true}, IncludeCase{"#include <cstdint>", true},
        IncludeCase{"  #  include <vector>  // a note", true},
        IncludeCase{"#include <SDL.h>", false}, IncludeCase{"#include <SDL2/SDL.h>", false},
        IncludeCase{"#include <physfs.h>", false},
        IncludeCase{"#include <fontconfig/fontconfig.h>", false},
        IncludeCase{"#include <gtest/gtest.h>", false},
        IncludeCase{"#include \"kit/video.h\"", false},
        IncludeCase{"#include \"kit/internal.h\"", false},
        IncludeCase{"#include \"kit/../kit/video.h\"", false},
        IncludeCase{"#include \"../kit/video.h\"", false},
        IncludeCase{"#include \"tools/assetgen/asset_names.h\"", false},
        IncludeCase{"#include \"battle/no_such_header.h\"", false},
        IncludeCase{"#include \"cstdint\"", false}, IncludeCase{"#include \"\"", false}));

TEST(Boundary, TheGameIncludesOnlyTheKitItsOwnHeadersAndTheStandardLibrary) {
    int files = 0;
    const std::vector<std::string> violations = BoundaryViolations(PONTARA_SOURCE_DIR, files);
    // One non-fatal failure for each violation, so a single run lists them all.
    for (const std::string& v : violations) ADD_FAILURE() << v;
    // The scan must see every part of the game, or it is not reading the game's code at all.
    EXPECT_GT(files, 30);
    // One file from each of the four folders, so a folder that was moved or renamed, which the
    // scan would skip silently, shows up here.
    for (const char* file :
         {"game/game_state.h", "shell/game_main.cpp", "battle/chain.cpp", "story/story.h"}) {
        EXPECT_TRUE(fs::is_regular_file(fs::path(PONTARA_SOURCE_DIR) / file)) << file;
    }
}

// A copy of the game's folders with two files that reach past the kit: the scan names both.
TEST(Boundary, FindsAPlatformHeaderAndAKitInternalHeaderInAGameFile) {
    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path root =
        fs::temp_directory_path() / ("pontara-boundary-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left, since stray files would
    // change the count; a missing folder is no error.
    fs::remove_all(root);
    // The folders must come first, as opening an output file does not create its parent folder.
    for (const char* folder : kGameFolders) fs::create_directories(root / folder);
    // A file without violations that is also needed on disk: screen.cpp below includes it, and
    // Allowed looks for it under this root.
    std::ofstream(root / "game" / "game_state.h") << "#include <cstdint>\n";
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the scan reads it. Of its three includes the first alone is a violation.
    std::ofstream(root / "shell" / "screen.cpp")
        << "#include <SDL.h>\n#include \"game/game_state.h\"\n#include \"kit/kit.h\"\n";
    std::ofstream(root / "battle" / "board.cpp")
        << "// #include <SDL.h> in a comment is not an include\n#include \"kit/video.h\"\n";
    // Holds a forbidden include under an extension the scan passes over, so it must add neither a
    // violation nor a count.
    std::ofstream(root / "story" / "notes.txt") << "#include <SDL.h>\n";
    int files = 0;
    const std::vector<std::string> violations = BoundaryViolations(root, files);
    // Removed before the checks, which need just the strings and the count already in memory.
    fs::remove_all(root);
    // game_state.h, screen.cpp and board.cpp; notes.txt is left out.
    EXPECT_EQ(files, 3);
    // A set makes the comparison independent of the order in which the files were visited.
    std::set<std::string> found(violations.begin(), violations.end());
    // Equality, not mere presence: a permitted include or the commented-out line turning up as a
    // violation would fail here too.
    EXPECT_EQ(found, (std::set<std::string>{"shell/screen.cpp: #include <SDL.h>",
                                            "battle/board.cpp: #include \"kit/video.h\""}));
}

}  // namespace
