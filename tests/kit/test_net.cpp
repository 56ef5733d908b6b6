// TCP through the kit against a raw socket peer on the loopback interface.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_test.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Polls `done` with short real sleeps; gives up after `limitMs` so a broken kit fails rather
// than hangs.
bool Eventually(const std::function<bool()>& done, int limitMs = 5000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A port that nothing listens on at the moment.
int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(0);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t size = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    close(fd);
    return ntohs(a.sin_port);
}

// The peer's end of a connection: a plain blocking socket.
struct Peer {
    int fd = -1;
    Peer() = default;
    explicit Peer(int f) : fd(f) {}
    Peer(Peer&& o) noexcept : fd(o.fd) { o.fd = -1; }
    Peer& operator=(Peer&& o) noexcept {
        std::swap(fd, o.fd);
        return *this;
    }
    ~Peer() {
        if (fd >= 0) close(fd);
    }
    void Send(const Bytes& b) const {
        size_t done = 0;
        while (done < b.size()) {
            ssize_t w = send(fd, b.data() + done, b.size() - done, MSG_NOSIGNAL);
            ASSERT_GT(w, 0);
            done += static_cast<size_t>(w);
        }
    }
    // Reads exactly n bytes, or fewer when the stream ends or 5 s pass.
    Bytes Read(size_t n) const {
        Bytes out;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (out.size() < n && std::chrono::steady_clock::now() < end) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            unsigned char chunk[4096];
            ssize_t r = recv(fd, chunk, std::min(sizeof chunk, n - out.size()), 0);
            if (r <= 0) break;
            out.insert(out.end(), chunk, chunk + r);
        }
        return out;
    }
    // True once the kit's end has closed: the stream ends (or resets).
    bool SeesEnd() const {
        return Eventually([this] {
            unsigned char c;
            ssize_t r = recv(fd, &c, 1, MSG_DONTWAIT);
            return r == 0 || (r < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
        });
    }
    // Closes with a reset instead of an orderly end: the peer vanishes.
    void Vanish() {
        linger l{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        close(fd);
        fd = -1;
    }
    void Close() {
        close(fd);
        fd = -1;
    }
};

struct RawListener {
    int fd = -1;
    explicit RawListener(int port) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a = Loopback(port);
        if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd, 4) != 0) {
            close(fd);
            fd = -1;
        }
    }
    ~RawListener() {
        if (fd >= 0) close(fd);
    }
    // True when a connection waits to be accepted within `ms`.
    bool Pending(int ms) const {
        pollfd p{fd, POLLIN, 0};
        return poll(&p, 1, ms) > 0;
    }
    Peer Accept() const {
        if (!Pending(5000)) return Peer();
        return Peer(accept(fd, nullptr, nullptr));
    }
};

Peer RawConnect(int port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = Loopback(port);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        return Peer();
    }
    return Peer(fd);
}

Bytes Pattern(size_t n, unsigned seed) {
    Bytes b(n);
    std::mt19937 gen(seed);
    for (auto& c : b) c = static_cast<unsigned char>(gen());
    return b;
}

Bytes Slice(const Bytes& b, size_t from, size_t n) {
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from),
                 b.begin() + static_cast<std::ptrdiff_t>(from + n));
}

constexpr IPv4 kLoopback{127, 0, 0, 1};

class Net : public ::testing::Test {
  protected:
    void SetUp() override {
        kittest::UseTestBackend();
        kittest::Reset();
        port_ = FreePort();
        kittest::SetNetworkPort(port_);
        ASSERT_EQ(InitializeLibrary(), 0);
    }
    void TearDown() override { kittest::Reset(); }

    // A connection made by ConnectToHost, with the raw peer that accepted it.
    struct Link {
        int handle = -1;
        Peer peer;
    };
    Link Connect() {
        RawListener listener(port_);
        Link link;
        link.handle = ConnectToHost(kLoopback, DefaultPort);
        if (link.handle != -1) link.peer = listener.Accept();
        return link;
    }

    // Tries to take n bytes until they come; the bytes, or empty when they never do.
    static Bytes RecvEventually(int handle, size_t n, int limitMs = 5000) {
        Bytes buf(n, 0xEE);
        if (!Eventually([&] { return NetWorkRecv(handle, buf.data(), static_cast<int>(n)) == 0; },
                        limitMs)) {
            return {};
        }
        return buf;
    }

    int port_ = 0;
};

