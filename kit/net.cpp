// TCP connections over POSIX sockets.
//
// A kit thread services every socket: it accepts on the listening socket, reads whatever arrives
// into each connection's receive queue and writes out what NetWorkSend queued, all under the
// network lock. The game's calls only take from or add to those queues under the same lock, so
// bytes keep flowing while the game sits in one of its long blocking waits (a key wait, a played
// sound, the number entry), whichever backend runs, and no game call ever blocks on a socket.
// ConnectToHost and CloseConnection are the only calls that wait, both bounded in time.
#include "kit/net.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "kit/internal.h"
#include "kit/kit.h"

namespace kit {

void Fd::Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

void ByteQueue::Append(const void* data, size_t n) {
    if (n == 0) return;
    // Reclaim the taken front before growing, so a steady stream never grows the storage.
    if (head_ > 0 && head_ >= bytes_.size() / 2) {
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
    const auto* p = static_cast<const unsigned char*>(data);
    bytes_.insert(bytes_.end(), p, p + n);
}

void ByteQueue::Drop(size_t n) {
    head_ += std::min(n, Size());
    if (head_ == bytes_.size()) Clear();
}

namespace {

constexpr int kServiceTickMs = 100;  // the thread also wakes on every change through `wake`
constexpr size_t kReadChunk = 64 * 1024;
constexpr size_t kMaxWaitingAccepts = 16;  // accepted but untaken; more are refused at once

using Clock = std::chrono::steady_clock;

void SetOption(int fd, int level, int name, int value) {
    setsockopt(fd, level, name, &value, sizeof value);
}

// No Nagle delay; a dead peer is noticed within about ten seconds: keep-alive probes after 5 s
// of silence, one a second, and a 10 s limit on unacknowledged data.
void ConfigureConnection(int fd) {
    SetOption(fd, IPPROTO_TCP, TCP_NODELAY, 1);
    SetOption(fd, SOL_SOCKET, SO_KEEPALIVE, 1);
    SetOption(fd, IPPROTO_TCP, TCP_KEEPIDLE, 5);
    SetOption(fd, IPPROTO_TCP, TCP_KEEPINTVL, 1);
    SetOption(fd, IPPROTO_TCP, TCP_KEEPCNT, 5);
    SetOption(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, 10000);
}

// The port that a port argument stands for, or -1.
int ChoosePort(const NetState& n, int port) {
    if (port == DefaultPort) return n.port;
    return port >= 1 && port <= 65535 ? port : -1;
}

// Ends a socket at once. The service thread may be polling it, which keeps a closed socket
// alive until the poll returns; a shutdown takes effect (and stops a listener) immediately.
void EndSocket(Fd& socket) {
    if (!socket) return;
    ::shutdown(socket.Get(), SHUT_RDWR);
    socket.Reset();
}

void Wake(NetState& n) {
    if (!n.wake) return;
    uint64_t one = 1;
    [[maybe_unused]] ssize_t r = ::write(n.wake.Get(), &one, sizeof one);
}

// Marks a connection lost (under the lock). Its unread bytes stay; what it had to send goes
// nowhere. Only connections the game has taken are reported.
void Lose(NetState& n, int handle, Connection& c) {
    if (c.lost) return;
    c.lost = true;
    c.socket.Reset();
    c.out.Clear();
    if (c.taken) n.dropped.push_back(handle);
}

// Writes what the socket takes now (under the lock).
void WriteOut(NetState& n, int handle, Connection& c) {
    while (c.socket && c.out.Size() > 0) {
        ssize_t w = ::send(c.socket.Get(), c.out.Data(), c.out.Size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w > 0) {
            c.out.Drop(static_cast<size_t>(w));
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        } else {
            Lose(n, handle, c);
            return;
        }
    }
}

// Reads everything that has arrived (under the lock). The end of the stream, an error or a
// receive queue past its limit loses the connection.
void ReadIn(NetState& n, int handle, Connection& c) {
    unsigned char chunk[kReadChunk];
    while (c.socket) {
        ssize_t r = ::recv(c.socket.Get(), chunk, sizeof chunk, MSG_DONTWAIT);
        if (r > 0) {
            size_t room = kReceiveLimit - std::min(kReceiveLimit, c.in.Size());
            c.in.Append(chunk, std::min(room, static_cast<size_t>(r)));
            if (static_cast<size_t>(r) > room) {
                Lose(n, handle, c);
                return;
            }
        } else if (r < 0 && errno == EINTR) {
            continue;
        } else if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        } else {
            Lose(n, handle, c);
            return;
        }
    }
}

void AcceptWaiting(NetState& n) {
    while (n.listener) {
        int fd = ::accept4(n.listener.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        Fd socket(fd);
        if (n.incoming.size() >= kMaxWaitingAccepts) continue;
        ConfigureConnection(fd);
        auto c = std::make_unique<Connection>();
        c->socket = std::move(socket);
        c->taken = false;
        int handle = n.nextHandle++;
        n.connections.emplace(handle, std::move(c));
        n.incoming.push_back(handle);
    }
}

void ServiceLoop(NetState& n) {
    std::vector<pollfd> fds;
    std::vector<int> owners;  // per entry of fds: a connection handle, 0 for wake, -1 for listener
    while (!n.stopping.load()) {
        fds.clear();
        owners.clear();
        fds.push_back({n.wake.Get(), POLLIN, 0});
        owners.push_back(0);
        {
            std::lock_guard guard(n.lock);
            if (n.listener) {
                fds.push_back({n.listener.Get(), POLLIN, 0});
                owners.push_back(-1);
            }
            for (const auto& [handle, c] : n.connections) {
                if (!c->socket) continue;
                auto events = static_cast<short>(POLLIN | (c->out.Size() > 0 ? POLLOUT : 0));
                fds.push_back({c->socket.Get(), events, 0});
                owners.push_back(handle);
            }
        }
        int ready = ::poll(fds.data(), fds.size(), kServiceTickMs);
        if (ready <= 0) continue;
        if (fds[0].revents & POLLIN) {
            uint64_t count = 0;
            [[maybe_unused]] ssize_t r = ::read(n.wake.Get(), &count, sizeof count);
        }
        std::lock_guard guard(n.lock);
        for (size_t i = 1; i < fds.size(); ++i) {
            if (fds[i].revents == 0) continue;
            if (owners[i] < 0) {
                AcceptWaiting(n);
                continue;
            }
            // The game may have closed the connection while the thread was polling; handles
            // are never reused, so a handle still present is the connection that was polled.
            auto it = n.connections.find(owners[i]);
            if (it == n.connections.end() || !it->second->socket) continue;
            Connection& c = *it->second;
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) ReadIn(n, owners[i], c);
            if (fds[i].revents & POLLOUT) WriteOut(n, owners[i], c);
        }
    }
}

void StartService(NetState& n) {
    if (n.service.joinable()) return;
    n.wake.Reset(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
    n.stopping = false;
    n.service = std::thread(ServiceLoop, std::ref(n));
}

void StopService(NetState& n) {
    if (!n.service.joinable()) return;
    n.stopping = true;
    Wake(n);
    n.service.join();
    n.wake.Reset();
}

// Pushes out what is still queued, within the deadline, then closes. Unread bytes are dropped
// first so that the close is an orderly end of stream rather than a reset that could destroy
// what the peer has not read yet.
void FlushAndClose(Connection& c, Clock::time_point deadline) {
    if (!c.socket) return;
    int fd = c.socket.Get();
    while (c.out.Size() > 0) {
        ssize_t w = ::send(fd, c.out.Data(), c.out.Size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w > 0) {
            c.out.Drop(static_cast<size_t>(w));
            continue;
        }
        if (w < 0 && errno == EINTR) continue;
        if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK) break;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    }
    ::shutdown(fd, SHUT_WR);
    unsigned char chunk[4096];
    while (::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT) > 0) {
    }
    c.socket.Reset();
}

bool Ready() {
    return S().initialised;
}

std::string Hex(const void* data, int length) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    const auto* p = static_cast<const unsigned char*>(data);
    for (int i = 0; i < length; ++i) {
        text += digits[p[i] >> 4];
        text += digits[p[i] & 15];
    }
    return text;
}

}  // namespace

