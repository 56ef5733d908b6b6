// Network state: TCP connections, their byte buffers and the thread that services the sockets.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kit {

constexpr int kDefaultNetPort = 10001;
// Unread bytes one connection may hold; more counts as a lost connection. Honest play stays far
// below it (a paced pause sends about 1.4 KiB a second).
constexpr size_t kReceiveLimit = 4u << 20;
// Bytes waiting to go out on one connection; a send that would pass it is refused whole.
constexpr size_t kSendLimit = 4u << 20;
// How long closing a connection may spend pushing out what is still queued.
constexpr int kFlushMs = 1000;
// How long ConnectToHost tries before it gives up.
constexpr int kConnectMs = 5000;

// A file descriptor that closes itself.
class Fd {
  public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& o) noexcept : fd_(o.Release()) {}
    Fd& operator=(Fd&& o) noexcept {
        if (this != &o) Reset(o.Release());
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { Reset(); }
    int Get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int Release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset(int fd = -1);

  private:
    int fd_ = -1;
};

// A growing byte queue: appended at the back, taken from the front.
class ByteQueue {
  public:
    size_t Size() const { return bytes_.size() - head_; }
    const unsigned char* Data() const { return bytes_.data() + head_; }
    void Append(const void* data, size_t n);
    void Drop(size_t n);  // n <= Size()
    void Clear() {
        bytes_.clear();
        head_ = 0;
    }

  private:
    std::vector<unsigned char> bytes_;
    size_t head_ = 0;
};

struct Connection {
    Fd socket;          // closed once the connection is lost
    ByteQueue in;       // received, not yet taken by NetWorkRecv
    ByteQueue out;      // queued by NetWorkSend, not yet written
    bool lost = false;  // ended by the peer or the network
    bool taken = true;  // handed to the game (accepted ones wait for TakeNewIncomingConnection)
};

struct NetState {
    NetState() = default;
    NetState(const NetState&) = delete;
    NetState& operator=(const NetState&) = delete;
    ~NetState();

    int port = kDefaultNetPort;  // what the port argument -1 stands for
    int nextHandle = 1;          // handles start at 1 and are never reused within a run

    // Everything below is shared with the service thread and guarded by `lock`.
    std::mutex lock;
    Fd listener;
    std::map<int, std::unique_ptr<Connection>> connections;
    std::deque<int> incoming;  // accepted, waiting for TakeNewIncomingConnection
    std::deque<int> dropped;   // lost, waiting for TakeDroppedConnection

    std::thread service;
    std::atomic<bool> stopping{false};
    Fd wake;  // an eventfd that breaks the service thread out of poll()
};

// The network state, created on first use.
NetState& Net();

}  // namespace kit