// A record split over two writes is taken only when whole, and a failed take leaves both the
// caller's buffer and the kit's queue untouched.
TEST_F(Net, PartialRecordIsNotTakenUntilWhole) {
    struct Split {
        size_t first, length;
    };
    for (Split split : {Split{10, 24}, Split{23, 24}, Split{1, 24}, Split{3, 4}}) {
        SCOPED_TRACE("first part " + std::to_string(split.first) + " of " +
                     std::to_string(split.length));
        Link link = Connect();
        ASSERT_GE(link.handle, 1);
        Bytes record = Pattern(split.length, static_cast<unsigned>(split.first));
        link.peer.Send(Slice(record, 0, split.first));
        Bytes buf(split.length, 0xAA);
        for (int i = 0; i < 50; ++i) {
            ASSERT_EQ(NetWorkRecv(link.handle, buf.data(), static_cast<int>(split.length)), -1);
            Pause(2);
        }
        EXPECT_EQ(buf, Bytes(split.length, 0xAA));
        link.peer.Send(Slice(record, split.first, split.length - split.first));
        EXPECT_EQ(RecvEventually(link.handle, split.length), record);
        unsigned char extra = 0;
        EXPECT_EQ(NetWorkRecv(link.handle, &extra, 1), -1);
        EXPECT_EQ(CloseConnection(link.handle), 0);
    }
}

// Messages that arrive together are taken one per call, in the order sent, byte for byte:
// the 4-byte id first, then whole 24-byte records.
TEST_F(Net, WaitingMessagesAreTakenOnePerCallInOrder) {
    Link link = Connect();
    ASSERT_GE(link.handle, 1);
    Bytes stream = Pattern(4 + 24 * 3, 7);
    link.peer.Send(stream);
    EXPECT_EQ(RecvEventually(link.handle, 4), Slice(stream, 0, 4));
    for (size_t i = 0; i < 3; ++i) {
        Bytes buf(24, 0);
        ASSERT_EQ(NetWorkRecv(link.handle, buf.data(), 24), 0) << "record " << i;
        EXPECT_EQ(buf, Slice(stream, 4 + 24 * i, 24)) << "record " << i;
    }
    Bytes buf(24, 0x55);
    EXPECT_EQ(NetWorkRecv(link.handle, buf.data(), 24), -1);
    EXPECT_EQ(buf, Bytes(24, 0x55));
}

// Arbitrary bytes are only bytes: a long stream of garbage comes out exactly as sent, however
// it is cut into takes, and nothing is left over.
TEST_F(Net, GarbageStreamComesOutExactly) {
    Link link = Connect();
    ASSERT_GE(link.handle, 1);
    Bytes stream = Pattern(100000, 99);
    std::thread sender([&] { link.peer.Send(stream); });
    Bytes got;
    std::mt19937 gen(3);
    while (got.size() < stream.size()) {
        size_t n = std::min<size_t>(1 + gen() % 300, stream.size() - got.size());
        Bytes part = RecvEventually(link.handle, n);
        ASSERT_EQ(part.size(), n) << "stalled after " << got.size() << " bytes";
        got.insert(got.end(), part.begin(), part.end());
    }
    sender.join();
    EXPECT_EQ(got, stream);
    unsigned char extra = 0;
    EXPECT_EQ(NetWorkRecv(link.handle, &extra, 1), -1);
}

// What the kit sends arrives whole and in order; a send past the queue's bound is refused whole
// and leaves no trace on the wire.
TEST_F(Net, SendsArriveWholeAndAnOversizedSendIsRefusedWhole) {
    Link link = Connect();
    ASSERT_GE(link.handle, 1);
    Bytes id = Pattern(4, 1), record = Pattern(24, 2);
    Bytes huge((4u << 20) + 1, 0x77);
    EXPECT_EQ(NetWorkSend(link.handle, id.data(), 4), 0);
    EXPECT_EQ(NetWorkSend(link.handle, huge.data(), static_cast<int>(huge.size())), -1);
    EXPECT_EQ(NetWorkSend(link.handle, record.data(), 24), 0);
    Bytes expected = id;
    expected.insert(expected.end(), record.begin(), record.end());
    EXPECT_EQ(link.peer.Read(28), expected);
    // Nothing of the refused send follows.
    pollfd p{link.peer.fd, POLLIN, 0};
    EXPECT_EQ(poll(&p, 1, 100), 0);
}

