// The whole game from start-up, headless: a save at the normal finale plays the finale's pages,
// its closing words and the normal ending, then the route end saves stage 10 and ClearLevel 1.
#include <cstdint>
#include <string>
#include <vector>

#include "test_g3_support.h"

namespace {

std::string LittleEndian(const std::vector<int64_t>& values) {
    std::string bytes;
    for (int64_t v : values) {
        uint32_t u = static_cast<uint32_t>(v);
        for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<char>((u >> (8 * b)) & 0xFF));
    }
    return bytes;
}

class EndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(support::EnterScratchDir().empty());
        kittest::Reset();
        kittest::UseTestBackend();
        ResetGameGlobals();
    }
    void TearDown() override { kittest::Reset(); }
};

// Answers every key wait and confirms every menu with Z; the second mode select closes the
// window.
void ScriptPlayer(const std::shared_ptr<int>& modeSelects) {
    auto lastWait = std::make_shared<uint64_t>(~uint64_t{0});
    kittest::SetInputScript([modeSelects, lastWait](const kittest::InputQuery& q) {
        if (q.inKeyWait) {
            if (q.keyWaits != *lastWait) {
                *lastWait = q.keyWaits;
                return 0;
            }
            return InputSpace;
        }
        if (FlowState == FlowNextBattle && ++*modeSelects > 1) kittest::CloseWindow();
        return InputZ;
    });
}

TEST_F(EndToEnd, SavedFinalePlaysTheFinaleItsClosingWordsAndTheNormalEnding) {
    ASSERT_TRUE(support::WriteFileBytes("save.bin", LittleEndian({2, 11, 0, 5, 300})));
    auto modeSelects = std::make_shared<int>(0);
    ScriptPlayer(modeSelects);
    ASSERT_EQ(GameMain(nullptr, nullptr, nullptr, 0), 0);

    auto calls = g3::Calls();
    // The finale's pages, every line in order, under the conversation music.
    size_t at = g3::Find(calls, "StartMusicFile pkfile\\kaiwaa.mp3 3");
    const std::vector<StoryPage>* pages = StoryScript(StageNormalFinale);
    ASSERT_NE(pages, nullptr);
    for (const StoryPage& page : *pages) {
        for (const StoryStep& step : page.Steps) {
            if (const auto* text = std::get_if<PageText>(&step)) {
                for (const StoryLine& line : text->lines) {
                    at = g3::Find(calls, g3::Text(line.y, line.text), at);
                    ASSERT_LT(at, calls.size()) << line.text;
                }
            }
        }
    }
    // Then the closing words on the lesson screen.
    at = g3::Find(calls, g3::Picture(0, 0, "white.jpg", 0), at);
    ASSERT_LT(at, calls.size());
    const std::vector<StoryLine>* closing = LessonLines(StageNormalFinale);
    ASSERT_NE(closing, nullptr);
    for (const StoryLine& line : *closing) {
        at = g3::Find(calls, g3::Text(line.y, line.text), at);
        ASSERT_LT(at, calls.size()) << line.text;
    }
    // Then the normal ending, with the hint of the first clear.
    at = g3::Find(calls, "SetColorKey 0 255 0", at);
    ASSERT_LT(at, calls.size());
    at = g3::Find(calls, "LoadImageToGraph pkfile\\endp8.jpg 0", at);
    ASSERT_LT(at, calls.size());
    at = g3::Find(calls, g3::Picture(0, 0, "end.jpg", 0), at);
    ASSERT_LT(at, calls.size());
    EXPECT_EQ(g3::CountOf(calls, g3::Picture(0, 0, "ura.jpg", 0)), 1u);
    EXPECT_LT(g3::Find(calls, g3::Picture(0, 0, "ura.jpg", 0), at), calls.size());

    // No battle was fought, and the route end saved the route as cleared.
    EXPECT_EQ(*modeSelects, 2);
    EXPECT_EQ(support::ReadFileBytes("save.bin"), LittleEndian({2, 10, 1, 5, 300}));
    EXPECT_EQ(StoryStage, 10);
    EXPECT_EQ(ClearLevel, ClearNormalEnding);
}

}  // namespace
