// Shared by the versus and special-move tests: a started kit on the test backend with stand-in
// start-up handles, readers of the trace, and a raw loopback socket peer.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "battle/battle.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "shell/shell.h"
#include "story/story.h"
#include "support/game_test.h"
#include "support/support.h"
#include "support/trace.h"

namespace versustest {

// Stand-in handles of the start-up sounds, so that the trace tells them apart.
constexpr int kJingle = 9500;
constexpr int kDamage = 9501;
constexpr int kPageTurn = 9502;
constexpr int kBlock = 9503;
constexpr int kCursor = 9504;

class KitTest : public support::GameTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(support::GameTest::SetUp());
        support::SetStandInBattlePictures();
        JingleSound = kJingle;
        DamageSound = kDamage;
        PageTurnSound = kPageTurn;
        BlockSound = kBlock;
        MenuCursorPicture = kCursor;
        kittest::SeedRandom(7);
        kittest::ClearTrace();
    }
};

using support::LittleEndian;
using support::SentRecords;

// A free loopback port (bound once, then released).
inline int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

// The far end of the link, on plain sockets: what a peer (honest or not) puts on the wire.
class RawPeer {
  public:
    RawPeer() = default;
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;
    ~RawPeer() {
        if (fd_ >= 0) ::close(fd_);
        if (listener_ >= 0) ::close(listener_);
    }

    // Listens on a free loopback port and returns it.
    int Listen() {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        const int one = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
        socklen_t size = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
        return ntohs(address.sin_port);
    }
    bool Accept() {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0) return false;
        fd_ = ::accept(listener_, nullptr, nullptr);
        return fd_ >= 0;
    }
    // Connects to a listening port, retrying while it is not listening yet (bounded).
    bool Connect(int port) {
        for (int i = 0; i < 500; ++i) {
            fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<uint16_t>(port));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                return true;
            }
            ::close(fd_);
            fd_ = -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    bool Send(const std::string& bytes) {
        return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
               static_cast<ssize_t>(bytes.size());
    }
    // Exactly n bytes, or fewer when the stream ends or nothing comes within the bound.
    std::string Receive(size_t n) {
        std::string out;
        while (out.size() < n) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) break;
            char buffer[256];
            const ssize_t r = ::recv(fd_, buffer, std::min(sizeof buffer, n - out.size()), 0);
            if (r <= 0) break;
            out.append(buffer, static_cast<size_t>(r));
        }
        return out;
    }
    // Whether the other end has closed the stream (bounded wait).
    bool SeesEnd() {
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 5000) <= 0) return false;
            char buffer[256];
            const ssize_t r = ::recv(fd_, buffer, sizeof buffer, 0);
            if (r <= 0) return true;
        }
    }
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

  private:
    int listener_ = -1;
    int fd_ = -1;
};

}  // namespace versustest
