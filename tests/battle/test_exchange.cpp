// The damage exchange (take or reflect, the passives), the versus record and the CPU opponent.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/battle_test.h"

namespace {

// The player starts well below the maximum HP and the opponent has plenty, so in most cases a hit
// or a reflection shows as a plain difference. Character 4 has no passive that could change the
// result of a hit.
class Exchange : public battletest::BattleTest {
  protected:
    void SetUp() override {
        battletest::BattleTest::SetUp();
        PlayerCharacter = 4;
        OpponentCharacter = 2;
        PlayerMaxHp = 5000;
        PlayerHp = 1000;
        PlayerGaugeMax = 300;
        PlayerGauge = 100;
        OpponentMaxHp = 100000;
        OpponentHp = 100000;
    }
};

TEST_F(Exchange, TakeOrReflectByLevel) {
    struct Case {
        int32_t chain, level, pending;
        bool taken, reflected;
    };
    // The rows fit one rule: the player reflects when the chain count is greater than the level,
    // or is 5 or more. A count of 4 against level 4 takes the hit, while 5 against level 9
    // reflects it. Negative counts from failed chains lose even to level 0.
    const std::vector<Case> cases = {
        {2, 1, 100, false, true},  // one clearing pass beats a level-1 attack
        {1, 1, 100, true, false},  // a landing that clears nothing takes it
        {4, 4, 100, true, false},  // three passes do not beat level 4
        {5, 4, 100, false, true},  //
        {5, 9, 100, false, true},  // four passes reflect any level
        {6, 20, 100, false, true},  {-97, 0, 100, true, false},  // a failed chain always takes
        {-90, 3, 100, true, false}, {3, 1, 0, false, false},     // nothing to reflect: no banner
        {0, 0, 100, true, false},                                // an exchange outside a resolution
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.chain) + " vs " + std::to_string(c.level));
        kittest::ClearTrace();
        IsStoryMode = 1;
        PlayerHp = 1000;
        OpponentHp = 100000;
        // The exchange reads the chain count, the level and the pending damage as they stand, so
        // each case sets all three again.
        ChainCount = c.chain;
        OpponentChainLevel = c.level;
        PendingDamage = c.pending;
        // With no attack of the player's own, any loss of the opponent's HP comes from the
        // reflection alone.
        AttackTotal = 0;
        ExchangeDamage();
        EXPECT_EQ(PlayerHp, c.taken ? 1000 - c.pending : 1000);
        EXPECT_EQ(OpponentHp, c.reflected ? 100000 - c.pending : 100000);
        const size_t banners = support::CountEvents("BlitGraph", {"150", "220", "9102"});
        EXPECT_EQ(banners, c.reflected ? 1u : 0u);
        // The 1000 ms wait belongs to the reflection banner, so the two have to occur equally
        // often.
        EXPECT_EQ(support::CountEvents("WaitMilliseconds", {"1000"}), banners);
        // The exchange uses up its inputs whether the hit was taken or reflected. Damage left here
        // would strike a second time at the next exchange.
        EXPECT_EQ(PendingDamage, 0);
        EXPECT_EQ(AttackTotal, 0);
        EXPECT_EQ(OpponentChainLevel, 0);
    }
}

TEST_F(Exchange, AHitStopsAtZeroAndTheCpuHpToo) {
    IsStoryMode = 1;
    PlayerHp = 100;
    PendingDamage = 250;
    OpponentChainLevel = 1;
    // A count of 1 against level 1 takes the hit, so both clamps act in one exchange: 100 - 250
    // and 50 - 80 each end at 0.
    ChainCount = 1;
    AttackTotal = 80;
    OpponentHp = 50;
    ExchangeDamage();
    EXPECT_EQ(PlayerHp, 0);
    EXPECT_EQ(OpponentHp, 0);
}

