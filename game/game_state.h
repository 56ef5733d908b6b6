// The game's shared state: the value sets and globals that more than one part of the game (shell/,
// battle/, story/) reads or writes, the start-up asset handles and the two small helpers every
// part uses (SaturatingAdd, Present). A part's own working state
// stays in its own header; a part includes another part's header only to call its functions.
// Every value here lives for the whole run; each part's reset hook (ResetGameGlobals and the hooks
// it calls) puts back the values that part writes.
#pragma once

#include <cstdint>

// ---- Arithmetic that must not overflow ----
// a + b, held within the int32 range.
constexpr int32_t SaturatingAdd(int32_t a, int64_t b) {
    int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > INT32_MAX) return INT32_MAX;
    if (sum < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(sum);
}

// ---- Flow (GameMain's loops) and mode ----
constexpr int32_t FlowNextBattle = 1;
constexpr int32_t FlowInBattle = 0;
constexpr int32_t FlowContinue = 2;
constexpr int32_t FlowToTitle = -1;
constexpr int32_t FlowNetworkFailed = -2;
constexpr int32_t FlowQuit = -3;
extern int32_t FlowState;
extern int32_t IsStoryMode;    // 1: story mode against the CPU (also the challenge), 0: versus
extern int32_t ChallengeMode;  // 1 during the challenge against the hidden boss
extern int32_t NetHandle;      // the versus connection, -1 while there is none

// ---- Story progress and the save record ("save.bin") ----
// Story stages with a meaning of their own (0 to 10 and 100 to 113 are battles).
constexpr int32_t StageNormalFinale = 11;
constexpr int32_t StageHiddenBossBeaten = 12;
constexpr int32_t StageHiddenBossIntro = -1;
constexpr int32_t StageAfterTrueEnding = -2;
constexpr int32_t StageOtherWorldFinale = 114;
constexpr int32_t ClearNone = 0;
constexpr int32_t ClearNormalEnding = 1;
constexpr int32_t ClearTrueEnding = 2;
extern int32_t VersusWins;
extern int32_t StoryStage;
extern int32_t ClearLevel;
extern int32_t BestChain;
extern int32_t BestAttack;

// ---- Characters (CharacterId: 0 to 14 and 100) ----
constexpr int32_t HiddenBoss = 12;
constexpr int32_t HandshakeSentinel = 15;  // OpponentCharacter while the versus handshake waits
extern int32_t PlayerCharacter;
extern int32_t OpponentCharacter;

// ---- The two sides ----
extern int32_t PlayerHp;
extern int32_t PlayerGauge;
extern int32_t OpponentHp;
extern int32_t OpponentGauge;

// ---- Board ----
constexpr int8_t BoardColumns = 8;
constexpr int8_t BoardRows = 16;
constexpr int8_t BlockEmpty = 0;
constexpr int8_t BlockRed = 1;
constexpr int8_t BlockBlue = 2;
constexpr int8_t BlockYellow = 3;
constexpr int8_t BlockOrange = 4;
constexpr int8_t BlockCyan = 5;
extern const int32_t BlockColors[5][3];
extern int8_t Board[8 * 16];  // column c, row r at c * 16 + r; row 0 at the top

// ---- Player stats (set by ApplyPlayerStats) ----
extern int32_t RedBlockDamage;
extern int32_t BlueBlockDamage;
extern int32_t YellowBlockDamage;
extern int32_t OrangeBlockDamage;
extern int32_t CyanBlockHeal;
extern int32_t FallInterval;
extern int32_t PlayerMaxHp;
extern int32_t PlayerGaugeMax;
extern int32_t GaugeFillInterval;

// ---- Opponent stats (set by ApplyOpponentStats at the head of a story scene) ----
extern int32_t OpponentMaxHp;
extern int32_t OpponentStartGauge;
extern int32_t CpuAttackPower;
extern int32_t CpuAttackThreshold;
extern int32_t CpuAttackTimer;

// ---- Battle state that the screens and scenes around the battle read ----
extern int32_t SpecialState;
// The battle's special-move clock; the character select also uses it for its page turns.
extern int32_t SpecialTimer;
// The input mask of the previous battle frame; the character select leaves its last input here.
extern int32_t PreviousInput;
extern int8_t DigitSize;              // DrawNumber's square size, set by each caller before drawing
extern int32_t PlayerPortraits[3];    // by HpBand
extern int32_t OpponentPortraits[3];  // by HpBand
extern uint8_t NestedBattleSetup;     // 1 while a story scene runs the battle set-up itself
extern int32_t CutInOnly;             // 1 while a story scene plays a battle cut-in

// ---- The versus record ----
// The record each side sends at every exchange in versus mode: six little-endian int32.
constexpr int VersusRecordBytes = 24;
struct VersusRecord {
    int32_t Hp;          // [0] the sender's PlayerHp
    int32_t Gauge;       // [1] PlayerGauge
    int32_t Attack;      // [2] AttackTotal
    int32_t GaugeDrain;  // [3] GaugeDrainOut
    int32_t Special;     // [4] SpecialState
    int32_t Chain;       // [5] ChainCount
};

// ---- Colours and the start-up assets, loaded once by GameMain ----
extern uint32_t BlackColor;  // the colour of all text and of the boxes and fades drawn in black
extern int32_t PageTurnSound;
extern int32_t DamageSound;
extern int32_t CounterSound;
extern int32_t CounterPicture;
extern int32_t ChainPicture;
extern int32_t BigChainPicture;
extern int32_t ChainSound;
extern int32_t MenuCursorPicture;
extern int32_t CutInPicture;
extern int32_t PausePicture;
extern int32_t SpecialIcon;
extern int32_t JingleSound;
extern int32_t DigitPictures[10];
extern int32_t BattleBackground;

// ---- A frame of a screen ----
// Shows the back screen and clears it: the end of every pass of a screen's own loop.
void Present();
