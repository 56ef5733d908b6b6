/*
 * Filters the kit's trace into events, text lines, counts and decoded network records, and
 * installs input scripts that feed the game its key masks. The queries read the trace as it stands
 * at the time of the call and return copies, so a test calls them after the action it checks. An
 * input script has to be installed before the code that polls for input runs.
 */
#include "support/trace.h"

#include <cstdint>
#include <memory>

#include "kit/kit.h"

namespace support {

std::vector<kittest::TraceEvent> EventsOf(const std::string& op) {
    std::vector<kittest::TraceEvent> out;
    for (const auto& e : kittest::Trace()) {
        if (e.op == op) out.push_back(e);
    }
    return out;
}

size_t CountEvents(const std::string& op, const std::vector<std::string>& args) {
    size_t n = 0;
    for (const auto& e : kittest::Trace()) {
        if (e.op != op) continue;
        bool match = true;
        for (size_t i = 0; i < args.size() && match; ++i) {
            // Only as many arguments as were given are compared: {"1"} matches a call with 1 2 but
            // not one with 2 1. A call with fewer arguments than asked for does not match, and an
            // empty list counts every call of the op.
            match = i < e.args.size() && e.args[i] == args[i];
        }
        n += match;
    }
    return n;
}

std::string Line(const kittest::TraceEvent& e) {
    std::string line = e.op;
    for (const std::string& a : e.args) line += " " + a;
    return line;
}

namespace {

std::vector<std::string> Lines(const std::vector<std::string>& ops, bool hideBlitHandles) {
    std::vector<std::string> out;
    for (const kittest::TraceEvent& e : kittest::Trace()) {
        bool wanted = false;
        for (const std::string& op : ops) wanted = wanted || e.op == op;
        if (!wanted) continue;
        std::string line = e.op;
        for (size_t i = 0; i < e.args.size(); ++i) {
            // Index 2 is the handle argument. The other arguments stay visible, so positions are
            // still compared.
            const bool hide = hideBlitHandles && e.op == "BlitGraph" && i == 2;
            line += " " + (hide ? std::string("*") : e.args[i]);
        }
        out.push_back(line);
    }
    return out;
}

}  // namespace

std::vector<std::string> LinesOf(const std::vector<std::string>& ops) {
    return Lines(ops, false);
}

std::vector<std::string> LinesOfHidingBlitHandles(const std::vector<std::string>& ops) {
    return Lines(ops, true);
}

size_t CountOf(const std::vector<std::string>& lines, const std::string& line) {
    size_t n = 0;
    for (const std::string& l : lines) n += l == line;
    return n;
}

std::vector<std::string> LoadedPictures() {
    std::vector<std::string> files;
    for (const auto& e : EventsOf("LoadImageToGraph")) files.push_back(e.args[0]);
    return files;
}

std::vector<VersusRecord> SentRecords() {
    std::vector<VersusRecord> out;
    for (const auto& e : EventsOf("NetWorkSend")) {
        const std::string& hex = e.args[1];
        // Each byte is traced as two hex digits, so a payload of any other length is not a record
        // and is left out.
        if (hex.size() != 2 * VersusRecordBytes) continue;
        uint8_t bytes[VersusRecordBytes];
        for (int i = 0; i < VersusRecordBytes; ++i) {
            bytes[i] = static_cast<uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
        }
        out.push_back(DecodeVersusRecord(bytes));
    }
    return out;
}

void ScriptPolls(std::vector<int> masks, std::function<void()> atKeyWait) {
    // std::function may copy the script, so the position lives behind a shared pointer and all
    // copies advance the same one.
    auto next = std::make_shared<size_t>(0);
    // The largest value stands for no wait seen yet, so even a wait numbered 0 triggers the hook.
    auto lastWait = std::make_shared<uint64_t>(~uint64_t{0});
    kittest::SetInputScript([masks, next, atKeyWait, lastWait](const kittest::InputQuery& q) {
        if (q.inKeyWait) {
            // The script is asked many times during one wait. Comparing the wait number lets the
            // hook run only on the first of them.
            if (atKeyWait && *lastWait != q.keyWaits) atKeyWait();
            *lastWait = q.keyWaits;
            // Space is reported at odd clock values and nothing at even ones, so a wait polled
            // across both sees the key released and pressed. Key waits use up no masks.
            return (q.now % 2) ? InputSpace : 0;
        }
        // With two masks, the third poll closes the window and reports no key.
        if (*next >= masks.size()) {
            kittest::CloseWindow();
            return 0;
        }
        return masks[(*next)++];
    });
}

void ScriptPollsThenNothing(std::vector<int> masks) {
    auto next = std::make_shared<size_t>(0);
    kittest::SetInputScript([masks, next](const kittest::InputQuery& q) {
        // Unlike ScriptPolls, this never ends a key wait by itself, so it suits code that does not
        // stop for a key.
        if (q.inKeyWait) return 0;
        return *next < masks.size() ? masks[(*next)++] : 0;
    });
}

}  // namespace support
