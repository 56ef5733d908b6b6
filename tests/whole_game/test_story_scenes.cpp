// Whole scenes played end to end: the game from start-up on the replay engine (the one behind
// tools/replay), from a seeded save through the title and the mode select into a stage's scene,
// checked on the written trace: every pass of the page loop, the steps of the stage's own pages,
// and what follows the last page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <variant>
#include <vector>

#include "battle/battle.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "kit/replay.h"
#include "shell/shell.h"
#include "story/story.h"
#include "support/game_test.h"
#include "support/replay_run.h"
#include "support/support.h"

namespace {

using Call = support::TracedCall;
using support::ParseTraceLine;

TEST(TraceReading, ReadsQuotedArgumentsAsTheTraceWritesThem) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"10", "74", "0", "「Crazy Monkey」と。"},
                                               {"10", "10", "0", ""},
                                               {"a\"b", "x\ny"},
                                               {"　　異世界"}}) {
        Call call;
        ASSERT_TRUE(ParseTraceLine(kittest::TraceLine({1234, "PrintTextAt", args}), call));
        EXPECT_EQ(call.time, 1234u);
        EXPECT_EQ(call.op, "PrintTextAt");
        EXPECT_EQ(call.args, args);
    }
}

using support::LittleEndian;

std::string Picture(int x, int y, const std::string& file, int transparent) {
    return "DrawImageFile " + std::to_string(x) + " " + std::to_string(y) + " pkfile\\" + file +
           " " + std::to_string(transparent);
}

std::string Text(const StoryLine& line) {
    return "PrintTextAt 10 " + std::to_string(line.Y) + " " + std::to_string(BlackColor) + " " +
           line.Text;
}

const StoryPage* FindPage(int32_t stage, int32_t number) {
    return support::FindStoryPage(stage, number);
}

// How many key waits a page takes: its own, and the one that ends every pass.
int KeyWaits(const StoryPage& page) {
    int n = 1;
    for (const StoryStep& step : page.Steps) n += std::holds_alternative<PageWaitKey>(step);
    return n;
}

// One pass of the page loop: from its ProcessMessage to the key wait that ends it.
struct Pass {
    int32_t page;
    size_t first;  // index of its ProcessMessage in the calls
    size_t end;    // one past its last key wait
    std::vector<std::string> lines;
};

