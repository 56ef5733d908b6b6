// The versus connect screen and the character handshake, against a raw socket peer on loopback.
#include <memory>

#include "support/versus_test.h"

namespace {

using versustest::RawPeer;

// Key waits are answered with a press; otherwise `held` is held.
void ScriptKeys(int held) {
    // In a key wait the answer flips with the clock between pressed and released, so a wait that
    // needs either one gets it. The mask is captured by value because the script outlives this
    // call.
    kittest::SetInputScript([held](const kittest::InputQuery& q) {
        if (q.inKeyWait) return (q.now % 2) ? InputSpace : 0;
        return held;
    });
}

// Four bytes, lowest first: 7 becomes 07 00 00 00.
std::string IdBytes(int64_t id) {
    return versustest::LittleEndian({id});
}

// Six values of four bytes each, 24 in all. The order is part of the wire format: the tests expect
// the first value to arrive as OpponentHp and the second as OpponentGauge.
std::string RecordBytes(const VersusRecord& r) {
    return versustest::LittleEndian({r.Hp, r.Gauge, r.Attack, r.GaugeDrain, r.Special, r.Chain});
}

// Applies records until one has come in (bounded by real time; only the outcome is checked).
bool ReceiveOneRecord() {
    // Arrival is noticed only by a change of OpponentHp, so a record that carries the value
    // already held would go unseen. Callers keep the two different, as with 12345 and 4321.
    const int32_t before = OpponentHp;
    for (int i = 0; i < 2000; ++i) {
        UpdateOpponent();
        if (OpponentHp != before) return true;
        // The peer is a real socket, so this must be a real sleep; 2000 rounds give the bytes at
        // least two seconds to arrive.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

class Handshake : public versustest::KitTest {
  protected:
    void SetUp() override {
        versustest::KitTest::SetUp();
        IsStoryMode = 0;
        PlayerCharacter = 7;
        // A marker that no record in these tests carries, so ReceiveOneRecord can see the first
        // one land.
        OpponentHp = 12345;
        // The peer has to listen before the game side connects; the port it returns is the one to
        // connect to.
        const int port = peer.Listen();
        NetHandle = ConnectToHost(IPv4{127, 0, 0, 1}, port);
        ASSERT_NE(NetHandle, -1);
        ASSERT_TRUE(peer.Accept());
        ScriptKeys(0);
        // A broken handshake must not hang the test: the window closes after ten virtual
        // minutes of waiting.
        kittest::LimitRun(10 * 60 * 1000, 50'000'000);
        kittest::ClearTrace();
    }
    // NetHandle still has to hold its old number after the failure, since the expected close is
    // built from it. Exactly one close is wanted, so a second close of the same handle fails as
    // well.
    void ExpectFailurePath() {
        EXPECT_EQ(FlowState, FlowNetworkFailed);
        EXPECT_EQ(support::CountEvents("DrawImageFile", {"0", "0", "pkfile\\nigeta.jpg", "0"}), 1u);
        EXPECT_EQ(support::CountEvents("WaitAnyInput"), 1u);
        EXPECT_EQ(support::CountEvents("CloseConnection", {std::to_string(NetHandle)}), 1u);
    }
    RawPeer peer;
};

TEST_F(Handshake, IdsLineUpWhoeverFinishesFirst) {
    struct Case {
        const char* what;
        bool peerFirst;
        int32_t peerId;
    };
    const std::vector<Case> cases = {
        {"the peer finished first", true, 5},
        {"this side finished first", false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const VersusRecord first{4321, 77, 0, 0, 0, 0};
        std::string ownId;
        std::thread far;
        if (c.peerFirst) {
            // Id and record go out in one send, so both can be waiting when the handshake reads.
            // Taking more than four bytes for the id would eat into the record.
            ASSERT_TRUE(peer.Send(IdBytes(c.peerId) + RecordBytes(first)));
        } else {
            // This peer answers only after it has received our id, so a handshake that held back
            // its own id until the other one came would not get past this point.
            far = std::thread([&] {
                ownId = peer.Receive(4);
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                peer.Send(IdBytes(c.peerId) + RecordBytes(first));
            });
        }
        RunVersusHandshake();
        // The join comes before ownId is read, since the other thread writes it. A std::thread
        // that is still joinable when destroyed would also end the program.
        if (far.joinable()) far.join();
        // In the peer-first case nobody has read our id yet, so it is still waiting on the socket.
        if (c.peerFirst) ownId = peer.Receive(4);
        EXPECT_EQ(ownId, IdBytes(7));
        EXPECT_EQ(OpponentCharacter, c.peerId);
        EXPECT_EQ(FlowState, FlowNextBattle);
        // The stream stays aligned: the next read is the peer's first whole record.
        ASSERT_TRUE(ReceiveOneRecord());
        EXPECT_EQ(OpponentHp, 4321);
        EXPECT_EQ(OpponentGauge, 77);
        // Puts the marker back. The next case sends 4321 again on the same connection, and
        // ReceiveOneRecord would not notice an unchanged value.
        OpponentHp = 12345;
    }
}

TEST_F(Handshake, AnIdAlreadyWaitingEndsAfterOnePass) {
    ASSERT_TRUE(peer.Send(IdBytes(3)));
    // Gives the id time to cross loopback, so that it is there on the first pass and a single
    // frame is enough.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    RunVersusHandshake();
    EXPECT_EQ(OpponentCharacter, 3);
    EXPECT_EQ(support::CountEvents("ShowBackScreen"), 1u);
    EXPECT_EQ(support::CountEvents("NetWorkSend", {std::to_string(NetHandle), "07000000", "4"}),
              1u);
}

TEST_F(Handshake, PeersThirteenIsFoughtAsFourteen) {
    ASSERT_TRUE(peer.Send(IdBytes(13)));
    RunVersusHandshake();
    EXPECT_EQ(OpponentCharacter, 13);
    // The handshake leaves FlowState at FlowNextBattle, so the state is set by hand before the
    // battle is prepared. The change from 13 to 14 belongs to PrepareNextBattle; the handshake
    // keeps the id as sent.
    FlowState = FlowInBattle;
    PrepareNextBattle();
    EXPECT_EQ(OpponentCharacter, 14);
    const auto loads = support::LoadedPictures();
    // Needed before end() - 3, which would point in front of a shorter list.
    ASSERT_GE(loads.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(loads.end() - 3, loads.end()),
              (std::vector<std::string>{"pkfile\\rumobekku30.bmp", "pkfile\\rumobekku31.bmp",
                                        "pkfile\\rumobekku32.bmp"}));
}

TEST_F(Handshake, RosterIdsAreTakenAndOthersRefused) {
    struct Case {
        int64_t id;
        bool taken;
    };
    // 0, 12, 13 and 100 are taken. 14 is refused as an id from the peer, although a 13 turns into
    // it later, and the neighbours 99 and 101 show that 100 stands alone.
    const std::vector<Case> cases = {
        {0, true},    {13, true},  {100, true}, {14, false},      {15, false},        {99, false},
        {101, false}, {-1, false}, {12, true},  {1000000, false}, {INT32_MIN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ResetGameGlobals();
        IsStoryMode = 0;
        PlayerCharacter = 7;
        // Each case gets a connection of its own, because a refused id closes it. The fixture's
        // peer takes no part here.
        RawPeer far;
        const int port = far.Listen();
        NetHandle = ConnectToHost(IPv4{127, 0, 0, 1}, port);
        ASSERT_NE(NetHandle, -1);
        ASSERT_TRUE(far.Accept());
        // The sentinel's value followed by a record: the wait still ends on the first four bytes.
        ASSERT_TRUE(far.Send(IdBytes(c.id) + RecordBytes({1, 2, 3, 4, 5, 6})));
        // ExpectFailurePath wants counts of exactly 1, so the events of the earlier cases have to
        // go.
        kittest::ClearTrace();
        RunVersusHandshake();
        if (c.taken) {
            EXPECT_EQ(OpponentCharacter, c.id);
            EXPECT_EQ(FlowState, FlowNextBattle);
            EXPECT_EQ(support::CountEvents("CloseConnection", {std::to_string(NetHandle)}), 0u);
        } else {
            ExpectFailurePath();
            EXPECT_EQ(OpponentCharacter, HandshakeSentinel);
            // Our own id goes out even when the peer's is refused; only then does the peer see the
            // connection end.
            EXPECT_EQ(far.Receive(4), IdBytes(7));
            EXPECT_TRUE(far.SeesEnd());
        }
    }
}

TEST_F(Handshake, ConnectionLostWhileWaiting) {
    struct Case {
        const char* what;
        std::string sentBeforeClosing;
    };
    // The explicit length 2 keeps the zero byte, which would otherwise end the string after one.
    // Two bytes are half of a four-byte id, so the wait must end in failure and not take 5 as the
    // id.
    for (const Case& c :
         std::vector<Case>{{"nothing sent", ""}, {"half an id", std::string("\x05\x00", 2)}}) {
        SCOPED_TRACE(c.what);
        ResetGameGlobals();
        IsStoryMode = 0;
        RawPeer far;
        const int port = far.Listen();
        NetHandle = ConnectToHost(IPv4{127, 0, 0, 1}, port);
        ASSERT_TRUE(far.Accept());
        if (!c.sentBeforeClosing.empty()) {
            ASSERT_TRUE(far.Send(c.sentBeforeClosing));
        }
        // Closed before the handshake starts, so the loss is already there to be found.
        far.Close();
        kittest::ClearTrace();
        RunVersusHandshake();
        ExpectFailurePath();
        EXPECT_EQ(OpponentCharacter, HandshakeSentinel);
    }
}

TEST_F(Handshake, AStrayLostConnectionIsClosedAndTheWaitGoesOn) {
    RawPeer stray;
    const int strayPort = stray.Listen();
    const int strayHandle = ConnectToHost(IPv4{127, 0, 0, 1}, strayPort);
    ASSERT_NE(strayHandle, -1);
    ASSERT_TRUE(stray.Accept());
    stray.Close();
    // The real id comes 300 ms late, so the handshake is still waiting when it meets the lost
    // stray connection. Only the stray handle may be closed then.
    std::thread far([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        peer.Send(IdBytes(9));
    });
    RunVersusHandshake();
    far.join();
    EXPECT_EQ(OpponentCharacter, 9);
    EXPECT_EQ(FlowState, FlowNextBattle);
    EXPECT_EQ(support::CountEvents("CloseConnection", {std::to_string(strayHandle)}), 1u);
    EXPECT_EQ(support::CountEvents("CloseConnection", {std::to_string(NetHandle)}), 0u);
}

TEST_F(Handshake, ALivePeerThatNeverSendsKeepsItWaitingUntilTheWindowCloses) {
    // Replaces the ten minutes set in SetUp, since this wait really does run until the limit.
    kittest::LimitRun(2000, 50'000'000);
    RunVersusHandshake();
    EXPECT_EQ(OpponentCharacter, HandshakeSentinel);
    // A closed window doesn't count as a network failure: the state moves on as after a good
    // handshake, the sentinel stays in place, and no failure picture is drawn.
    EXPECT_EQ(FlowState, FlowNextBattle);
    EXPECT_GE(support::CountEvents("ShowBackScreen"), 100u);
    EXPECT_EQ(support::CountEvents("DrawImageFile"), 0u);
}

// ---- The connect screen ----

class Connect : public versustest::KitTest {
  protected:
    void SetUp() override {
        versustest::KitTest::SetUp();
        IsStoryMode = 0;
        // A known start value: the tests on the waiting side expect it to be still 0 at the end,
        // while the connecting side overwrites it.
        ClientNetHandle = 0;
        kittest::LimitRun(10 * 60 * 1000, 50'000'000);
    }
};

// The role choice: Up on the first frame's read, then Z as well.
void ScriptConnectRole() {
    kittest::SetInputScript([](const kittest::InputQuery& q) {
        if (q.inKeyWait) return (q.now % 2) ? InputSpace : 0;
        // The choice screen presents a frame before it reads the keys, so presents is 1 at the
        // first read. Up moves the cursor to connect there, and Z confirms from the second read
        // on.
        return q.presents <= 1 ? InputUp : InputUp | InputZ;
    });
}

TEST_F(Connect, ZHeldFromTheMenuWaitsOncePollsOnceAndFails) {
    // Z is down at every read, so the first one confirms the cursor's starting place, which is
    // wait.
    ScriptKeys(InputZ);
    RunNetworkConnect();
    EXPECT_EQ(FlowState, FlowNetworkFailed);
    EXPECT_EQ(NetHandle, -1);
    EXPECT_EQ(ClientNetHandle, 0);
    EXPECT_EQ(support::LoadedPictures(),
              (std::vector<std::string>{"pkfile\\souju.jpg", "pkfile\\white.jpg",
                                        "pkfile\\nowloading.jpg"}));
    // Pictures by place: the choice with the cursor on wait, then the waiting picture.
    std::vector<std::string> places;
    for (const auto& e : support::EventsOf("BlitGraph")) {
        // The cursor is known by its handle. The other handles differ from run to run, so they are
        // reduced to "picture".
        const bool cursor = e.args[2] == std::to_string(versustest::kCursor);
        places.push_back(e.args[0] + "," + e.args[1] + (cursor ? " cursor" : " picture") + " " +
                         e.args[3]);
    }
    EXPECT_EQ(places,
              (std::vector<std::string>{"0,0 picture 0", "20,320 cursor 0", "0,0 picture 0"}));
    // The order matters: the incoming connection is polled once before the keys are read, so even
    // a held Z allows one look for a peer. Listening stops before the failure picture is shown.
    EXPECT_EQ(
        support::LinesOf({"PlayOneShotFile", "WaitMilliseconds", "ShowBackScreen", "StartListening",
                          "TakeNewIncomingConnection", "GetPadInputMask", "StopListening",
                          "DrawImageFile", "WaitAnyInput", "PlaySoundHandle", "ConnectToHost"}),
        (std::vector<std::string>{
            "PlayOneShotFile pkfile\\select.wav 1", "WaitMilliseconds 300", "ShowBackScreen",
            "GetPadInputMask 4097", "PlayOneShotFile pkfile\\select.wav 1", "ShowBackScreen",
            "WaitMilliseconds 300", "StartListening -1", "TakeNewIncomingConnection",
            "GetPadInputMask 4097", "StopListening", "DrawImageFile 0 0 pkfile\\nigeta.jpg 0",
            "ShowBackScreen", "WaitAnyInput",
            "PlaySoundHandle " + std::to_string(versustest::kJingle) + " 1 1"}));
}

TEST_F(Connect, UpAndDownTogetherChooseWait) {
    kittest::SetInputScript([](const kittest::InputQuery& q) {
        if (q.inKeyWait) return (q.now % 2) ? InputSpace : 0;
        // Both keys are held for two reads and Z joins at the third. That makes three frames, each
        // with the cursor on row 320: Down wins over Up.
        return q.presents <= 2 ? InputUp | InputDown : InputUp | InputDown | InputZ;
    });
    RunNetworkConnect();
    std::vector<std::string> cursorRows;
    for (const auto& e : support::EventsOf("BlitGraph")) {
        if (e.args[2] == std::to_string(versustest::kCursor)) cursorRows.push_back(e.args[1]);
    }
    EXPECT_EQ(cursorRows, (std::vector<std::string>{"320", "320", "320"}));
    EXPECT_EQ(support::CountEvents("StartListening"), 1u);
    EXPECT_EQ(support::CountEvents("ConnectToHost"), 0u);
}

TEST_F(Connect, TypedAddressConnects) {
    RawPeer far;
    // The game asks for port -1, as the trace below shows, and the kit is told here to use the
    // peer's port instead.
    kittest::SetNetworkPort(far.Listen());
    ScriptConnectRole();
    kittest::QueueTypedNumbers({127, 0, 0, 1});
    RunNetworkConnect();
    ASSERT_NE(NetHandle, -1);
    EXPECT_EQ(ClientNetHandle, NetHandle);
    EXPECT_EQ(FlowState, FlowNextBattle);
    // The accept can come after the screen has run: the system completes the connection on the
    // listening socket and keeps it queued until it is taken.
    EXPECT_TRUE(far.Accept());
    EXPECT_EQ(support::LinesOf({"PrintTextAt", "CopyBackScreenToWindow", "ReadTypedNumber",
                                "ConnectToHost", "PlayOneShotFile"}),
              (std::vector<std::string>{
                  "PlayOneShotFile pkfile\\select.wav 1", "PlayOneShotFile pkfile\\select.wav 1",
                  "PrintTextAt 50 50 0 ＩＰアドレスを入力してください", "CopyBackScreenToWindow",
                  "ReadTypedNumber 0 116 255 0 0", "ReadTypedNumber 50 116 255 0 0",
                  "ReadTypedNumber 100 116 255 0 0", "ReadTypedNumber 150 116 255 0 0",
                  "ConnectToHost 127.0.0.1 -1", "PlayOneShotFile pkfile\\select.wav 1"}));
    std::vector<std::string> cursorRows;
    for (const auto& e : support::EventsOf("BlitGraph")) {
        if (e.args[2] == std::to_string(versustest::kCursor)) cursorRows.push_back(e.args[1]);
    }
    EXPECT_EQ(cursorRows, (std::vector<std::string>{"320", "170"}));
}

TEST_F(Connect, NoOneListeningFails) {
    kittest::SetNetworkPort(versustest::FreePort());
    ScriptConnectRole();
    kittest::QueueTypedNumbers({127, 0, 0, 1});
    RunNetworkConnect();
    EXPECT_EQ(NetHandle, -1);
    // The failed connect overwrites the 0 from SetUp. When the waiting side fails, that 0 is left
    // alone.
    EXPECT_EQ(ClientNetHandle, -1);
    EXPECT_EQ(FlowState, FlowNetworkFailed);
    const auto tail =
        support::LinesOf({"ConnectToHost", "DrawImageFile", "WaitAnyInput", "PlayOneShotFile"});
    EXPECT_EQ(std::vector<std::string>(tail.end() - 4, tail.end()),
              (std::vector<std::string>{"ConnectToHost 127.0.0.1 -1",
                                        "DrawImageFile 0 0 pkfile\\nigeta.jpg 0", "WaitAnyInput",
                                        "PlayOneShotFile pkfile\\select.wav 1"}));
}

TEST_F(Connect, AnAddressTypedIntoAClosedWindowIsNotTried) {
    kittest::SetInputScript([](const kittest::InputQuery& q) {
        if (q.presents <= 1) return InputUp;
        // The window closes during the very read that confirms the connect role, so the address
        // step begins with the window already gone.
        kittest::CloseWindow();
        return InputUp | InputZ;
    });
    RunNetworkConnect();
    EXPECT_EQ(support::CountEvents("ConnectToHost"), 0u);
    EXPECT_EQ(NetHandle, -1);
    EXPECT_EQ(FlowState, FlowNetworkFailed);
}

TEST_F(Connect, WaitingTakesTheFirstPeerAndSendsTheOthersAway) {
    const int port = versustest::FreePort();
    kittest::SetNetworkPort(port);
    // Both peers are already there when the screen begins to poll.
    ASSERT_EQ(StartListening(DefaultPort), 0);
    RawPeer first, second;
    ASSERT_TRUE(first.Connect(port));
    ASSERT_TRUE(second.Connect(port));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Z only as a bound, should the peers never be taken.
    const auto start = std::chrono::steady_clock::now();
    kittest::SetInputScript([start](const kittest::InputQuery& q) {
        if (q.inKeyWait) return (q.now % 2) ? InputSpace : 0;
        if (q.presents == 0) return 0;
        const bool late = std::chrono::steady_clock::now() - start > std::chrono::seconds(5);
        // Z at the first frame's read confirms the wait role. It is then released, since a held Z
        // would end the wait after a single poll.
        return q.presents == 1 || late ? InputZ : 0;
    });
    RunNetworkConnect();
    ASSERT_NE(NetHandle, -1);
    EXPECT_EQ(FlowState, FlowNextBattle);
    EXPECT_EQ(ClientNetHandle, 0);
    EXPECT_EQ(
        support::CountEvents("PlaySoundHandle", {std::to_string(versustest::kJingle), "1", "1"}),
        1u);
    // Shows which peer NetHandle belongs to: the bytes reach the first one, while the second sees
    // its connection end.
    ASSERT_EQ(NetWorkSend(NetHandle, "ping", 4), 0);
    EXPECT_EQ(first.Receive(4), "ping");
    EXPECT_TRUE(second.SeesEnd());
}

}  // namespace
