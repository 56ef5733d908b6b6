// The whole game from start-up, headless, in the test backend and in the replay tool: a save at
// the normal finale plays the finale's pages, its closing words and the normal ending, then the
// route end saves stage 10 and ClearLevel 1.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/replay_run.h"
#include "support/story_test.h"

namespace {

using support::LittleEndian;

class EndToEnd : public support::GameMainTest {};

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

    auto calls = storytest::Calls();
    // The finale's pages, every line in order, under the conversation music.
    size_t at = storytest::Find(calls, "StartMusicFile pkfile\\kaiwaa.mp3 3");
    const std::vector<StoryPage>* pages = StoryScript(StageNormalFinale);
    ASSERT_NE(pages, nullptr);
    for (const StoryPage& page : *pages) {
        for (const StoryStep& step : page.Steps) {
            if (const auto* text = std::get_if<PageText>(&step)) {
                for (const StoryLine& line : text->Lines) {
                    at = storytest::Find(calls, storytest::Text(line.Y, line.Text), at);
                    ASSERT_LT(at, calls.size()) << line.Text;
                }
            }
        }
    }
    // Then the closing words on the lesson screen.
    at = storytest::Find(calls, storytest::Picture(0, 0, "white.jpg", 0), at);
    ASSERT_LT(at, calls.size());
    const std::vector<StoryLine>* closing = LessonLines(StageNormalFinale);
    ASSERT_NE(closing, nullptr);
    for (const StoryLine& line : *closing) {
        at = storytest::Find(calls, storytest::Text(line.Y, line.Text), at);
        ASSERT_LT(at, calls.size()) << line.Text;
    }
    // Then the normal ending, with the hint of the first clear.
    at = storytest::Find(calls, "SetColorKey 0 255 0", at);
    ASSERT_LT(at, calls.size());
    at = storytest::Find(calls, "LoadImageToGraph pkfile\\endp8.jpg 0", at);
    ASSERT_LT(at, calls.size());
    at = storytest::Find(calls, storytest::Picture(0, 0, "end.jpg", 0), at);
    ASSERT_LT(at, calls.size());
    EXPECT_EQ(storytest::CountOf(calls, storytest::Picture(0, 0, "ura.jpg", 0)), 1u);
    EXPECT_LT(storytest::Find(calls, storytest::Picture(0, 0, "ura.jpg", 0), at), calls.size());

    // No battle was fought, and the route end saved the route as cleared.
    EXPECT_EQ(*modeSelects, 2);
    EXPECT_EQ(support::ReadFileBytes("save.bin"), LittleEndian({2, 10, 1, 5, 300}));
    EXPECT_EQ(StoryStage, 10);
    EXPECT_EQ(ClearLevel, ClearNormalEnding);
}

// The key waits of a scene's pages: one per page shown, and one per PageWaitKey step.
size_t SceneKeyWaits(int32_t stage) {
    static const std::vector<StoryPage> none;
    const std::vector<StoryPage>* found = StoryScript(stage);
    const std::vector<StoryPage>& pages = found != nullptr ? *found : none;
    size_t waits = 0;
    for (int32_t c = 0; c < 20;) {
        const StoryPage* page = nullptr;
        for (const StoryPage& p : pages) {
            if (p.PageNumber == c) page = &p;
        }
        waits += 1;
        if (page == nullptr) {
            c += 1;
            continue;
        }
        for (const StoryStep& step : page->Steps)
            waits += std::holds_alternative<PageWaitKey>(step);
        c += 1 + page->Skip;
    }
    return waits;
}

using support::Hex;

// The replay tool's trace without the times: "op arg arg ..." a line.
std::vector<std::string> ReadTraceCalls(const std::string& path) {
    std::vector<std::string> calls;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        size_t blank = line.find(' ');
        calls.push_back(blank == std::string::npos ? line : line.substr(blank + 1));
    }
    return calls;
}

size_t FindPrefix(const std::vector<std::string>& calls, const std::string& prefix, size_t from) {
    for (size_t i = from; i < calls.size(); ++i) {
        if (calls[i].rfind(prefix, 0) == 0) return i;
    }
    return calls.size();
}

size_t CountPrefix(const std::vector<std::string>& calls, const std::string& prefix, size_t from,
                   size_t to) {
    size_t n = 0;
    for (size_t i = from; i < to && i < calls.size(); ++i) n += calls[i].rfind(prefix, 0) == 0;
    return n;
}

TEST(ReplayTool, SavedFinalePlaysTheFinaleThenTheEndingAndSavesTheClear) {
    ASSERT_FALSE(support::EnterScratchDir().empty());
    const size_t pageWaits = SceneKeyWaits(StageNormalFinale);
    // The title, story mode through the fade, the finale's pages, the closing words, the end
    // picture and the hint picture; the title that follows finds no key and the run ends.
    const std::string script =
        "watch save.bin\n"
        "save 2 11 0 5 300\n"
        "press any\n"
        "hold Up+Z 30\n"
        "press any " +
        std::to_string(pageWaits + 3) + "\n";
    ASSERT_TRUE(support::WriteFileBytes("script.txt", script));
    ASSERT_EQ(support::RunReplayTool("--dir game --save-out final.bin script.txt"), 0)
        << support::ReadFileBytes("err.txt");
    EXPECT_NE(support::ReadFileBytes("out.txt").find("GameMain returned 0"), std::string::npos);

    const std::vector<std::string> calls = ReadTraceCalls("game/trace.txt");
    const size_t music = FindPrefix(calls, "StartMusicFile pkfile\\kaiwaa.mp3 3", 0);
    const size_t lesson = FindPrefix(calls, "DrawImageFile 0 0 pkfile\\white.jpg 0", music);
    const size_t green = FindPrefix(calls, "SetColorKey 0 255 0", lesson);
    const size_t end = FindPrefix(calls, "DrawImageFile 0 0 pkfile\\end.jpg 0", green);
    const size_t hint = FindPrefix(calls, "DrawImageFile 0 0 pkfile\\ura.jpg 0", end);
    const size_t saved =
        FindPrefix(calls, "FileWritten save.bin " + Hex(LittleEndian({2, 10, 1, 5, 300})), hint);
    ASSERT_LT(saved, calls.size());
    // Every page waited for its key; the clear is the only save, and the run ended at the title.
    EXPECT_EQ(CountPrefix(calls, "WaitAnyInput", music, lesson), pageWaits);
    EXPECT_EQ(CountPrefix(calls, "FileWritten", 0, calls.size()), 1u);
    EXPECT_LT(FindPrefix(calls, "LoadImageToGraph pkfile\\opening.jpg 0", saved), calls.size());
    EXPECT_EQ(support::ReadFileBytes("final.bin"), LittleEndian({2, 10, 1, 5, 300}));
}

}  // namespace
