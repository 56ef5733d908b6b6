// The game binary started from a folder without the assets: it plays from its own folder when
// they are there, and otherwise says once on standard error where it looked, and runs on.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "support/support.h"

namespace {

namespace fs = std::filesystem;

constexpr auto kGiveUp = std::chrono::seconds(30);  // only a game that never starts takes this long

class GameStartedElsewhere : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = support::EnterScratchDir();
        ASSERT_FALSE(dir_.empty());
        dir_ = fs::canonical(dir_);
        fs::create_directory(dir_ / "elsewhere");
    }
    void TearDown() override {
        Stop();
        std::error_code ec;
        fs::current_path(fs::temp_directory_path(), ec);
        fs::remove_all(dir_, ec);
    }

    // Starts `binary` from the folder "elsewhere" on SDL's dummy drivers, its standard error going
    // to err.txt.
    void Start(const fs::path& binary) {
        const std::string from = (dir_ / "elsewhere").string();
        const std::string err = (dir_ / "err.txt").string();
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int null = open("/dev/null", O_WRONLY);
            if (fd < 0 || null < 0 || chdir(from.c_str()) != 0) _exit(126);
            dup2(fd, 2);
            dup2(null, 1);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }
    // Waits until `done` holds while the game runs; false when it ended or never got there.
    bool WaitFor(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + kGiveUp;
        while (std::chrono::steady_clock::now() < until) {
            if (done()) return true;
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = 0;
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    fs::path GameFolder() const {
        std::error_code ec;
        return fs::read_symlink("/proc/" + std::to_string(pid_) + "/cwd", ec);
    }
    std::string Err() const { return support::ReadFileBytes((dir_ / "err.txt").string()); }

    fs::path dir_;
    pid_t pid_ = 0;
};

TEST_F(GameStartedElsewhere, PlaysFromItsOwnFolderOrSaysWhereItLooked) {
    // The built game, beside its pkfile folder.
    const fs::path runDir = fs::canonical(PONTARA_RUN_DIR);
    Start(runDir / "pontara");
    EXPECT_TRUE(WaitFor([&] { return GameFolder() == runDir; })) << Err();
    Stop();
    EXPECT_EQ(Err().find("pkfile"), std::string::npos) << Err();

    // A copy of the binary alone in a folder: the assets are nowhere.
    fs::create_directory(dir_ / "alone");
    fs::copy_file(runDir / "pontara", dir_ / "alone" / "pontara");
    Start(dir_ / "alone" / "pontara");
    ASSERT_TRUE(WaitFor([&] { return Err().find('\n') != std::string::npos; })) << Err();
    const std::string err = Err();
    const std::string line = err.substr(0, err.find('\n'));
    EXPECT_NE(line.find("pkfile"), std::string::npos) << line;
    EXPECT_NE(line.find((dir_ / "elsewhere").string()), std::string::npos) << line;
    EXPECT_NE(line.find((dir_ / "alone").string()), std::string::npos) << line;
    // It stays where it was started, and runs on.
    EXPECT_EQ(GameFolder(), dir_ / "elsewhere");
    EXPECT_EQ(waitpid(pid_, nullptr, WNOHANG), 0);
}

}  // namespace