TEST_F(Exchange, PassivesActOnAHit) {
    struct Case {
        const char* name;
        int32_t character, special, level, hp, gauge, pending;
        int32_t hpAfter, gaugeAfter, specialAfter;
    };
    // Levels 4 and 5 are tested in pairs because the passives of 1 and 12 start above level 4.
    // Untransformed, character 1 falls from 1000 HP to 0 through a hit of just 1 at level 5.
    // Character 12 keeps 1 HP where 40 - 100 would be fatal. The gauge passives are clamped: 280 +
    // 50 stops at 300, and 30 - 50 stops at 0.
    const std::vector<Case> cases = {
        {"2 gains 50 up to the maximum", 2, SpecialNone, 1, 1000, 280, 10, 990, 300, SpecialNone},
        {"2 gains 50", 2, SpecialNone, 1, 1000, 100, 10, 990, 150, SpecialNone},
        {"9 loses 50 down to 0", 9, SpecialNone, 1, 1000, 30, 10, 990, 0, SpecialNone},
        {"9 loses 50", 9, SpecialNone, 1, 1000, 80, 10, 990, 30, SpecialNone},
        {"1 untransformed dies above level 4", 1, SpecialNone, 5, 1000, 100, 1, 0, 100,
         SpecialNone},
        {"1 untransformed at level 4", 1, SpecialNone, 4, 1000, 100, 1, 999, 100, SpecialNone},
        {"1 transformed takes the hit", 1, SpecialTransformed, 5, 1000, 100, 1, 999, 100,
         SpecialTransformed},
        {"12 survives a level-5 hit", 12, SpecialNone, 5, 40, 100, 100, 1, 100, SpecialSurvived},
        {"12 at level 4 does not", 12, SpecialNone, 4, 40, 100, 100, 0, 100, SpecialNone},
        {"4 has no passive", 4, SpecialNone, 1, 1000, 100, 10, 990, 100, SpecialNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kittest::ClearTrace();
        IsStoryMode = 1;
        PlayerCharacter = c.character;
        SpecialState = c.special;
        OpponentChainLevel = c.level;
        // No level in the table is below 1, so a count of 1 does not reflect and every case really
        // takes its hit.
        ChainCount = 1;
        PlayerHp = c.hp;
        PlayerGauge = c.gauge;
        PendingDamage = c.pending;
        ExchangeDamage();
        EXPECT_EQ(PlayerHp, c.hpAfter);
        EXPECT_EQ(PlayerGauge, c.gaugeAfter);
        EXPECT_EQ(SpecialState, c.specialAfter);
        // The three pictures belong to the survival alone, so the other cases must show none of
        // them.
        const bool survived = c.specialAfter == SpecialSurvived;
        EXPECT_EQ(support::CountEvents("LoadImageToGraph", {"pkfile\\rumokime.jpg"}),
                  survived ? 1u : 0u);
        EXPECT_EQ(support::CountEvents("DrawImageFile", {"50", "300", "pkfile\\rumokime2.jpg"}),
                  survived ? 1u : 0u);
        EXPECT_EQ(support::CountEvents("DrawImageFile", {"50", "300", "pkfile\\rumokime3.jpg"}),
                  survived ? 1u : 0u);
    }
}

TEST_F(Exchange, Character12SurvivesEveryTime) {
    IsStoryMode = 1;
    PlayerCharacter = 12;
    PlayerHp = 40;
    for (int i = 0; i < 2; ++i) {
        // Level and pending damage are set in each round because the exchange before has cleared
        // them. The second round starts with 1 HP and the survived state already set, and neither
        // may stop the passive from acting again.
        OpponentChainLevel = 5;
        PendingDamage = 100;
        ExchangeDamage();
        EXPECT_EQ(PlayerHp, 1);
        EXPECT_EQ(SpecialState, SpecialSurvived);
    }
    EXPECT_EQ(support::CountEvents("LoadImageToGraph", {"pkfile\\rumokime.jpg"}), 2u);
}

TEST_F(Exchange, VersusSendsTheRecordAfterTheHitAndTheReflection) {
    IsStoryMode = 0;
    NetHandle = 5;
    PlayerHp = 700;
    PlayerGauge = 123;
    // 3 beats level 1, so the 40 are reflected: HP stays at 700 and the record's attack is 60 + 40
    // = 100.
    ChainCount = 3;
    OpponentChainLevel = 1;
    PendingDamage = 40;
    AttackTotal = 60;
    GaugeDrainOut = 999;
    SpecialState = SpecialGaugeDrain;
    ExchangeDamage();
    const auto records = battletest::SentRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Hp, 700);
    EXPECT_EQ(records[0].Gauge, 123);
    EXPECT_EQ(records[0].Attack, 100);
    EXPECT_EQ(records[0].GaugeDrain, 999);
    EXPECT_EQ(records[0].Special, SpecialGaugeDrain);
    EXPECT_EQ(records[0].Chain, 3);
    // The first argument of the send is the connection handle, which has to be NetHandle.
    EXPECT_EQ(support::EventsOf("NetWorkSend")[0].args[0], "5");
    // The drain has gone out with the record; the peer's HP is not touched in versus mode.
    EXPECT_EQ(SpecialState, SpecialNone);
    EXPECT_EQ(GaugeDrainOut, 0);
    EXPECT_EQ(OpponentHp, 100000);
}