class SceneReplay : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(support::EnterScratchDir().empty());
        kittest::Reset();
        ResetGameGlobals();
    }
    void TearDown() override { kittest::Reset(); }

    // Seeds save.bin, passes the title (Z) and the mode select (story, Z held), then answers
    // `keys` key waits with Z and idles for two frames.
    void Play(const std::vector<int64_t>& save, int keys) {
        std::string script = "save";
        for (int64_t v : save) script += " " + std::to_string(v);
        script += "\npress Z\nhold Up+Z 40\n";
        for (int i = 0; i < keys; ++i) script += "press Z\n";
        script += "idle 2\n";
        kittest::ReplayScript parsed;
        std::string error;
        ASSERT_TRUE(kittest::ParseReplayScript(script, parsed, error)) << error;
        kittest::ReplayOptions options;
        options.tracePath = "trace.txt";
        int result = -1;
        ASSERT_TRUE(kittest::RunReplay(
            parsed, options, [] { return GameMain(nullptr, nullptr, nullptr, 0); }, result, error))
            << error;
        EXPECT_EQ(result, 0);
        std::ifstream trace("trace.txt");
        std::string text;
        while (std::getline(trace, text)) {
            Call call;
            ASSERT_TRUE(ParseTraceLine(text, call)) << text;
            if (call.op == "GetPadInputMask" || call.op == "GetMillisecondCount") continue;
            calls.push_back(call);
        }
        ASSERT_FALSE(calls.empty());
    }

    size_t Find(const std::string& line, size_t from = 0) const {
        for (size_t i = from; i < calls.size(); ++i) {
            if (calls[i].line == line) return i;
        }
        return calls.size();
    }

    // Cuts the scene of `stage` into its passes, one per page number shown, checking that each
    // pass begins with ProcessMessage, draws the bar or speech frame of its page number and
    // prints its page's lines, and that the next pass follows its last key wait at once.
    void CutPasses(int32_t stage, const std::vector<int32_t>& shown) {
        const std::string music = stage < 100 ? "kaiwaa.mp3" : "kaiwaura.mp3";
        size_t at = Find("StartMusicFile pkfile\\" + music + " " + std::to_string(PlayLoop));
        ASSERT_LT(at, calls.size()) << "no scene music";
        at = Find("ProcessMessage", at);
        for (int32_t number : shown) {
            SCOPED_TRACE("page " + std::to_string(number));
            const StoryPage* page = FindPage(stage, number);
            ASSERT_NE(page, nullptr);
            ASSERT_LT(at, calls.size());
            ASSERT_EQ(calls[at].line, "ProcessMessage");
            Pass pass{number, at, at, {}};
            int waits = KeyWaits(*page);
            for (size_t i = at; i < calls.size() && waits > 0; ++i) {
                if (calls[i].op == "WaitAnyInput") --waits;
                pass.lines.push_back(calls[i].line);
                pass.end = i + 1;
            }
            ASSERT_EQ(waits, 0) << "the run ended inside the page";

            std::vector<std::string> printed;
            for (const std::string& l : pass.lines) {
                if (l.rfind("PrintTextAt ", 0) == 0) printed.push_back(l);
            }
            std::vector<std::string> expected;
            for (const StoryStep& step : page->Steps) {
                if (const auto* text = std::get_if<PageText>(&step)) {
                    for (const StoryLine& line : text->Lines) expected.push_back(Text(line));
                }
            }
            EXPECT_EQ(printed, expected);

            const bool bar = stage < 100 || stage >= 112;
            const bool frame = stage >= 100;
            auto has = [&](const std::string& l) {
                return std::find(pass.lines.begin(), pass.lines.end(), l) != pass.lines.end();
            };
            const bool even = number % 2 == 0;
            if (bar) {
                EXPECT_TRUE(has(Picture(0, 0, even ? "kuraponk2.jpg" : "kuraponk1.jpg", 0)));
                EXPECT_FALSE(has(Picture(0, 0, even ? "kuraponk1.jpg" : "kuraponk2.jpg", 0)));
                EXPECT_EQ(has(Picture(0, 0, "kuraponk3.jpg", 0)), number == 0);
            }
            if (frame) {
                EXPECT_TRUE(has(Picture(0, 0, even ? "k2.bmp" : "k1.bmp", 1)));
                EXPECT_FALSE(has(Picture(0, 0, even ? "k1.bmp" : "k2.bmp", 1)));
                EXPECT_EQ(has(Picture(0, 0, "k3.bmp", 1)), number == 0);
            }
            passes.push_back(pass);
            at = pass.end;
            if (number != shown.back()) {
                ASSERT_LT(at, calls.size());
                EXPECT_EQ(calls[at].line, "ProcessMessage") << "the next pass follows the key";
            }
        }
        sceneEnd = at;
    }

    const Pass& PassOf(int32_t page) const {
        for (const Pass& p : passes) {
            if (p.page == page) return p;
        }
        ADD_FAILURE() << "no pass of page " << page;
        return passes.front();
    }

    // The calls of a pass from its first call equal to `from` on.
    std::vector<std::string> PassFrom(int32_t page, const std::string& from) const {
        const Pass& p = PassOf(page);
        auto it = std::find(p.lines.begin(), p.lines.end(), from);
        return {it, p.lines.end()};
    }

    std::vector<Call> calls;
    std::vector<Pass> passes;
    size_t sceneEnd = 0;
};

using support::Join;
using support::Range;

