// Random bytes from a hostile or broken peer, for a fixed number of rounds with a fixed seed:
// the record decoding with everything a record sets off, and the handshake. Run under the
// sanitizers, any out-of-range access or overflow fails the test.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <random>

#include "test_g4_support.h"

namespace {

class Fuzz : public g4::KitTest {};

const int32_t kKnownStates[] = {0, 1, 3, 5, 6, 8, 9, 10, 11, 12, 13, 99, 100};
const int32_t kEdgeValues[] = {0, 1, -1, 999999, 1000000, INT32_MAX, INT32_MIN, INT32_MAX - 1};

int32_t Field(std::mt19937& rng) {
    switch (rng() % 4) {
        case 0:
            return kEdgeValues[rng() % std::size(kEdgeValues)];
        case 1:
            return static_cast<int32_t>(rng() % 2000) - 1000;
        default:
            return static_cast<int32_t>(rng());
    }
}

TEST_F(Fuzz, RecordsOfRandomBytes) {
    std::mt19937 rng(20240611);
    IsStoryMode = 0;
    NetHandle = 77;
    kittest::HoldKeys(0);
    for (int round = 0; round < 1500; ++round) {
        uint8_t bytes[VersusRecordBytes];
        for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
        // Now and then a known state, so that the reactions run with hostile values around them.
        if (rng() % 8 == 0) {
            const int32_t state = kKnownStates[rng() % std::size(kKnownStates)];
            for (int b = 0; b < 4; ++b) bytes[16 + b] = static_cast<uint8_t>(state >> (8 * b));
        }
        const VersusRecord record = DecodeVersusRecord(bytes);
        uint8_t again[VersusRecordBytes];
        EncodeVersusRecord(record, again);
        ASSERT_EQ(std::string(bytes, bytes + 24), std::string(again, again + 24));

        PlayerCharacter = static_cast<int32_t>(rng() % 15);
        OpponentCharacter = rng() % 3 == 0 ? Field(rng) : static_cast<int32_t>(rng() % 15);
        PlayerHp = Field(rng);
        PlayerGauge = Field(rng);
        PendingDamage = std::abs(Field(rng) % 1000000);
        OpponentMaxHp = Field(rng);
        OpponentSpecialSeen = static_cast<int32_t>(rng() % 4);
        const int32_t pendingBefore = PendingDamage;
        const int32_t gaugeBefore = PlayerGauge;
        ApplyVersusRecord(record);
        EXPECT_GE(PendingDamage, pendingBefore);
        // A drain never raises the gauge; a negative gauge becomes 0 with any record.
        EXPECT_GE(PlayerGauge, 0);
        EXPECT_LE(PlayerGauge, std::max<int32_t>(gaugeBefore, 0));
        EXPECT_EQ(OpponentHp, record.Hp);
        EXPECT_EQ(OpponentSpecialState, record.Special);
        kittest::ClearTrace();
        UpdateSpecialMoves();
        DrawBattleScreen();
        // The take or reflect of what the record brought, and the record sent in answer.
        ChainCount = static_cast<int32_t>(rng() % 12) - 2;
        ExchangeDamage();
        EXPECT_EQ(PendingDamage, 0);
    }
}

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
        g4::RawPeer peer;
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