TEST_F(Exchange, TheRecordIsSixLittleEndianInt32) {
    // The values are chosen for their byte patterns: 0x01020304 shows the byte order, INT32_MIN
    // puts its 0x80 last, and -97 is 0xffffff9f, so 0x9f comes first.
    const VersusRecord record{1, -1, 0x01020304, INT32_MIN, 12, -97};
    uint8_t bytes[VersusRecordBytes];
    EncodeVersusRecord(record, bytes);
    const uint8_t expected[VersusRecordBytes] = {1,  0, 0, 0, 0xff, 0xff, 0xff, 0xff,
                                                 4,  3, 2, 1, 0,    0,    0,    0x80,
                                                 12, 0, 0, 0, 0x9f, 0xff, 0xff, 0xff};
    for (int i = 0; i < VersusRecordBytes; ++i) EXPECT_EQ(bytes[i], expected[i]) << i;
    // Decoding starts from the literal bytes, not from the encoder's output, so an error made
    // alike in both directions cannot cancel itself out.
    const VersusRecord back = DecodeVersusRecord(expected);
    EXPECT_EQ(back.Hp, 1);
    EXPECT_EQ(back.Gauge, -1);
    EXPECT_EQ(back.Attack, 0x01020304);
    EXPECT_EQ(back.GaugeDrain, INT32_MIN);
    EXPECT_EQ(back.Special, 12);
    EXPECT_EQ(back.Chain, -97);
}

TEST_F(Exchange, ARecordAppliesSafelyWhateverItHolds) {
    struct Case {
        const char* name;
        VersusRecord record;
        int32_t pendingBefore, gaugeBefore, levelBefore;
        int32_t pending, gauge, level;
    };
    // In the plain case 10 + 120 gives 130 pending, and a chain of 3 gives level 2, because the
    // last pass clears nothing and is not counted. A chain of 1 or less leaves the old level in
    // place. The gauge loses the drain but stops at 0. A negative attack or drain counts as 0, so
    // a record cannot lower the pending damage or refill the player's gauge.
    const std::vector<Case> cases = {
        {"plain", {800, 50, 120, 0, 3, 3}, 10, 100, 0, 130, 100, 2},
        {"drain 999 against 120", {1, 2, 0, 999, 0, 0}, 0, 120, 4, 0, 0, 4},
        {"a negative gauge becomes 0", {1, 2, 0, 0, 0, 1}, 0, -30, 4, 0, 0, 4},
        {"a negative attack counts as 0", {1, 2, -500, 0, 0, 2}, 300, 100, 0, 300, 100, 1},
        {"a negative drain counts as 0", {1, 2, 0, INT32_MIN, 0, 0}, 0, 100, 0, 0, 100, 0},
        {"a huge attack saturates",
         {1, 2, INT32_MAX, 0, 0, INT32_MAX},
         5,
         100,
         0,
         INT32_MAX,
         100,
         INT32_MAX - 1},
        {"chain 1 leaves the level", {1, 2, 0, 0, 0, 1}, 0, 100, 7, 0, 100, 7},
        {"a negative chain leaves the level", {1, 2, 0, 0, 0, INT32_MIN}, 0, 100, 7, 0, 100, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PendingDamage = c.pendingBefore;
        PlayerGauge = c.gaugeBefore;
        OpponentChainLevel = c.levelBefore;
        ApplyVersusRecord(c.record);
        // The peer's own HP, gauge and state are taken over as sent. The limits apply to what the
        // record does to this player.
        EXPECT_EQ(OpponentHp, c.record.Hp);
        EXPECT_EQ(OpponentGauge, c.record.Gauge);
        EXPECT_EQ(OpponentSpecialState, c.record.Special);
        EXPECT_EQ(PendingDamage, c.pending);
        EXPECT_EQ(PlayerGauge, c.gauge);
        EXPECT_EQ(OpponentChainLevel, c.level);
    }
}

// A reflection of a saturated pending damage does not wrap the attack either.
TEST_F(Exchange, AReflectionSaturates) {
    IsStoryMode = 0;
    NetHandle = 5;
    PendingDamage = INT32_MAX;
    AttackTotal = 999999;
    // A count of 5 reflects at any level, so INT32_MAX is added to 999999 and the sum has to stop
    // at INT32_MAX.
    ChainCount = 5;
    ExchangeDamage();
    ASSERT_EQ(battletest::SentRecords().size(), 1u);
    EXPECT_EQ(battletest::SentRecords()[0].Attack, INT32_MAX);
}

TEST_F(Exchange, TheCpuAttacksWhenItsClockPassesTheThreshold) {
    struct Case {
        int32_t timer;
        std::vector<int> randoms;
        int32_t level, pending, timerAfter;
    };
    // Power 7: the random numbers are drawn as level (0..4), damage (0..25), then the clock.
    const std::vector<Case> cases = {
        {1001, {3, 10, 500}, 3, 10 * 7 * 3, 500},
        {1001, {0, 25, 0}, 1, 25 * 7, 0},
        {1001, {4, 0, 999}, 4, 0, 999},
        {1000, {600}, 0, 0, 1600},  // not above the threshold: only the clock moves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        kittest::ClearTrace();
        IsStoryMode = 1;
        CpuAttackThreshold = 1000;
        CpuAttackPower = 7;
        CpuAttackTimer = c.timer;
        PendingDamage = 0;
        OpponentChainLevel = 0;
        kittest::QueueRandomResults(c.randoms);
        UpdateOpponent();
        EXPECT_EQ(OpponentChainLevel, c.level);
        EXPECT_EQ(PendingDamage, c.pending);
        EXPECT_EQ(CpuAttackTimer, c.timerAfter);
        // The order of the draws matters because the queued results are handed out in sequence:
        // with another order the same numbers would mean another level and damage.
        std::vector<std::string> draws;
        for (const auto& e : support::EventsOf("PickRandomNumber")) draws.push_back(e.args[0]);
        const std::vector<std::string> expected = c.randoms.size() == 3
                                                      ? std::vector<std::string>{"4", "25", "1000"}
                                                      : std::vector<std::string>{"1000"};
        EXPECT_EQ(draws, expected);
    }
}

// Two records sent together over a real loopback connection are applied one per frame.
int FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the system to pick a free one.
    // getsockname then reads back which port it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    // Closed before returning, so that the listener can bind the same port.
    close(fd);
    return ntohs(address.sin_port);
}