NetState::~NetState() {
    StopService(*this);
}

NetState& Net() {
    if (!S().net) S().net = std::make_unique<NetState>();
    return *S().net;
}

bool NetInit() {
    Net();
    return true;
}

void NetShutdown() {
    if (!S().net) return;
    NetState& n = *S().net;
    StopService(n);
    std::map<int, std::unique_ptr<Connection>> all;
    {
        std::lock_guard guard(n.lock);
        all.swap(n.connections);
        n.incoming.clear();
        n.dropped.clear();
        EndSocket(n.listener);
    }
    auto deadline = Clock::now() + std::chrono::milliseconds(kFlushMs);
    for (auto& [handle, c] : all) FlushAndClose(*c, deadline);
}

}  // namespace kit

int ConnectToHost(IPv4 ip, int port) {
    std::string address = std::to_string(ip.d1) + "." + std::to_string(ip.d2) + "." +
                          std::to_string(ip.d3) + "." + std::to_string(ip.d4);
    kit::Trace("ConnectToHost", {address, std::to_string(port)});
    if (!kit::Ready() || kit::S().windowClosed) return -1;
    kit::NetState& n = kit::Net();
    int chosen = kit::ChoosePort(n, port);
    if (chosen < 0) return -1;

    kit::Fd socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket) return -1;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(chosen));
    const unsigned char octets[4] = {ip.d1, ip.d2, ip.d3, ip.d4};
    std::memcpy(&to.sin_addr.s_addr, octets, 4);  // network order is the typing order
    if (::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        if (errno != EINPROGRESS) return -1;
        // Wait for the outcome with the window kept alive; a close gives up at once.
        int fd = socket.Get();
        bool settled = kit::WaitUntil(kit::kConnectMs, [fd] {
            pollfd p{fd, POLLOUT, 0};
            return ::poll(&p, 1, 0) > 0;
        });
        if (!settled || kit::S().windowClosed) return -1;
        int error = 0;
        socklen_t size = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return -1;
    }
    kit::ConfigureConnection(socket.Get());
    auto c = std::make_unique<kit::Connection>();
    c->socket = std::move(socket);
    int handle;
    {
        std::lock_guard guard(n.lock);
        handle = n.nextHandle++;
        n.connections.emplace(handle, std::move(c));
    }
    kit::StartService(n);
    kit::Wake(n);
    return handle;
}

