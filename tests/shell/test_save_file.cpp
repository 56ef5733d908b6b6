// "save.bin": the 20 bytes, short and long files, values kept unchanged, failed writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/shell.h"
#include "support/game_test.h"
#include "support/support.h"

namespace {

using Fields = support::SavedFields;

void SetFields(const Fields& f) {
    support::SetSavedFields(f);
}
std::vector<int32_t> CurrentFields() {
    return support::SavedFieldsNow();
}

using support::LittleEndian;

class SaveFile : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetGameGlobals();
        dir_ = support::EnterScratchDir();
        ASSERT_FALSE(dir_.empty());
    }
    std::string dir_;
};

TEST_F(SaveFile, WritesTheFiveFieldsAsLittleEndianBytes) {
    struct Case {
        Fields fields;
        std::string bytes;
    };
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
        SetFields({11, 22, 33, 44, 55});
        ReadSaveFile();
        EXPECT_EQ(CurrentFields(), (std::vector<int32_t>{f.versusWins, f.storyStage, f.clearLevel,
                                                         f.bestChain, f.bestAttack}));
    }
}

// A field is read only when the file holds all four of its bytes; the rest keep their values.
TEST_F(SaveFile, ShortAndLongFilesSetOnlyTheWholeFields) {
    const std::string full = LittleEndian({1, 2, 3, 4, 5});
    const Fields before{-7, -8, -9, -10, -11};
    struct Case {
        size_t length;
        std::vector<int32_t> expected;
    };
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
    ASSERT_TRUE(support::WriteFileBytes("save.bin", LittleEndian({6, 7, 8, 9, 10, 11}) + "x"));
    ReadSaveFile();
    EXPECT_EQ(CurrentFields(), (std::vector<int32_t>{6, 7, 8, 9, 10}));
    WriteSaveFile();
    EXPECT_EQ(support::ReadFileBytes("save.bin"), LittleEndian({6, 7, 8, 9, 10}));
}

TEST_F(SaveFile, MissingFileReadsAsZerosAndClearsTheOpponent) {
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
        std::filesystem::remove_all("save.bin");
        std::filesystem::remove_all("save.bin.tmp");
        if (c.saveIsFolder) {
            std::filesystem::create_directory("save.bin");
        } else {
            ASSERT_TRUE(support::WriteFileBytes("save.bin", old));
        }
        if (c.tempIsFolder) std::filesystem::create_directory("save.bin.tmp");
        SetFields({9, 9, 9, 9, 9});
        WriteSaveFile();
        if (c.saveIsFolder) {
            EXPECT_TRUE(std::filesystem::is_directory("save.bin")) << c.what;
            EXPECT_FALSE(std::filesystem::exists("save.bin.tmp")) << c.what;
        } else {
            EXPECT_EQ(support::ReadFileBytes("save.bin"), old) << c.what;
            EXPECT_TRUE(std::filesystem::is_directory("save.bin.tmp")) << c.what;
        }
        EXPECT_EQ(CurrentFields(), (std::vector<int32_t>{9, 9, 9, 9, 9})) << c.what;
    }
}

TEST_F(SaveFile, FirstWriteCreatesTheFile) {
    ASSERT_FALSE(std::filesystem::exists("save.bin"));
    ReadSaveFile();
    WriteSaveFile();
    EXPECT_EQ(support::ReadFileBytes("save.bin"), std::string(20, '\0'));
}

}  // namespace
