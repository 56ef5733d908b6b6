// The damage exchange after every chain, the versus record, and the CPU opponent's attacks.
#include "battle/battle.h"
#include "game/game_state.h"
#include "kit/kit.h"

// UpdateOpponent brings in the other side's attack, from a network record in versus mode or from a
// random clock in story mode, and adds it to PendingDamage. ExchangeDamage then weighs ChainCount
// against OpponentChainLevel, takes the damage or turns it into AttackTotal, and sends a record or
// lowers OpponentHp. It ends by clearing these shared totals, so whatever an exchange should carry
// must be written before the call.
int32_t OpponentChainLevel = 0;
int32_t GaugeDrainOut = 0;
int32_t OpponentSpecialState = 0;
int32_t OpponentSpecialSeen = 0;

namespace {

// Kept on purpose: docs/quirks.md#character-1-big-hit
void TakeHit() {
    // A base of 0 brings HP to 0 whatever the amount of damage. Otherwise the smaller of damage
    // and HP is taken: HP 840 becomes 540 after 300, and 0 after 1000.
    const int32_t base =
        (PlayerCharacter == 1 && OpponentChainLevel > 4 && SpecialState == SpecialNone) ? 0
                                                                                        : PlayerHp;
    PlayerHp = base - (PendingDamage < base ? PendingDamage : base);
    if (PlayerCharacter == 2) {
        PlayerGauge = SaturatingAdd(PlayerGauge, 50);
        if (PlayerGauge > PlayerGaugeMax) PlayerGauge = PlayerGaugeMax;
    }
    // The floor also lifts a gauge that the row curse has pushed below 0: -8 becomes -58, then 0.
    if (PlayerCharacter == 9) {
        PlayerGauge = SaturatingAdd(PlayerGauge, -50);
        if (PlayerGauge < 0) PlayerGauge = 0;
    }
    PlaySoundHandle(DamageSound, PlayBackground, 1);
}

void Survive() {
    PlayerHp = 1;
    SpecialState = SpecialSurvived;
    ShowSurvivalCutIn();
}

void SendRecord() {
    const VersusRecord record{PlayerHp,      PlayerGauge,  AttackTotal,
                              GaugeDrainOut, SpecialState, ChainCount};
    uint8_t bytes[VersusRecordBytes];
    EncodeVersusRecord(record, bytes);
    NetWorkSend(NetHandle, bytes, VersusRecordBytes);
}

// Kept on purpose: docs/quirks.md#cpu-frame-rate
void RunCpuClock() {
    // The test comes before the step, so an attack starts on the call after the one that passed
    // the threshold.
    if (CpuAttackTimer > CpuAttackThreshold) {
        CpuAttackTimer = 0;
        OpponentChainLevel = PickRandomNumber(4);
        if (OpponentChainLevel == 0) OpponentChainLevel = 1;
        // The cast widens the whole product to 64 bits before SaturatingAdd limits the sum. A pick
        // of 10 with power 3 and level 2 adds 60.
        const int64_t damage =
            static_cast<int64_t>(PickRandomNumber(25)) * CpuAttackPower * OpponentChainLevel;
        PendingDamage = SaturatingAdd(PendingDamage, damage);
    }
    CpuAttackTimer = SaturatingAdd(CpuAttackTimer, PickRandomNumber(1000));
}

}  // namespace

void EncodeVersusRecord(const VersusRecord& record, uint8_t bytes[VersusRecordBytes]) {
    // Field order and low byte first must match DecodeVersusRecord. HP 840 becomes the bytes 72,
    // 3, 0, 0.
    const int32_t fields[6] = {record.Hp,         record.Gauge,   record.Attack,
                               record.GaugeDrain, record.Special, record.Chain};
    for (int i = 0; i < 6; ++i) {
        const uint32_t v = static_cast<uint32_t>(fields[i]);
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<uint8_t>(v >> (8 * b));
    }
}

