// The two endings: the slide show's calls in order, its timing on the virtual clock, the
// transparent colour around the loads, and the closing pictures.
#include <ostream>

#include "support/story_test.h"

namespace {

using storytest::Picture;

// The slides as the show is meant to run them, written out independently of the game's table.
struct Slide {
    const char* frame;  // "" when the frame of the slide before stays
    int photo;
    int firstX;
    int lastX;
    int waitMs;
};
const Slide Slides[] = {
    {"end3.bmp", 1, 0, 0, 10000}, {"", 2, 0, 0, 10000},        {"end7.bmp", 9, -50, 320, 16},
    {"", 12, 0, 110, 16},         {"", 13, 0, 320, 16},        {"", 10, 0, 320, 16},
    {"", 11, 0, 320, 16},         {"end5.bmp", 3, 0, 0, 5000}, {"", 5, 0, 0, 5000},
    {"", 6, 0, 0, 5000},          {"", 7, 0, 0, 5000},         {"", 8, 0, 0, 15000},
};

// A handle in a BlitGraph line becomes "H": which handle the kit hands out is its own affair.
std::string Normalised(const kittest::TraceEvent& e) {
    if (e.op == "BlitGraph" && e.args.size() == 4) {
        return "BlitGraph " + e.args[0] + " " + e.args[1] + " H " + e.args[3];
    }
    return storytest::Line(e);
}

bool IsAudio(const std::string& op) {
    return op == "StartMusicFile" || op == "ChangeMusicVolume" || op == "PlaySoundHandle" ||
           op == "PlayOneShotFile" || op == "HaltMusic";
}

std::vector<std::string> ShownCalls() {
    std::vector<std::string> out;
    for (const kittest::TraceEvent& e : kittest::Trace()) {
        if (!IsAudio(e.op)) out.push_back(Normalised(e));
    }
    return out;
}

std::vector<std::string> ExpectedSlides(const std::string& photoPrefix) {
    std::vector<std::string> out = {"SetColorKey 0 255 0"};
    for (const Slide& s : Slides) {
        if (*s.frame) out.push_back(std::string("LoadImageToGraph pkfile\\") + s.frame + " 0");
        if (s.photo == 10) out.push_back("LoadImageToGraph pkfile\\" + photoPrefix + "14.jpg 0");
        out.push_back("LoadImageToGraph pkfile\\" + photoPrefix + std::to_string(s.photo) +
                      ".jpg 0");
        for (int x = s.firstX; x <= s.lastX; ++x) {
            out.push_back("BlitGraph " + std::to_string(x) + " 0 H 0");
            out.push_back("BlitGraph 0 0 H 1");
            out.push_back("ShowBackScreen");
            out.push_back("WipeDrawTarget");
            out.push_back("WaitMilliseconds " + std::to_string(s.waitMs));
        }
    }
    return out;
}

std::vector<std::string> Closing(const std::string& file) {
    return {Picture(0, 0, file, 0), "ShowBackScreen", "WipeDrawTarget"};
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

std::vector<std::string> ExpectedNormalEnding(bool hint) {
    std::vector<std::string> out = ExpectedSlides("endp");
    Append(out, Closing("tyosakuken.jpg"));
    out.push_back("WaitMilliseconds 7000");
    Append(out, Closing("end.jpg"));
    Append(out, {"SetColorKey 0 0 0", "WaitMilliseconds 1000", "WaitAnyInput"});
    if (hint) {
        Append(out, Closing("ura.jpg"));
        Append(out, {"WaitMilliseconds 1000", "WaitAnyInput"});
    }
    return out;
}

std::vector<std::string> ExpectedTrueEnding() {
    std::vector<std::string> out = ExpectedSlides("endpi");
    Append(out, Closing("endlast.jpg"));
    Append(out, {"SetColorKey 0 0 0", "WaitMilliseconds 1000", "WaitAnyInput"});
    return out;
}

// The virtual time the calls take: a present goes on to the next 1000/60-ms boundary, a wait
// adds its length; with the player answering at once, a key wait takes no time.
uint64_t VirtualTime(const std::vector<std::string>& calls, uint64_t start) {
    uint64_t now = start;
    for (const std::string& c : calls) {
        if (c == "ShowBackScreen") {
            uint64_t k = ((now + 1) * 60 + 999) / 1000;
            now = k * 1000 / 60;
        } else if (c.rfind("WaitMilliseconds ", 0) == 0) {
            now += std::stoull(c.substr(17));
        }
    }
    return now;
}

class Endings : public ::testing::Test {
  protected:
    void SetUp() override { storytest::StartKit(); }
    void TearDown() override { kittest::Reset(); }
};

struct NormalCase {
    int32_t clearLevel;
    bool hint;
};

void PrintTo(const NormalCase& c, std::ostream* os) {
    *os << "ClearLevel " << c.clearLevel;
}

class NormalEnding : public Endings, public ::testing::WithParamInterface<NormalCase> {};

TEST_P(NormalEnding, PlaysTheSlidesAndClosesWithTheHintOnlyOnTheFirstClear) {
    ClearLevel = GetParam().clearLevel;
    uint64_t start = kittest::Now();
    uint64_t framesBefore = kittest::FrameCount();
    RunNormalEnding();
    auto expected = ExpectedNormalEnding(GetParam().hint);
    EXPECT_EQ(ShownCalls(), expected);
    EXPECT_EQ(storytest::CountOp("ProcessMessage"), 0u);
    // 1452 slide drawings, then the notice, the end picture and perhaps the hint.
    EXPECT_EQ(kittest::FrameCount() - framesBefore, GetParam().hint ? 1455u : 1454u);
    EXPECT_EQ(kittest::Now(), VirtualTime(expected, start));
    EXPECT_EQ(ClearLevel, GetParam().clearLevel);
}

INSTANTIATE_TEST_SUITE_P(ClearLevels, NormalEnding,
                         ::testing::Values(NormalCase{0, true}, NormalCase{1, false},
                                           NormalCase{2, false}));

TEST_F(Endings, TrueEndingPlaysTheSameSlidesWithItsOwnPhotos) {
    uint64_t start = kittest::Now();
    uint64_t framesBefore = kittest::FrameCount();
    RunTrueEnding();
    auto expected = ExpectedTrueEnding();
    EXPECT_EQ(ShownCalls(), expected);
    EXPECT_EQ(storytest::CountOp("ProcessMessage"), 0u);
    EXPECT_EQ(kittest::FrameCount() - framesBefore, 1453u);
    EXPECT_EQ(kittest::Now(), VirtualTime(expected, start));
}

TEST_F(Endings, VirtualTimeOfTheShowAddsUpHoldsPansAndCloses) {
    // The model above against the slide table's own sums: holds 55 s, pans of 1445 drawings of
    // at least 16 ms, the 7-s notice and the 1-s pause, and at most one frame more per present.
    auto expected = ExpectedNormalEnding(false);
    uint64_t total = VirtualTime(expected, 0);
    uint64_t waits = 55000 + 1445 * 16 + 7000 + 1000;
    EXPECT_GE(total, waits);
    EXPECT_LE(total, waits + 1454 * 17);
    // A pan drawing takes exactly one display frame: its 16-ms wait ends before the next tick.
    EXPECT_EQ(VirtualTime({"ShowBackScreen", "WaitMilliseconds 16", "ShowBackScreen"}, 0), 33u);
}

TEST_F(Endings, WindowClosedRunsTheShowThroughWithoutWaiting) {
    kittest::CloseWindow();
    uint64_t start = kittest::Now();
    RunTrueEnding();
    EXPECT_EQ(ShownCalls(), ExpectedTrueEnding());
    EXPECT_EQ(kittest::Now(), start);
}

// ---- Music and the jingle: through the kit's audio ----

TEST_F(Endings, NormalEndingStartsItsMusicOnceAndPlaysTheJingleToItsEnd) {
    ClearLevel = 0;
    JingleSound = 8002;
    RunNormalEnding();
    auto calls = storytest::Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0], "StartMusicFile pkfile\\enda.mp3 1");
    EXPECT_EQ(calls[1], "ChangeMusicVolume 200");
    EXPECT_EQ(calls[2], "SetColorKey 0 255 0");
    size_t hint = storytest::Find(calls, Picture(0, 0, "ura.jpg", 0));
    ASSERT_LT(hint + 3, calls.size());
    EXPECT_EQ(calls[hint + 3], "PlaySoundHandle 8002 0 1");
    EXPECT_EQ(calls[hint + 4], "WaitMilliseconds 1000");
}

TEST_F(Endings, TrueEndingTouchesNoMusic) {
    RunTrueEnding();
    for (const char* op : {"StartMusicFile", "ChangeMusicVolume", "HaltMusic"}) {
        EXPECT_EQ(storytest::CountOp(op), 0u) << op;
    }
    EXPECT_EQ(storytest::CountOp("SetColorKey"), 2u);
}

}  // namespace
