// "save.bin": the 20 bytes, short and long files, values kept unchanged, failed writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shell/shell.h"
#include "support/game_test.h"
#include "support/support.h"

namespace {

using Fields = support::SavedFields;

// The five values go in the order versusWins, storyStage, clearLevel, bestChain, bestAttack, which
// is also their order in "save.bin"; the brace lists in the tests below rely on it.
void SetFields(const Fields& f) {
    support::SetSavedFields(f);
}
// Returns the live values as a vector in that same order, so one EXPECT_EQ compares all five and
// prints both lists when they differ.
std::vector<int32_t> CurrentFields() {
    return support::SavedFieldsNow();
}

using support::LittleEndian;

// Each test starts with reset globals and a scratch directory as its working directory. The tests
// use relative names such as "save.bin", so they depend on SetUp having changed directory first.
class SaveFile : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGameGlobals();
        dir_ = support::EnterScratchDir();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test writes or
        // removes "save.bin" when there is no scratch directory.
        ASSERT_FALSE(dir_.empty());
    }
    std::string dir_;
};

TEST_F(SaveFile, WritesTheFiveFieldsAsLittleEndianBytes) {
    struct Case {
        Fields fields;
        std::string bytes;
    };
    // The first two cases spell the bytes out instead of trusting LittleEndian: 105 is 0x69, and
    // 1234 is 0x04D2, stored as D2 04 00 00. The explicit length 20 is needed because a plain C
    // string would end at the first zero byte.
    const std::vector<Case> cases = {
        {{3, 105, 1, 4, 1234},
         std::string("\x03\0\0\0\x69\0\0\0\x01\0\0\0\x04\0\0\0\xD2\x04\0\0", 20)},
        {{-1, 0, 0, 0, 0}, std::string("\xFF\xFF\xFF\xFF", 4) + std::string(16, '\0')},
        {{INT32_MAX, INT32_MIN, 2, 999999, -5},
         LittleEndian({INT32_MAX, INT32_MIN, 2, 999999, -5})},
    };
    for (const Case& c : cases) {
        SetFields(c.fields);
        WriteSaveFile();
        EXPECT_EQ(support::ReadFileBytes("save.bin"), c.bytes);
        // A successful write leaves nothing under the temporary name.
        EXPECT_FALSE(std::filesystem::exists("save.bin.tmp"));
    }
}

TEST_F(SaveFile, ValuesRoundTripUnchanged) {
    const std::vector<Fields> cases = {
        {0, 0, 0, 0, 0},
        {-1, -1, -1, -1, -1},
        {INT32_MIN, INT32_MAX, 7, -5, 123456789},
        {9, 113, 2, 21, 999999},
    };
    for (const Fields& f : cases) {
        SetFields(f);
        WriteSaveFile();
        // Different values go in between the write and the read; otherwise a read that did nothing
        // would still pass.
        SetFields({11, 22, 33, 44, 55});
        ReadSaveFile();
        EXPECT_EQ(CurrentFields(), (std::vector<int32_t>{f.versusWins, f.storyStage, f.clearLevel,
                                                         f.bestChain, f.bestAttack}));
    }
}