// The peer's close is reported once with the connection's handle; a record sent just before it
// stays readable until the connection is closed here.
TEST_F(Net, PeerCloseIsReportedOnceAndLastRecordStaysReadable) {
    struct Ending {
        const char* name;
        bool reset;
    };
    for (Ending ending : {Ending{"orderly close", false}, Ending{"vanishing peer", true}}) {
        SCOPED_TRACE(ending.name);
        Link link = Connect();
        ASSERT_GE(link.handle, 1);
        Bytes record = Pattern(24, 5), half = Pattern(12, 6);
        link.peer.Send(record);
        if (ending.reset) {
            // A reset may destroy bytes still in flight: let the record land first.
            ASSERT_EQ(RecvEventually(link.handle, 24), record);
            link.peer.Send(half);
            Bytes first = RecvEventually(link.handle, 6);
            ASSERT_EQ(first, Slice(half, 0, 6));
            link.peer.Vanish();
        } else {
            link.peer.Close();
        }
        int dropped = -1;
        ASSERT_TRUE(Eventually([&] { return (dropped = TakeDroppedConnection()) != -1; }));
        EXPECT_EQ(dropped, link.handle);
        for (int i = 0; i < 20; ++i) {
            ASSERT_EQ(TakeDroppedConnection(), -1);
            Pause(1);
        }
        if (ending.reset) {
            Bytes rest(6, 0);
            EXPECT_EQ(NetWorkRecv(link.handle, rest.data(), 6), 0);
            EXPECT_EQ(rest, Slice(half, 6, 6));
        } else {
            Bytes buf(24, 0);
            EXPECT_EQ(NetWorkRecv(link.handle, buf.data(), 24), 0);
            EXPECT_EQ(buf, record);
        }
        unsigned char extra = 0;
        EXPECT_EQ(NetWorkRecv(link.handle, &extra, 1), -1);
        // Sending on a lost connection goes nowhere and raises no signal.
        for (int i = 0; i < 10; ++i) NetWorkSend(link.handle, record.data(), 24);
        EXPECT_EQ(CloseConnection(link.handle), 0);
        EXPECT_EQ(CloseConnection(link.handle), -1);
        EXPECT_EQ(NetWorkRecv(link.handle, &extra, 0), -1);
        EXPECT_EQ(TakeDroppedConnection(), -1);
    }
}

// A peer that closes while the kit keeps sending: the writes raise no signal, and the loss is
// reported once.
TEST_F(Net, SendingIntoAClosedPeerIsReportedOnce) {
    Link link = Connect();
    ASSERT_GE(link.handle, 1);
    link.peer.Vanish();
    Bytes record = Pattern(24, 8);
    int dropped = -1;
    ASSERT_TRUE(Eventually([&] {
        NetWorkSend(link.handle, record.data(), 24);
        return (dropped = TakeDroppedConnection()) != -1;
    }));
    EXPECT_EQ(dropped, link.handle);
    for (int i = 0; i < 20; ++i) {
        NetWorkSend(link.handle, record.data(), 24);
        ASSERT_EQ(TakeDroppedConnection(), -1);
        Pause(1);
    }
}

// A connection closed here is never reported; its queued bytes go out before the close.
TEST_F(Net, LocalCloseFlushesAndIsNotReported) {
    Link link = Connect();
    ASSERT_GE(link.handle, 1);
    Bytes records = Pattern(24 * 40, 11);
    for (size_t i = 0; i < 40; ++i) {
        ASSERT_EQ(NetWorkSend(link.handle, records.data() + 24 * i, 24), 0);
    }
    EXPECT_EQ(CloseConnection(link.handle), 0);
    EXPECT_EQ(link.peer.Read(records.size()), records);
    EXPECT_TRUE(link.peer.SeesEnd());
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(TakeDroppedConnection(), -1);
        Pause(1);
    }
    EXPECT_EQ(NetWorkSend(link.handle, records.data(), 24), -1);
}

// Closing what is not an open connection does nothing, and the open one carries on.
TEST_F(Net, ClosingAnythingButAnOpenConnectionIsHarmless) {
    Link link = Connect();
    ASSERT_GE(link.handle, 1);
    for (int bogus : {0, -1, -2, link.handle + 1, link.handle + 1000}) {
        EXPECT_EQ(CloseConnection(bogus), -1) << bogus;
    }
    Bytes record = Pattern(24, 12);
    ASSERT_EQ(NetWorkSend(link.handle, record.data(), 24), 0);
    EXPECT_EQ(link.peer.Read(24), record);
    link.peer.Send(record);
    EXPECT_EQ(RecvEventually(link.handle, 24), record);
    EXPECT_EQ(TakeDroppedConnection(), -1);
}

