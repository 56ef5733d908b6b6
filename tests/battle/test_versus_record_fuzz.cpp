// Random bytes from a hostile or broken peer, for a fixed number of rounds with a fixed seed: the
// record decoding with everything a record sets off. Run under the sanitizers, any out-of-range
// access or overflow fails the test.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <random>

#include "support/versus_test.h"

namespace {

class Fuzz : public versustest::KitTest {};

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

}  // namespace