// Stage 0: six pages, the finishing pose on page 4 between its two key waits, then the lesson.
TEST_F(SceneReplay, Stage0PlaysTheFinishingPoseBetweenTheTwoKeysOfPage4) {
    Play({0, 0, 0, 0, 0}, 7 + 1);
    ASSERT_NO_FATAL_FAILURE(CutPasses(0, Range(0, 5)));

    const std::string base = Picture(0, 0, "zuberikime2.jpg", 0);
    const std::string p3 = Picture(120, 100, "zuberikime3.bmp", 1);
    const std::string p4 = Picture(350, 100, "zuberikime4.bmp", 1);
    const std::string p5 = Picture(120, 300, "zuberikime5.bmp", 1);
    const std::string p6 = Picture(350, 300, "zuberikime6.bmp", 1);
    const std::string p7 = Picture(50, 80, "zuberikime7.bmp", 1);
    const std::string damage =
        "PlaySoundHandle " + std::to_string(DamageSound) + " " + std::to_string(PlayWait) + " 1";
    const std::string jingle =
        "PlaySoundHandle " + std::to_string(JingleSound) + " " + std::to_string(PlayWait) + " 1";
    const std::vector<std::string> shown = {"ShowBackScreen", "WipeDrawTarget"};
    std::vector<std::string> expected = {"ShowBackScreen", "WipeDrawTarget", "WaitAnyInput"};
    auto add = [&](std::vector<std::string> lines) {
        expected.insert(expected.end(), lines.begin(), lines.end());
    };
    add({base, "ShowBackScreen", "WipeDrawTarget", "WaitMilliseconds 1000"});
    add({base, p3, "ShowBackScreen", "WipeDrawTarget", damage, "WaitMilliseconds 300"});
    add({base, p3, p4, "ShowBackScreen", "WipeDrawTarget", damage, "WaitMilliseconds 300"});
    add({base, p3, p4, p5, "ShowBackScreen", "WipeDrawTarget", damage, "WaitMilliseconds 300"});
    add({base, p3, p4, p5, p6, "ShowBackScreen", "WipeDrawTarget", damage, "WaitMilliseconds 300"});
    add({base, p7, p3, p4, p5, p6, "CopyBackScreenToWindow", jingle, "WaitMilliseconds 300"});
    add({"ShowBackScreen", "WipeDrawTarget", "WaitAnyInput"});

    const StoryPage* page = FindPage(0, 4);
    ASSERT_NE(page, nullptr);
    const StoryLine last = std::get<PageText>(page->Steps[0]).Lines.back();
    std::vector<std::string> afterText = PassFrom(4, Text(last));
    ASSERT_FALSE(afterText.empty());
    afterText.erase(afterText.begin());
    EXPECT_EQ(afterText, expected);

    // Each sound plays to its end, each wait lasts its time on the virtual clock.
    const Pass& pose = PassOf(4);
    int sounds = 0;
    for (size_t i = pose.first; i + 1 < pose.end; ++i) {
        if (calls[i].op == "PlaySoundHandle") {
            ++sounds;
            EXPECT_GT(calls[i + 1].time, calls[i].time) << calls[i].line;
        }
        if (calls[i].op == "WaitMilliseconds") {
            EXPECT_EQ(calls[i + 1].time - calls[i].time, std::stoull(calls[i].args[0]));
        }
    }
    EXPECT_EQ(sounds, 5);
    // Then the lesson of the stage.
    ASSERT_LT(sceneEnd, calls.size());
    EXPECT_EQ(calls[sceneEnd].line, Picture(0, 0, "white.jpg", 0));
}

