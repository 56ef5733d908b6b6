// A whole versus battle between two copies of the game: two replay-tool processes on a loopback
// test port. One waits, the other types the address and connects; both confirm character 0;
// the connecting side holds A (every frame throws its bottom row away for 2 % of its HP) until
// it is beaten, and the waiting side wins through the defeat record. Both "save.bin" files are
// checked.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "support/versus_test.h"

extern char** environ;

namespace {

// Whether something listens on the TCP port (read from the kernel's socket table).
bool Listening(int port) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);
    char wanted[8];
    std::snprintf(wanted, sizeof wanted, "%04X", port);
    while (std::getline(table, line)) {
        std::istringstream words(line);
        std::string slot, local, remote, state;
        words >> slot >> local >> remote >> state;
        if (local.size() > 5 && local.substr(local.size() - 4) == wanted && state == "0A") {
            return true;
        }
    }
    return false;
}

pid_t Spawn(const std::string& dir, const std::string& script, const std::string& trace) {
    std::vector<std::string> args = {PONTARA_REPLAY,    "--dir",   dir,   "--assets",
                                     PONTARA_ASSET_DIR, "--trace", trace, script};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = dir + ".out";
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Waits for the process to end within a generous bound; false when it did not.
bool Ended(pid_t pid, int& status) {
    for (int i = 0; i < 60000; ++i) {
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void Stop(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

std::vector<int32_t> SaveFields(const std::string& path) {
    const std::string bytes = support::ReadFileBytes(path);
    std::vector<int32_t> out;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        uint32_t v = 0;
        for (int b = 0; b < 4; ++b)
            v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + b])) << (8 * b);
        out.push_back(static_cast<int32_t>(v));
    }
    return out;
}

TEST(VersusEndToEnd, TwoCopiesPlayABattleToOneSidesVictory) {
    const std::string root = support::EnterScratchDir();
    ASSERT_FALSE(root.empty());
    const int port = versustest::FreePort();
    const std::string common = "port " + std::to_string(port) +
                               "\n"
                               "limit ms 600000\n"
                               "press Z\n"      // the title
                               "idle 21\n"      // its fade
                               "hold Down 1\n"  // the mode select: versus
                               "hold Down+Z ";
    // Waits for the peer, confirms character 0, idles until the peer is beaten, then takes Z at
    // the victory's key wait and at the continue prompt.
    const std::string waiting = common +
                                "2\n"
                                "idle 1\n"
                                "hold Z 2\n"
                                "idle 100000\n"
                                "press Z\n"
                                "hold Z 2\n";
    // Connects to 127.0.0.1, confirms character 0, holds A until beaten, answers the defeat's
    // key wait and the prompt with Z, passes the title and idles in the mode select, presenting
    // frames, until the test ends it. Leaving any earlier would let the winner count the lost
    // connection as a second win in the frame of its victory, as the game does with a peer that
    // runs away; how soon the winner gets there depends on the machine (its save is synced to
    // disk first).
    const std::string connecting = common +
                                   "1\n"
                                   "hold Up 1\n"
                                   "hold Up+Z 1\n"
                                   "numbers 127 0 0 1\n"
                                   "idle 1\n"
                                   "hold Z 2\n"
                                   "hold A 100000\n"
                                   "press Z\n"
                                   "hold Z 2\n"
                                   "press Z\n"
                                   "idle 100000000\n"
                                   "limit ms 2000000000\n";
    ASSERT_TRUE(support::WriteFileBytes(root + "/waiting.txt", waiting));
    ASSERT_TRUE(support::WriteFileBytes(root + "/connecting.txt", connecting));

    const pid_t winner = Spawn(root + "/waiting", root + "/waiting.txt", root + "/waiting.trace");
    ASSERT_NE(winner, -1);
    bool listening = false;
    for (int i = 0; i < 20000 && !listening; ++i) {
        listening = Listening(port);
        if (!listening) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!listening) Stop(winner);
    ASSERT_TRUE(listening);
    const pid_t loser = Spawn(root + "/connecting", root + "/connecting.txt", "/dev/null");
    ASSERT_NE(loser, -1);

    int status = 0;
    const bool winnerEnded = Ended(winner, status);
    // The beaten side waits at the title for ever; it is ended here once the winner is done.
    Stop(loser);
    if (!winnerEnded) Stop(winner);
    ASSERT_TRUE(winnerEnded);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // VersusWins, StoryStage, ClearLevel, BestChain, BestAttack.
    EXPECT_EQ(SaveFields(root + "/waiting/save.bin"), (std::vector<int32_t>{1, 0, 0, 0, 0}));
    EXPECT_EQ(SaveFields(root + "/connecting/save.bin"), (std::vector<int32_t>{0, 0, 0, 0, 0}));
    const std::string trace = support::ReadFileBytes(root + "/waiting.trace");
    EXPECT_NE(trace.find("DrawImageFile 180 200 pkfile\\clear.bmp 1"), std::string::npos);
    EXPECT_NE(trace.find("DrawImageFile 180 300 pkfile\\tudukeru.jpg 1"), std::string::npos);
    EXPECT_EQ(trace.find("pkfile\\gameover.bmp"), std::string::npos);
    // The handshake sent character 0, and the peer's id came back as the opponent's portraits.
    EXPECT_NE(trace.find("NetWorkSend 1 00000000 4"), std::string::npos);
    EXPECT_NE(trace.find("LoadImageToGraph pkfile\\serubo0.bmp 0"), std::string::npos);
}

}  // namespace