// A field is read only when the file holds all four of its bytes; the rest keep their values.
TEST_F(SaveFile, ShortAndLongFilesSetOnlyTheWholeFields) {
    const std::string full = LittleEndian({1, 2, 3, 4, 5});
    // Negative values here and positive ones in the file show for each field whether it was read
    // or kept.
    const Fields before{-7, -8, -9, -10, -11};
    struct Case {
        size_t length;
        std::vector<int32_t> expected;
    };
    // The number of fields read is the length divided by 4, rounded down: 7 bytes give one field,
    // 19 give four. An empty file keeps all five values, unlike a missing file, which sets them to
    // zero.
    const std::vector<Case> cases = {
        {0, {-7, -8, -9, -10, -11}}, {3, {-7, -8, -9, -10, -11}}, {4, {1, -8, -9, -10, -11}},
        {7, {1, -8, -9, -10, -11}},  {12, {1, 2, 3, -10, -11}},   {19, {1, 2, 3, 4, -11}},
        {20, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(support::WriteFileBytes("save.bin", full.substr(0, c.length)));
        SetFields(before);
        ReadSaveFile();
        EXPECT_EQ(CurrentFields(), c.expected) << "file of " << c.length << " bytes";
    }
}

TEST_F(SaveFile, LongFileIsReadToTwentyBytesAndCutAtTheNextWrite) {
    // Six values and one more byte make 25 bytes; the 11 and the "x" lie past the 20 that count.
    ASSERT_TRUE(support::WriteFileBytes("save.bin", LittleEndian({6, 7, 8, 9, 10, 11}) + "x"));
    ReadSaveFile();
    EXPECT_EQ(CurrentFields(), (std::vector<int32_t>{6, 7, 8, 9, 10}));
    WriteSaveFile();
    // Comparing the whole content also checks the length: the old tail must be gone, not just the
    // first 20 bytes replaced.
    EXPECT_EQ(support::ReadFileBytes("save.bin"), LittleEndian({6, 7, 8, 9, 10}));
}

TEST_F(SaveFile, MissingFileReadsAsZerosAndClearsTheOpponent) {
    // Nonzero values first, so that the zeros below can only come from the read.
    SetFields({1, 2, 3, 4, 5});
    OpponentCharacter = 12;
    ReadSaveFile();
    EXPECT_EQ(CurrentFields(), (std::vector<int32_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(OpponentCharacter, 0);

    // A file that exists leaves the opponent alone.
    SetFields({1, 2, 3, 4, 5});
    WriteSaveFile();
    OpponentCharacter = 12;
    ReadSaveFile();
    EXPECT_EQ(OpponentCharacter, 12);
}

// Where the save cannot be written, nothing changes on disk and the game goes on.
TEST_F(SaveFile, FailedWritesLeaveTheOldSave) {
    const std::string old = LittleEndian({1, 2, 3, 4, 5});
    struct Case {
        const char* what;
        bool saveIsFolder;  // "save.bin" cannot be opened for writing
        bool tempIsFolder;  // the temporary file cannot be created
    };
    const std::vector<Case> cases = {
        {"save.bin not writable", true, false},
        {"temporary file not creatable", false, true},
    };
    for (const Case& c : cases) {
        // An earlier case may have left a folder under either name. remove_all takes files and
        // folders alike and accepts a name that does not exist.
        std::filesystem::remove_all("save.bin");
        std::filesystem::remove_all("save.bin.tmp");
        if (c.saveIsFolder) {
            std::filesystem::create_directory("save.bin");
        } else {
            ASSERT_TRUE(support::WriteFileBytes("save.bin", old));
        }
        if (c.tempIsFolder) std::filesystem::create_directory("save.bin.tmp");
        // These differ from the old save, so a write that got through would show in the file.
        SetFields({9, 9, 9, 9, 9});
        WriteSaveFile();
        if (c.saveIsFolder) {
            EXPECT_TRUE(std::filesystem::is_directory("save.bin")) << c.what;
            EXPECT_FALSE(std::filesystem::exists("save.bin.tmp")) << c.what;
        } else {
            EXPECT_EQ(support::ReadFileBytes("save.bin"), old) << c.what;
            EXPECT_TRUE(std::filesystem::is_directory("save.bin.tmp")) << c.what;
        }
        // A failed write does not roll the game back: the values in memory stay as they were set.
        EXPECT_EQ(CurrentFields(), (std::vector<int32_t>{9, 9, 9, 9, 9})) << c.what;
    }
}

// Only a regular file, or a symbolic link to one, holds a save. Anything else at "save.bin" reads
// as no save without waiting on it and is left as it is; a link stays a link, and its target gets
// the new save, replaced through a temporary file beside it.
TEST_F(SaveFile, OnlyAFileOrALinkToOneHoldsTheSave) {
    namespace fs = std::filesystem;
    const std::string old = LittleEndian({1, 2, 3, 4, 5});
    struct Case {
        const char* what;
        std::function<void()> make;
        bool holdsSave;
    };
    const std::vector<Case> cases = {
        {"a FIFO", [] { ASSERT_EQ(mkfifo("save.bin", 0600), 0); }, false},
        {"a folder", [] { fs::create_directory("save.bin"); }, false},
        {"a link to a device", [] { fs::create_symlink("/dev/null", "save.bin"); }, false},
        {"a link to a FIFO",
         [] {
             ASSERT_EQ(mkfifo("elsewhere/pipe", 0600), 0);
             fs::create_symlink("elsewhere/pipe", "save.bin");
         },
         false},
        {"a link to nothing", [] { fs::create_symlink("elsewhere/gone.bin", "save.bin"); }, false},
        {"a link to a file",
         [&] {
             ASSERT_TRUE(support::WriteFileBytes("elsewhere/progress.bin", old));
             fs::create_symlink("elsewhere/progress.bin", "save.bin");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // On a symbolic link this removes the link itself, not its target; the targets go with
        // "elsewhere" on the next line.
        fs::remove_all("save.bin");
        fs::remove_all("elsewhere");
        // The folder must exist before make() runs, since some cases create their target inside
        // it.
        fs::create_directory("elsewhere");
        c.make();
        // symlink_status describes the link itself, while status follows it. Keeping both lets the
        // checks after the write tell a replaced link from a changed target. For the link to
        // nothing, the target's type is "not found" and must stay so.
        const fs::file_status before = fs::symlink_status("save.bin");
        const fs::file_status target = fs::status("save.bin");
        SetFields({9, 9, 9, 9, 9});
        OpponentCharacter = 12;
        // Opening a FIFO for reading normally blocks until a writer appears, and none does here,
        // so a read that waited would hang the test.
        ReadSaveFile();
        EXPECT_EQ(CurrentFields(), c.holdsSave ? (std::vector<int32_t>{1, 2, 3, 4, 5})
                                               : (std::vector<int32_t>{0, 0, 0, 0, 0}));
        EXPECT_EQ(OpponentCharacter, c.holdsSave ? 12 : 0);

        SetFields({7, 8, 9, 10, 11});
        WriteSaveFile();
        EXPECT_EQ(fs::symlink_status("save.bin").type(), before.type());
        EXPECT_EQ(fs::status("save.bin").type(), target.type());
        if (c.holdsSave) {
            EXPECT_EQ(fs::read_symlink("save.bin"), "elsewhere/progress.bin");
            EXPECT_EQ(support::ReadFileBytes("elsewhere/progress.bin"),
                      LittleEndian({7, 8, 9, 10, 11}));
        }
        // Going through symlink_status also finds a dangling link, which exists() on the path
        // would report as absent.
        EXPECT_FALSE(fs::exists(fs::symlink_status("save.bin.tmp")));
        EXPECT_FALSE(fs::exists("elsewhere/progress.bin.tmp"));
        EXPECT_FALSE(fs::exists("elsewhere/gone.bin"));
    }
}

// A save is written into a new file of its own: what a crash or someone else left under the
// temporary name is never written through, and the save keeps the permissions it had.
TEST_F(SaveFile, ASaveWritesOnlyANewFileAndKeepsItsPermissions) {
    namespace fs = std::filesystem;
    const std::string other = "someone else's file";
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"a hard link to another file", [] { fs::create_hard_link("other.txt", "save.bin.tmp"); }},
        {"a link to another file", [] { fs::create_symlink("other.txt", "save.bin.tmp"); }},
        {"a file left by a crash",
         [] { ASSERT_TRUE(support::WriteFileBytes("save.bin.tmp", "half a sa")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all("save.bin.tmp");
        // "other.txt" must exist before make() links to it, and it is rewritten here so that each
        // case starts from the known text.
        ASSERT_TRUE(support::WriteFileBytes("other.txt", other));
        ASSERT_TRUE(support::WriteFileBytes("save.bin", LittleEndian({1, 2, 3, 4, 5})));
        // Owner read and write only, usually narrower than what a newly created file gets, so a
        // save that did not carry the permissions over would show below.
        fs::permissions("save.bin", fs::perms::owner_read | fs::perms::owner_write);
        c.make();
        SetFields({7, 8, 9, 10, 11});
        WriteSaveFile();
        EXPECT_EQ(support::ReadFileBytes("save.bin"), LittleEndian({7, 8, 9, 10, 11}));
        // In the two link cases, writing through the temporary name would have changed this file.
        EXPECT_EQ(support::ReadFileBytes("other.txt"), other);
        EXPECT_FALSE(fs::exists(fs::symlink_status("save.bin.tmp")));
        EXPECT_EQ(fs::status("save.bin").permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
    }
}

TEST_F(SaveFile, FirstWriteCreatesTheFile) {
    ASSERT_FALSE(std::filesystem::exists("save.bin"));
    // With no file the read sets all five fields to zero, so the write that follows produces 5 × 4
    // = 20 zero bytes.
    ReadSaveFile();
    WriteSaveFile();
    EXPECT_EQ(support::ReadFileBytes("save.bin"), std::string(20, '\0'));
}

}  // namespace