// After the scene of an other-world stage the battle starts at once: its music starts and its
// first frame is shown with no lesson and no key wait in between.
void ExpectTheBattleFollows(const std::vector<Call>& calls, size_t sceneEnd) {
    bool battleMusic = false;
    bool framed = false;
    for (size_t i = sceneEnd; i < calls.size() && !framed; ++i) {
        const Call& c = calls[i];
        EXPECT_NE(c.line, Picture(0, 0, "white.jpg", 0)) << "a lesson after the scene";
        EXPECT_NE(c.op, "WaitAnyInput") << "a key wait before the battle";
        EXPECT_NE(c.op, "PrintTextAt") << c.line;
        if (c.op == "StartMusicFile") battleMusic = c.line.find("kaiwa") == std::string::npos;
        framed = c.op == "ShowBackScreen";
    }
    EXPECT_TRUE(battleMusic);
    EXPECT_TRUE(framed);
}

TEST_F(SceneReplay, Stage100ShowsThirteenPagesPassingOver1And6) {
    Play({0, 100, 1, 0, 0}, 13);
    ASSERT_NO_FATAL_FAILURE(CutPasses(100, Join({{0}, Range(2, 5), Range(7, 14)})));
    for (const Pass& p : passes) {
        EXPECT_EQ(std::count(p.lines.begin(), p.lines.end(), Picture(0, 0, "mezame.jpg", 0)), 1);
    }
    ExpectTheBattleFollows(calls, sceneEnd);
}

// Stage 107: the voice plays to its end before page 4 is shown, while page 3 is still in view;
// the sound of page 6 likewise, and page 6 shows no text.
TEST_F(SceneReplay, Stage107PlaysItsTwoSoundsBeforeTheirPagesAreShown) {
    Play({0, 107, 1, 0, 0}, 8);
    ASSERT_NO_FATAL_FAILURE(CutPasses(107, Join({{0}, Range(2, 8)})));
    struct SoundCase {
        int32_t page;
        std::string sound;
        bool text;
    };
    for (const SoundCase& c :
         {SoundCase{4, "borare.wav", true}, SoundCase{6, "pukkari.wav", false}}) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        const Pass& p = PassOf(c.page);
        const std::string play =
            "PlayOneShotFile pkfile\\" + c.sound + " " + std::to_string(PlayWait);
        size_t at = p.first;
        while (at < p.end && calls[at].line != play) ++at;
        ASSERT_LT(at, p.end);
        for (size_t i = p.first; i < at; ++i) EXPECT_NE(calls[i].op, "ShowBackScreen");
        EXPECT_GT(calls[at + 1].time, calls[at].time) << "the sound is waited for";
        EXPECT_EQ(calls[at + 1].op, c.text ? "PrintTextAt" : "ShowBackScreen");
    }
    size_t sounds = 0;
    for (size_t i = passes.front().first; i < sceneEnd; ++i) {
        sounds += calls[i].op == "PlayOneShotFile" || calls[i].op == "PlaySoundHandle";
    }
    EXPECT_EQ(sounds, 2u);
    ExpectTheBattleFollows(calls, sceneEnd);
}

// Stage 111: the guide alone on pages 8 and 10, the bar and the boss from page 11, where the
// boss's music starts at the kit's default volume.
TEST_F(SceneReplay, Stage111TurnsToTheBarAndTheBossOnPage11) {
    Play({0, 111, 1, 0, 0}, 16);
    ASSERT_NO_FATAL_FAILURE(CutPasses(111, Join({Range(0, 8), Range(10, 14), {16, 17}})));
    const std::string hero = Picture(0, 280, "peruto0.bmp", 1);
    for (const Pass& p : passes) {
        SCOPED_TRACE("page " + std::to_string(p.page));
        auto count = [&](const std::string& l) {
            return std::count(p.lines.begin(), p.lines.end(), l);
        };
        const bool alone = p.page == 8 || p.page == 10;
        EXPECT_EQ(count(hero), alone ? 0 : 1);
        const bool bar = p.page >= 11;
        EXPECT_EQ(count(Picture(0, 0, "sinden.jpg", 0)), bar ? 0 : 1);
        EXPECT_EQ(count(Picture(0, 0, "kuraponl.jpg", 0)), bar ? 1 : 0);
        EXPECT_EQ(count(Picture(400, 280, "miruda0.bmp", 1)), bar ? 0 : 1);
        EXPECT_EQ(count(Picture(400, 280, "rumobekku0.bmp", 1)), bar ? 1 : 0);
    }
    const std::string music =
        "StartMusicFile pkfile\\urabekkukaiwa.mp3 " + std::to_string(PlayLoop);
    std::vector<std::string> from = PassFrom(11, Picture(400, 280, "rumobekku0.bmp", 1));
    ASSERT_GE(from.size(), 3u);
    EXPECT_EQ(from[1], music);
    EXPECT_EQ(from[2].rfind("PrintTextAt 10 10 ", 0), 0u);
    size_t starts = 0;
    for (size_t i = passes.front().first; i < sceneEnd; ++i) {
        starts += calls[i].op == "StartMusicFile";
        EXPECT_NE(calls[i].op, "ChangeMusicVolume");
    }
    EXPECT_EQ(starts, 1u);
    ExpectTheBattleFollows(calls, sceneEnd);
}

