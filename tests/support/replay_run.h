// Shared by the tests that run the game in the replay tool: running the `replay` binary in the
// working folder, and reading back the trace it writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace support {

// One call of a written trace.
struct TracedCall {
    uint64_t time = 0;
    std::string op;
    std::vector<std::string> args;
    std::string line;  // "op arg arg ..."
};

// One trace line: "time op arg ...", an argument in double quotes when it is empty or holds a
// blank or a quote (\" and \n inside). False, with `call` untouched, when it has no op.
bool ParseTraceLine(const std::string& text, TracedCall& call);

// Every line of a trace file, an empty call for a line that has no op.
std::vector<TracedCall> ReadTraceFile(const std::string& path);

// Runs the replay tool with the arguments, its output to "out.txt" and its errors to "err.txt";
// returns its exit status, or -1 when it did not exit.
int RunReplayTool(const std::string& arguments);

}  // namespace support
