// Shared by the story tests: a started test kit, a player who answers every key wait, and the
// trace as compact call lines.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "shell/shell.h"
#include "story/story.h"
#include "support/game_test.h"
#include "support/support.h"
#include "support/trace.h"

namespace storytest {

// Portrait handles that no picture has: drawing them changes nothing, the trace shows them.
constexpr int32_t PlayerPortraitHandle = 7001;
constexpr int32_t OpponentPortraitHandle = 7002;

// Presses Z for every key wait (released first) and holds Z at every poll, so that a character
// select confirms at once.
inline void AnswerEveryKeyWait() {
    auto lastWait = std::make_shared<uint64_t>(~uint64_t{0});
    kittest::SetInputScript([lastWait](const kittest::InputQuery& q) {
        if (!q.inKeyWait) return InputZ;
        if (q.keyWaits != *lastWait) {
            *lastWait = q.keyWaits;
            return 0;
        }
        return InputZ;
    });
}

inline void StartKit() {
    ASSERT_NO_FATAL_FAILURE(support::StartGameOnTestBackend(true));
    SelectRenderTarget(BackScreen);
    SetStandardFontStyle(3);
    SetStandardFontFace(GameFace, DefaultCharSet);
    SetStandardFontSize(32);
    SetStandardFontWeight(1);
    IsStoryMode = 1;
    ChallengeMode = 0;
    PlayerPortraits[0] = PlayerPortraitHandle;
    OpponentPortraits[0] = OpponentPortraitHandle;
    AnswerEveryKeyWait();
    kittest::ClearTrace();
}

using support::Line;

// Every traced call as "op arg arg ...".
inline std::vector<std::string> Calls() {
    std::vector<std::string> out;
    for (const kittest::TraceEvent& e : kittest::Trace()) out.push_back(Line(e));
    return out;
}

// The calls without the ones that only look (input polls, clock reads).
inline std::vector<std::string> Actions() {
    std::vector<std::string> out;
    for (const kittest::TraceEvent& e : kittest::Trace()) {
        if (e.op == "GetPadInputMask" || e.op == "GetMillisecondCount") continue;
        out.push_back(Line(e));
    }
    return out;
}

using support::CountOf;

inline size_t CountOp(const std::string& op) {
    const auto& t = kittest::Trace();
    return static_cast<size_t>(std::count_if(
        t.begin(), t.end(), [&](const kittest::TraceEvent& e) { return e.op == op; }));
}

// The index of the first call equal to `line` at or after `from`, or calls.size().
inline size_t Find(const std::vector<std::string>& calls, const std::string& line,
                   size_t from = 0) {
    for (size_t i = from; i < calls.size(); ++i) {
        if (calls[i] == line) return i;
    }
    return calls.size();
}

// The first call of what follows the pages: the lesson screen, an ending, the final choice.
inline bool AfterThePages(const std::string& c) {
    return c == "DrawImageFile 0 0 pkfile\\white.jpg 0" || c.rfind("SetColorKey", 0) == 0 ||
           c.rfind("LoadImageToGraph pkfile\\mode", 0) == 0;
}

// The scene's passes: each begins with its ProcessMessage and ends with the key wait that closes
// it; the lesson and the hand-over after the last pass are left out.
inline std::vector<std::vector<std::string>> Passes(const std::vector<std::string>& calls) {
    std::vector<std::vector<std::string>> passes;
    std::vector<std::string> current;
    bool open = false;
    for (const std::string& c : calls) {
        if (open && AfterThePages(c)) break;
        if (c == "ProcessMessage") {
            if (open) passes.push_back(current);
            current.clear();
            open = true;
        }
        if (open) current.push_back(c);
    }
    if (open) {
        while (!current.empty() && current.back() != "WaitAnyInput") current.pop_back();
        passes.push_back(current);
    }
    return passes;
}

inline std::string Picture(int x, int y, const std::string& file, int transparent) {
    return "DrawImageFile " + std::to_string(x) + " " + std::to_string(y) + " pkfile\\" + file +
           " " + std::to_string(transparent);
}

inline std::string Text(int y, const std::string& text) {
    return "PrintTextAt 10 " + std::to_string(y) + " 0 " + text;
}

}  // namespace storytest
