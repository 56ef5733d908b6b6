// Placeholders until the battle lands.
#include "battle/battle.h"
#include "shell/shell.h"

// Supplies zeroed globals and empty functions so that code calling into the battle can link and
// run without changing any state. A program may hold only one definition of each name, so an entry
// here has to go once a working one is linked.
const int32_t BlockColors[5][3]{};
// Cells are stored column after column, as the row curse and the preset boards index them: column
// 2, row 15 is cell 47.
int8_t Board[8 * 16]{};
int8_t PieceColors[3]{};
int32_t PieceColumn{};
int32_t PieceRow{};
int32_t PresetBoardNumber{};
int32_t BlockSound{};
void DealPieceColors() { }
// Answers -1 whatever the position, which a caller testing for nonzero takes as true.
int32_t PieceBlockedAt(int32_t, int32_t) { return -1; }
void LandPiece() { }
void DropRandomRow() { }
void DiscardBottomRow() { }
int32_t FallTimer{};
int32_t GaugeTimer{};
int32_t SpecialTimer{};
int32_t CpuAttackTimer{};
int32_t LastFrameTime{};
int32_t PreviousInput{};
uint8_t MusicToggle{};
void StartBattle() { }
void HandlePlayerInput() { }
void UpdateBattleClocks() { }
int32_t RedBlockDamage{};
int32_t BlueBlockDamage{};
int32_t YellowBlockDamage{};
int32_t OrangeBlockDamage{};
int32_t CyanBlockHeal{};
int32_t FallInterval{};
int32_t PlayerMaxHp{};
int32_t PlayerGaugeMax{};
int32_t GaugeFillInterval{};
void ApplyPlayerStats() { }
int32_t PlayerHp{};
int32_t PlayerGauge{};
int32_t OpponentHp{};
int32_t OpponentGauge{};
int8_t ClearMarks[8 * 16]{};
double ChainMultiplier{};
int32_t ChainCount{};
int32_t IdlePasses{};
uint8_t HidePiece{};
int32_t PendingDamage{};
int32_t AttackTotal{};
void ResolveChain() { }
int32_t CellInLine(int32_t, int32_t) { return -1; }
void ShowChainBanner() { }
int32_t OpponentChainLevel{};
int32_t GaugeDrainOut{};
int32_t OpponentSpecialState{};
int32_t OpponentSpecialSeen{};
// Starts at 0 here, while the working exchange code starts it at 50000.
int32_t CpuAttackThreshold{};
int32_t CpuAttackPower{};
void ExchangeDamage() { }
void UpdateOpponent() { }
void ShowCounterBanner() { }
int32_t SpecialState{};
uint8_t SpecialUses{};
int8_t DigitSize{};
int32_t PlayerPortraits[3]{};
int32_t OpponentPortraits[3]{};
int32_t CutInOnly{};
int32_t HpBand(int32_t, int32_t) { return -1; }
void DrawNumber(int32_t, int32_t, int32_t) { }
void DrawBattleScreen() { }
void SlideCutInFromRight(int32_t, int32_t) { }
void SlideCutInDown() { }
uint8_t NestedBattleSetup{};
void PrepareNextBattle() { }
void ResetBattleGlobals() {}