TEST_F(Net, OperationsOnUnknownHandlesFail) {
    Bytes buf(24, 0x31);
    for (int bogus : {0, -1, 1, 77}) {
        EXPECT_EQ(NetWorkSend(bogus, buf.data(), 24), -1) << bogus;
        EXPECT_EQ(NetWorkRecv(bogus, buf.data(), 24), -1) << bogus;
    }
    EXPECT_EQ(buf, Bytes(24, 0x31));
    EXPECT_EQ(TakeNewIncomingConnection(), -1);
    EXPECT_EQ(TakeDroppedConnection(), -1);
}

TEST_F(Net, ConnectingToAClosedPortFails) {
    EXPECT_EQ(ConnectToHost(kLoopback, DefaultPort), -1);
    EXPECT_EQ(TakeDroppedConnection(), -1);
}

// After the window has closed, ConnectToHost gives up without trying.
TEST_F(Net, ConnectingAfterTheWindowClosedDoesNotTry) {
    RawListener listener(port_);
    ASSERT_GE(listener.fd, 0);
    kittest::CloseWindow();
    EXPECT_EQ(ConnectToHost(kLoopback, DefaultPort), -1);
    EXPECT_FALSE(listener.Pending(100));
}

// Handles start above 0 and each connection gets a new one, also after closes.
TEST_F(Net, HandlesAreNeverZeroAndNeverReused) {
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        Link link = Connect();
        ASSERT_GE(link.handle, 1);
        for (int h : seen) EXPECT_NE(h, link.handle);
        seen.push_back(link.handle);
        EXPECT_EQ(CloseConnection(link.handle), 0);
    }
}

// The address travels in typing order: the first number is the first octet.
TEST_F(Net, FirstTypedNumberIsTheFirstOctet) {
    RawListener listener(port_);
    ASSERT_GE(listener.fd, 0);
    int handle = ConnectToHost(IPv4{127, 0, 0, 1}, DefaultPort);
    ASSERT_GE(handle, 1);
    Peer peer = listener.Accept();
    ASSERT_GE(peer.fd, 0);
    sockaddr_in local{};
    socklen_t size = sizeof local;
    getsockname(peer.fd, reinterpret_cast<sockaddr*>(&local), &size);
    EXPECT_EQ(ntohs(local.sin_port), port_);
    sockaddr_in remote{};
    size = sizeof remote;
    getpeername(peer.fd, reinterpret_cast<sockaddr*>(&remote), &size);
    EXPECT_EQ(ntohl(remote.sin_addr.s_addr), INADDR_LOOPBACK);
}

// The waiting side: each accepted connection is handed out once, carries bytes both ways, and
// stays open after listening stops.
TEST_F(Net, ListeningAcceptsAndStoppingKeepsTheTakenConnection) {
    ASSERT_EQ(StartListening(DefaultPort), 0);
    Peer peer = RawConnect(port_);
    ASSERT_GE(peer.fd, 0);
    int handle = -1;
    ASSERT_TRUE(Eventually([&] { return (handle = TakeNewIncomingConnection()) != -1; }));
    EXPECT_GE(handle, 1);
    EXPECT_EQ(TakeNewIncomingConnection(), -1);
    EXPECT_EQ(StopListening(), 0);
    EXPECT_LT(RawConnect(port_).fd, 0);  // no longer listening

    Bytes id = Pattern(4, 20), record = Pattern(24, 21);
    peer.Send(id);
    EXPECT_EQ(RecvEventually(handle, 4), id);
    ASSERT_EQ(NetWorkSend(handle, record.data(), 24), 0);
    EXPECT_EQ(peer.Read(24), record);
    EXPECT_EQ(TakeDroppedConnection(), -1);
}

// Connections accepted but never taken end silently with StopListening.
TEST_F(Net, StopListeningClosesUntakenConnectionsSilently) {
    ASSERT_EQ(StartListening(DefaultPort), 0);
    Peer first = RawConnect(port_);
    ASSERT_GE(first.fd, 0);
    int handle = -1;
    ASSERT_TRUE(Eventually([&] { return (handle = TakeNewIncomingConnection()) != -1; }));
    Peer second = RawConnect(port_);
    ASSERT_GE(second.fd, 0);
    Pause(100);  // let the kit accept the second one
    EXPECT_EQ(StopListening(), 0);
    EXPECT_TRUE(second.SeesEnd());
    EXPECT_EQ(TakeNewIncomingConnection(), -1);
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(TakeDroppedConnection(), -1);
        Pause(1);
    }
    // The taken one is unaffected.
    Bytes record = Pattern(24, 30);
    first.Send(record);
    EXPECT_EQ(RecvEventually(handle, 24), record);
}

