// Shared by the game's tests: queries on the test backend's trace of kit calls, and scripted
// input polls.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "battle/battle.h"
#include "kit/kit_test.h"

namespace support {

// The traced calls of one operation, in order.
std::vector<kittest::TraceEvent> EventsOf(const std::string& op);

// How many calls of `op` have arguments that begin with `args`.
size_t CountEvents(const std::string& op, const std::vector<std::string>& args = {});

// A call as "op arg arg ..." (without the time).
std::string Line(const kittest::TraceEvent& e);

// The lines of the calls of the given operations, in order.
std::vector<std::string> LinesOf(const std::vector<std::string>& ops);

// The same, with the handle argument of BlitGraph written "*": its value is the kit's business.
std::vector<std::string> LinesOfHidingBlitHandles(const std::vector<std::string>& ops);

// How many of `lines` are `line`.
size_t CountOf(const std::vector<std::string>& lines, const std::string& line);

// The picture files loaded into handles (LoadImageToGraph), in order.
std::vector<std::string> LoadedPictures();

// The records handed to NetWorkSend, decoded from the traced bytes.
std::vector<VersusRecord> SentRecords();

// Masks handed out by successive GetPadInputMask calls; every key wait is answered with Space
// (released first). When the list runs out the window closes, so that no screen can hang a test.
// `atKeyWait` runs once at every key wait, before it ends.
void ScriptPolls(std::vector<int> masks, std::function<void()> atKeyWait = {});

// Successive polls get these masks; then nothing is held. Key waits see no key and the window
// stays open.
void ScriptPollsThenNothing(std::vector<int> masks);

}  // namespace support