// Stage 114: nineteen pages, page 13 with the bar alone and then rebuilt, the counter's bound
// ending the pages after page 19, the true ending under the music that page 13 started, and the
// route's end saved.
TEST_F(SceneReplay, Stage114EndsAfterPage19AndHandsOverToTheTrueEnding) {
    Play({3, 114, 1, 6, 321}, 20 + 1);
    ASSERT_NO_FATAL_FAILURE(CutPasses(114, Join({Range(0, 8), Range(10, 19)})));
    const StoryPage* last = FindPage(114, 19);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Skip, 0) << "the loop's bound ends the scene, not a skip";

    const std::string minamoa = "StartMusicFile pkfile\\minamoa.mp3 " + std::to_string(PlayLoop);
    std::vector<std::string> rebuilt = PassFrom(13, Picture(0, 0, "izakaya.jpg", 0));
    const std::vector<std::string> expected = {Picture(0, 0, "izakaya.jpg", 0),
                                               "ShowBackScreen",
                                               "WipeDrawTarget",
                                               "WaitAnyInput",
                                               Picture(0, 0, "kuraponl.jpg", 0),
                                               Picture(0, 280, "peruto0.bmp", 1),
                                               Picture(400, 280, "zanta.bmp", 1),
                                               Picture(0, 0, "k1.bmp", 1),
                                               minamoa};
    ASSERT_GE(rebuilt.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(rebuilt.begin(), rebuilt.begin() + 9), expected);
    for (int32_t page : {14, 15, 16, 17, 19}) {
        const Pass& p = PassOf(page);
        EXPECT_EQ(std::count(p.lines.begin(), p.lines.end(), Picture(400, 280, "zanta0.bmp", 1)), 1)
            << page;
    }
    EXPECT_EQ(PassFrom(19, Picture(0, 0, "saigoni.jpg", 0)).size(), 4u);  // then the key

    // The true ending follows, with the music of page 13 still playing to its last key.
    ASSERT_LT(sceneEnd, calls.size());
    EXPECT_EQ(calls[sceneEnd].line, "SetColorKey 0 255 0");
    size_t music = Find(minamoa);
    size_t closing = Find(Picture(0, 0, "endlast.jpg", 0), sceneEnd);
    ASSERT_LT(closing, calls.size());
    size_t key = closing;
    while (key < calls.size() && calls[key].op != "WaitAnyInput") ++key;
    ASSERT_LT(key, calls.size());
    for (size_t i = music + 1; i <= key; ++i) {
        EXPECT_NE(calls[i].op, "StartMusicFile") << calls[i].line;
        EXPECT_NE(calls[i].op, "HaltMusic");
        EXPECT_NE(calls[i].op, "ChangeMusicVolume");
    }
    // The route's end: stage 111 and the true ending's clear level kept in save.bin.
    EXPECT_EQ(support::ReadFileBytes("save.bin"), LittleEndian({3, 111, 2, 6, 321}));
}

}  // namespace