int StartListening(int port) {
    kit::Trace("StartListening", {std::to_string(port)});
    if (!kit::Ready()) return -1;
    kit::NetState& n = kit::Net();
    int chosen = kit::ChoosePort(n, port);
    if (chosen < 0) return -1;
    {
        std::lock_guard guard(n.lock);
        if (n.listener) return 0;
    }
    kit::Fd socket(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!socket) return -1;
    kit::SetOption(socket.Get(), SOL_SOCKET, SO_REUSEADDR, 1);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(chosen));
    at.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(socket.Get(), reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0) return -1;
    if (::listen(socket.Get(), 8) != 0) return -1;
    {
        std::lock_guard guard(n.lock);
        n.listener = std::move(socket);
    }
    kit::StartService(n);
    kit::Wake(n);
    return 0;
}

// Connections accepted but never taken are closed quietly: the game never knew them, so their
// end is never reported.
int StopListening() {
    kit::Trace("StopListening", {});
    if (!kit::Ready()) return -1;
    kit::NetState& n = kit::Net();
    std::lock_guard guard(n.lock);
    kit::EndSocket(n.listener);
    for (int handle : n.incoming) {
        if (auto it = n.connections.find(handle); it != n.connections.end()) {
            kit::EndSocket(it->second->socket);
            n.connections.erase(it);
        }
    }
    n.incoming.clear();
    kit::Wake(n);
    return 0;
}

int TakeNewIncomingConnection() {
    kit::Trace("TakeNewIncomingConnection", {});
    if (!kit::Ready()) return -1;
    kit::NetState& n = kit::Net();
    std::lock_guard guard(n.lock);
    while (!n.incoming.empty()) {
        int handle = n.incoming.front();
        n.incoming.pop_front();
        auto it = n.connections.find(handle);
        if (it == n.connections.end()) continue;
        it->second->taken = true;
        // Lost before the game took it: the loss is reported now that the game knows it.
        if (it->second->lost) n.dropped.push_back(handle);
        return handle;
    }
    return -1;
}

int TakeDroppedConnection() {
    kit::Trace("TakeDroppedConnection", {});
    if (!kit::Ready()) return -1;
    kit::NetState& n = kit::Net();
    std::lock_guard guard(n.lock);
    while (!n.dropped.empty()) {
        int handle = n.dropped.front();
        n.dropped.pop_front();
        if (n.connections.count(handle)) return handle;
    }
    return -1;
}

int CloseConnection(int handle) {
    kit::Trace("CloseConnection", {std::to_string(handle)});
    if (!kit::Ready() || !kit::S().net) return -1;
    kit::NetState& n = kit::Net();
    std::unique_ptr<kit::Connection> c;
    {
        std::lock_guard guard(n.lock);
        auto it = n.connections.find(handle);
        if (it == n.connections.end()) return -1;
        c = std::move(it->second);
        n.connections.erase(it);
        std::erase(n.incoming, handle);
        std::erase(n.dropped, handle);
    }
    kit::FlushAndClose(*c, kit::Clock::now() + std::chrono::milliseconds(kit::kFlushMs));
    return 0;
}

int NetWorkSend(int handle, const void* data, int length) {
    if (kit::Tracing()) {
        kit::Trace("NetWorkSend", {std::to_string(handle),
                                   data && length > 0 ? kit::Hex(data, length) : std::string(),
                                   std::to_string(length)});
    }
    if (!kit::Ready() || length < 0 || (length > 0 && !data)) return -1;
    kit::NetState& n = kit::Net();
    std::lock_guard guard(n.lock);
    auto it = n.connections.find(handle);
    if (it == n.connections.end() || it->second->lost) return -1;
    kit::Connection& c = *it->second;
    if (c.out.Size() + static_cast<size_t>(length) > kit::kSendLimit) return -1;
    c.out.Append(data, static_cast<size_t>(length));
    kit::WriteOut(n, handle, c);
    if (c.out.Size() > 0) kit::Wake(n);
    return 0;
}

int NetWorkRecv(int handle, void* buffer, int length) {
    kit::Trace("NetWorkRecv", {std::to_string(handle), std::to_string(length)});
    if (!kit::Ready() || length < 0 || (length > 0 && !buffer)) return -1;
    kit::NetState& n = kit::Net();
    std::lock_guard guard(n.lock);
    auto it = n.connections.find(handle);
    if (it == n.connections.end()) return -1;
    kit::ByteQueue& in = it->second->in;
    if (in.Size() < static_cast<size_t>(length)) return -1;
    if (length > 0) std::memcpy(buffer, in.Data(), static_cast<size_t>(length));
    in.Drop(static_cast<size_t>(length));
    return 0;
}
