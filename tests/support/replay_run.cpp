/*
 * Runs the replay binary through the shell and turns its written trace back into calls that a test
 * can compare. A trace file is read line by line, and each line is split into words, of which the
 * first is the time, the second the op and the rest the arguments. The output files and the paths
 * in the arguments are relative to the working folder, so a test should enter its own folder
 * first.
 */
#include "support/replay_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

namespace support {

bool ParseTraceLine(const std::string& text, TracedCall& call) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::string word;
        if (text[i] == '"') {
            // Inside quotes a backslash makes the next character literal, except that \n becomes a
            // line break. This keeps a \" from ending the word.
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\' && i + 1 < text.size()) {
                    ++i;
                    word.push_back(text[i] == 'n' ? '\n' : text[i]);
                } else {
                    word.push_back(text[i]);
                }
            }
            ++i;
        } else {
            for (; i < text.size() && text[i] != ' '; ++i) word.push_back(text[i]);
        }
        // A quoted empty argument is kept as an empty word, so the positions of later arguments do
        // not shift.
        words.push_back(word);
    }
    if (words.size() < 2) return false;
    call.time = std::strtoull(words[0].c_str(), nullptr, 10);
    call.op = words[1];
    call.args.assign(words.begin() + 2, words.end());
    // The joined line has no quotes: 12 Op "a b" becomes "Op a b".
    call.line = call.op;
    for (const std::string& a : call.args) call.line += " " + a;
    return true;
}

std::vector<TracedCall> ReadTraceFile(const std::string& path) {
    std::vector<TracedCall> calls;
    std::ifstream in(path);
    for (std::string text; std::getline(in, text);) {
        TracedCall call;
        ParseTraceLine(text, call);
        calls.push_back(call);
    }
    return calls;
}

int RunReplayTool(const std::string& arguments) {
    const std::string command =
        std::string(PONTARA_REPLAY) + " " + arguments + " > out.txt 2> err.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace support
