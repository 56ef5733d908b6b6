// Random bytes from a hostile or broken peer during the character handshake, for a fixed number
// of rounds with a fixed seed. Run under the sanitizers, any out-of-range access or overflow
// fails the test.
#include <random>
#include <string>

#include "support/versus_test.h"

namespace {

TEST(FuzzHandshake, RandomBytesFromThePeer) {
    std::mt19937 rng(77);
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(support::StartGameOnTestBackend(true));
        kittest::SetInputScript([](const kittest::InputQuery& q) {
            return q.inKeyWait && (q.now % 2) ? InputSpace : 0;
        });
        // A peer that sends too little and stays keeps this side waiting: the window closes
        // after a short virtual time.
        kittest::LimitRun(3000, 10'000'000);
        IsStoryMode = 0;
        PlayerCharacter = static_cast<int32_t>(rng() % 14);
        versustest::RawPeer peer;
        const int port = peer.Listen();
        NetHandle = ConnectToHost(IPv4{127, 0, 0, 1}, port);
        ASSERT_NE(NetHandle, -1);
        ASSERT_TRUE(peer.Accept());
        std::string bytes(rng() % 40, '\0');
        for (char& b : bytes) b = static_cast<char>(rng());
        if (rng() % 3 == 0 && bytes.size() >= 4) {
            const int32_t id = rng() % 2 ? 100 : static_cast<int32_t>(rng() % 14);
            for (int b = 0; b < 4; ++b) bytes[b] = static_cast<char>(id >> (8 * b));
        }
        if (!bytes.empty()) {
            ASSERT_TRUE(peer.Send(bytes));
        }
        const bool closes = rng() % 2 == 0;
        if (closes) peer.Close();
        RunVersusHandshake();
        if (FlowState == FlowNetworkFailed) {
            EXPECT_EQ(OpponentCharacter, HandshakeSentinel);
        } else {
            ASSERT_EQ(FlowState, FlowNextBattle);
            if (ProcessMessage() == 0) {
                EXPECT_TRUE(IsPeerCharacterId(OpponentCharacter));
            } else {
                EXPECT_EQ(OpponentCharacter, HandshakeSentinel);
            }
        }
        // Whatever followed the id is read as records, one per frame.
        for (int frame = 0; frame < 3; ++frame) UpdateOpponent();
        kittest::Reset();
    }
}

}  // namespace