// Listening again right after a session on the same port works (address reuse).
TEST_F(Net, ListeningAgainOnTheSamePortWorks) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(StartListening(DefaultPort), 0);
        Peer peer = RawConnect(port_);
        ASSERT_GE(peer.fd, 0);
        int handle = -1;
        ASSERT_TRUE(Eventually([&] { return (handle = TakeNewIncomingConnection()) != -1; }));
        EXPECT_EQ(StopListening(), 0);
        EXPECT_EQ(CloseConnection(handle), 0);
    }
}

// A peer that floods a connection which is never read: once the receive bound is passed the
// connection counts as lost, and the bytes within the bound stay readable.
TEST_F(Net, FloodPastTheBoundCountsAsLost) {
    Link link = Connect();
    ASSERT_GE(link.handle, 1);
    const size_t bound = 4u << 20;
    Bytes flood = Pattern(bound + (1u << 20), 40);
    std::thread sender([&] {
        size_t done = 0;
        while (done < flood.size()) {
            ssize_t w = send(link.peer.fd, flood.data() + done, flood.size() - done, MSG_NOSIGNAL);
            if (w <= 0) return;  // the kit gave up on the connection
            done += static_cast<size_t>(w);
        }
    });
    int dropped = -1;
    bool lost = Eventually([&] { return (dropped = TakeDroppedConnection()) != -1; }, 20000);
    shutdown(link.peer.fd, SHUT_RDWR);  // ends the sender if it still writes
    sender.join();
    ASSERT_TRUE(lost);
    EXPECT_EQ(dropped, link.handle);
    Bytes kept(bound, 0);
    ASSERT_EQ(NetWorkRecv(link.handle, kept.data(), static_cast<int>(bound)), 0);
    EXPECT_TRUE(kept == Slice(flood, 0, bound));
    unsigned char extra = 0;
    EXPECT_EQ(NetWorkRecv(link.handle, &extra, 1), -1);
    EXPECT_EQ(TakeDroppedConnection(), -1);
}

// Queued bytes keep going out while the game makes no kit call at all (as in a long wait): the
// peer's small window lets only a little through at a time, so the kit must keep writing on its
// own.
TEST_F(Net, QueuedBytesFlowWithoutKitCalls) {
    RawListener listener(port_);
    ASSERT_GE(listener.fd, 0);
    int small = 4096;
    setsockopt(listener.fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    int handle = ConnectToHost(kLoopback, DefaultPort);
    ASSERT_GE(handle, 1);
    Peer peer = listener.Accept();
    ASSERT_GE(peer.fd, 0);
    Bytes bulk = Pattern(4u << 20, 60);  // as much as one connection may queue
    ASSERT_EQ(NetWorkSend(handle, bulk.data(), static_cast<int>(bulk.size())), 0);
    EXPECT_TRUE(peer.Read(bulk.size()) == bulk);
}

// ShutdownLibrary ends every connection; the peers see the end of their streams.
TEST_F(Net, ShutdownEndsEveryConnection) {
    Link a = Connect();
    Link b = Connect();
    ASSERT_GE(a.handle, 1);
    ASSERT_GE(b.handle, 1);
    Bytes record = Pattern(24, 50);
    ASSERT_EQ(NetWorkSend(a.handle, record.data(), 24), 0);
    EXPECT_EQ(ShutdownLibrary(), 0);
    EXPECT_EQ(a.peer.Read(24), record);
    EXPECT_TRUE(a.peer.SeesEnd());
    EXPECT_TRUE(b.peer.SeesEnd());
}

// Every network call is traced with its arguments; sends carry their bytes in hex.
TEST_F(Net, CallsAreTraced) {
    Link link = Connect();
    ASSERT_GE(link.handle, 1);
    kittest::ClearTrace();
    const unsigned char id[4] = {0x0d, 0, 0, 0};
    NetWorkSend(link.handle, id, 4);
    CloseConnection(0);
    const auto& trace = kittest::Trace();
    ASSERT_EQ(trace.size(), 2u);
    EXPECT_EQ(trace[0].op, "NetWorkSend");
    EXPECT_EQ(trace[0].args,
              (std::vector<std::string>{std::to_string(link.handle), "0d000000", "4"}));
    EXPECT_EQ(trace[1].op, "CloseConnection");
    EXPECT_EQ(trace[1].args, (std::vector<std::string>{"0"}));
}

}  // namespace