template <typename F>
bool Eventually(F condition) {
    // At most 500 tries with 10 ms between them, about five seconds. The condition runs again on
    // each try and may have side effects, and it is not called again once it has returned true.
    for (int i = 0; i < 500; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(Exchange, TwoWaitingRecordsApplyOnePerFrame) {
    kittest::SetNetworkPort(FreePort());
    ASSERT_EQ(StartListening(DefaultPort), 0);
    const int sender = ConnectToHost(IPv4{127, 0, 0, 1}, DefaultPort);
    ASSERT_NE(sender, -1);
    int receiver = -1;
    // The poll stops at the first handle that is not -1, so receiver keeps the accepted
    // connection.
    ASSERT_TRUE(Eventually([&] { return (receiver = TakeNewIncomingConnection()) != -1; }));

    uint8_t both[2 * VersusRecordBytes];
    EncodeVersusRecord(VersusRecord{700, 10, 30, 0, 0, 2}, both);
    EncodeVersusRecord(VersusRecord{650, 20, 40, 0, 0, 4}, both + VersusRecordBytes);
    // Both records go out in one send of 48 bytes, so the receiver has to split the stream itself
    // at the record size.
    ASSERT_EQ(NetWorkSend(sender, both, sizeof both), 0);

    IsStoryMode = 0;
    NetHandle = receiver;
    PendingDamage = 0;
    OpponentHp = 100000;
    // Each try is one frame. 100000 is the HP of neither record, so the first change shows that a
    // record was applied, and the loop stops before another frame can take the second.
    ASSERT_TRUE(Eventually([&] {
        UpdateOpponent();
        return OpponentHp != 100000;
    }));
    EXPECT_EQ(OpponentHp, 700);
    EXPECT_EQ(PendingDamage, 30);
    EXPECT_EQ(OpponentChainLevel, 1);
    ASSERT_TRUE(Eventually([&] {
        UpdateOpponent();
        return OpponentHp != 700;
    }));
    EXPECT_EQ(OpponentHp, 650);
    // 30 + 40 = 70: the second attack is added to the first, while the level is replaced, 4 - 1 =
    // 3.
    EXPECT_EQ(PendingDamage, 70);
    EXPECT_EQ(OpponentChainLevel, 3);
    // With both records used up, a further frame must not apply the last one again.
    UpdateOpponent();
    EXPECT_EQ(PendingDamage, 70);
}

}  // namespace