VersusRecord DecodeVersusRecord(const uint8_t bytes[VersusRecordBytes]) {
    int32_t fields[6];
    for (int i = 0; i < 6; ++i) {
        uint32_t v = 0;
        // Widened before the shift, because a byte of 128 or more shifted by 24 does not fit a
        // signed int.
        for (int b = 0; b < 4; ++b) v |= static_cast<uint32_t>(bytes[i * 4 + b]) << (8 * b);
        fields[i] = static_cast<int32_t>(v);
    }
    return VersusRecord{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
}

// A peer's negative attack or drain counts as nothing: neither may cancel damage or raise the
// gauge.
void ApplyVersusRecord(const VersusRecord& record) {
    OpponentHp = record.Hp;
    OpponentGauge = record.Gauge;
    PendingDamage = SaturatingAdd(PendingDamage, record.Attack > 0 ? record.Attack : 0);
    const int32_t drain = record.GaugeDrain > 0 ? record.GaugeDrain : 0;
    // Kept on purpose: docs/quirks.md#character-9-negative-gauge
    PlayerGauge = static_cast<int32_t>(static_cast<int64_t>(PlayerGauge) -
                                       (PlayerGauge < drain ? PlayerGauge : drain));
    OpponentSpecialState = record.Special;
    // A chain of 6 gives level 5; a chain of 1 or less keeps the level already stored.
    if (record.Chain > 1) OpponentChainLevel = record.Chain - 1;
}

void ExchangeDamage() {
    // The two tests exclude each other. Against level 3, a chain of 3 takes the damage and a chain
    // of 4 returns it; a chain of 5 or more returns it at any level.
    if (ChainCount <= OpponentChainLevel && ChainCount < 5 && PendingDamage > 0) TakeHit();
    if (ChainCount > OpponentChainLevel || ChainCount > 4) {
        AttackTotal = SaturatingAdd(AttackTotal, PendingDamage);
        if (PendingDamage > 0) ShowCounterBanner();
    }
    // Placed after the hit and before the record, so that the peer receives HP 1 and the survived
    // state together.
    if (PlayerHp < 1 && PlayerCharacter == HiddenBoss && OpponentChainLevel > 4) Survive();
    // Kept on purpose: docs/quirks.md#peer-specials-in-story
    if (IsStoryMode == 0) {
        SendRecord();
    } else {
        OpponentHp -= AttackTotal < OpponentHp ? AttackTotal : OpponentHp;
    }
    PendingDamage = 0;
    AttackTotal = 0;
    GaugeDrainOut = 0;
    OpponentChainLevel = 0;
    // The drain state goes out with one exchange only, since the peer counts every record that
    // carries it.
    if (SpecialState == SpecialGaugeDrain) SpecialState = SpecialNone;
}

void UpdateOpponent() {
    if (IsStoryMode == 0) {
        uint8_t bytes[VersusRecordBytes] = {};
        // Only a result of 0 means a full record; otherwise the zeroed buffer is dropped and
        // nothing changes.
        if (NetWorkRecv(NetHandle, bytes, VersusRecordBytes) == 0) {
            ApplyVersusRecord(DecodeVersusRecord(bytes));
        }
        return;
    }
    RunCpuClock();
}

// Kept on purpose: docs/quirks.md#counter-banner-piece
void ShowCounterBanner() {
    HidePiece = 1;
    DrawBattleScreen();
    HidePiece = 0;
    BlitGraph(150, 220, CounterPicture, 0);
    ShowBackScreen();
    PlaySoundHandle(CounterSound, PlayBackground, 1);
    WipeDrawTarget();
    WaitMilliseconds(1000);
}

void ResetExchangeGlobals() {
    PlayerHp = 0;
    PlayerGauge = 0;
    OpponentHp = 0;
    OpponentGauge = 0;
    OpponentChainLevel = 0;
    GaugeDrainOut = 0;
    OpponentSpecialState = 0;
    OpponentSpecialSeen = 0;
    CpuAttackThreshold = 50000;
    CpuAttackPower = 0;
}
