// State of the headless test backend: virtual clock, scripts, trace and kept frames.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "kit/kit_test.h"

namespace kit {

struct TestState {
    uint64_t now = 0;  // virtual ms since Reset

    // Input
    uint64_t presents = 0, polls = 0, keyWaits = 0;
    std::function<int(const kittest::InputQuery&)> script;
    bool queued = false;  // input comes from `steps` (QueueInput)
    std::deque<kittest::InputStep> steps;
    uint64_t stepStart = 0;  // presents when the front step began
    bool lingering = false;  // the press that ended a key wait is still held until the next present
    int lingerMask = 0;
    bool closeWhenInputEnds = false;
    std::deque<int> typedKeys;  // SDL scancodes for TakeKeyPress

    std::deque<int> randomResults;

    // Trace
    std::vector<kittest::TraceEvent> trace;
    std::function<void(const kittest::TraceEvent&)> sink;
    uint64_t calls = 0;

    // Run limits (the replay tool's safety net)
    uint64_t closeAtMs = std::numeric_limits<uint64_t>::max();
    uint64_t closeAtCalls = std::numeric_limits<uint64_t>::max();

    // Frames
    uint64_t frameCount = 0;
    size_t keep = 4;
    std::deque<std::pair<uint64_t, std::vector<uint16_t>>> recent;
    bool frontInRing = false;  // the newest frame of `recent` is what the window shows
    // The window's picture as the number entry last drew it, until the next present.
    std::vector<uint16_t> entryWindow;
    std::set<uint64_t> wanted;
    std::map<uint64_t, std::vector<uint16_t>> captured;
};

// The state of the test backend, which kittest::UseTestBackend selects.
TestState& Test();

}  // namespace kit
