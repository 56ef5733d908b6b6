// The battle: board, falling piece, clocks, chains, exchange, CPU, specials, screen, set-up.
#pragma once

#include <cstdint>

#include "game/game_state.h"

// ---- Falling piece (the board is in game/game_state.h) ----
extern int8_t PieceColors[3];  // [0] bottom, [1] middle, [2] top
extern int32_t PieceColumn;
extern int32_t PieceRow;  // row of the bottom block
extern int32_t PresetBoardNumber;
extern int32_t BlockSound;
void DealPieceColors();
int32_t PieceBlockedAt(int32_t row, int32_t column);
void LandPiece();
void DropRandomRow();
void DiscardBottomRow();
// One step down for the piece: it lands when its bottom block is on the floor or the cell below
// is taken, else it moves one row down.
void PieceFallStep();
// Every column compacted to the floor, its blocks in their order; with `blockSound` the block
// sound plays for every block that moves.
void SettleBoard(bool blockSound);

// ---- Battle start, input, pause menu and clocks ----
extern int32_t FallTimer;
extern int32_t GaugeTimer;
extern int32_t LastFrameTime;
extern uint8_t MusicToggle;
void StartBattle();
void HandlePlayerInput();
void UpdateBattleClocks();

// ---- Player stats ----
void ApplyPlayerStats();

// ---- Chain resolution ----
extern int8_t ClearMarks[8 * 16];
extern double ChainMultiplier;
extern int32_t ChainCount;
extern int32_t IdlePasses;
extern uint8_t HidePiece;
extern int32_t PendingDamage;
extern int32_t AttackTotal;
void ResolveChain();
int32_t CellInLine(int32_t row, int32_t column);
void ShowChainBanner();

// ---- Damage exchange, versus record and CPU opponent ----
extern int32_t OpponentChainLevel;
extern int32_t GaugeDrainOut;
extern int32_t OpponentSpecialState;
extern int32_t OpponentSpecialSeen;
void ExchangeDamage();
void UpdateOpponent();
void ShowCounterBanner();
void EncodeVersusRecord(const VersusRecord& record, uint8_t bytes[VersusRecordBytes]);
VersusRecord DecodeVersusRecord(const uint8_t bytes[VersusRecordBytes]);
// What a received record does to this side.
void ApplyVersusRecord(const VersusRecord& record);

// ---- Special moves ----
constexpr int32_t SpecialNone = 0;
constexpr int32_t SpecialTransformed = 1;
constexpr int32_t SpecialPresetMode = 3;
constexpr int32_t SpecialGaugeDrain = 5;
constexpr int32_t SpecialRatesMaxed = 6;
constexpr int32_t SpecialHalfHp = 8;
constexpr int32_t SpecialRowCurse = 9;
constexpr int32_t SpecialExtraDrain = 10;
constexpr int32_t SpecialDeadline = 11;
constexpr int32_t SpecialSurvived = 12;
constexpr int32_t SpecialTimeUp = 13;
constexpr int32_t SpecialKnockout = 99;
constexpr int32_t SpecialDamageCancel = 100;
extern uint8_t SpecialUses;
void UpdateSpecialMoves();
void UseGaugeDrainSpecial();
void UseMaxRatesSpecial();
void UseHalfHpSpecial();
void UseRowCurseSpecial();
void UseExtraDrainSpecial();
void PlacePresetBoard();
// The second half of UpdateSpecialMoves: what the peer's special state does on this side.
void ReactToOpponentSpecial();

// ---- Battle screen, digits and cut-ins ----
// The board on the battle screen: cell (c, r) is the square of BoardCellSize pixels whose top
// left corner is at (BoardLeft + BoardCellSize * c, BoardTop + BoardCellSize * r).
constexpr int32_t BoardLeft = 210;
constexpr int32_t BoardTop = 50;
constexpr int32_t BoardCellSize = 24;
int32_t HpBand(int32_t hp, int32_t maxHp);
void DrawNumber(int32_t value, int32_t x, int32_t y);
void DrawBattleScreen();
void SlideCutInFromRight(int32_t x, int32_t y);
void SlideCutInDown();
// Loads a cut-in picture as CutInPicture and slides it in from the right to (endX, y).
void CutIn(const char* file, int32_t endX = 0, int32_t y = 0);
// Character 12 holding on at 1 HP: his cut-in and two pictures with their sounds, shown by the
// side that survives and, in versus mode, by its peer.
void ShowSurvivalCutIn();
// Pieces of the battle screen that the cut-in slides draw beneath their picture as well.
void DrawBoardCells();
void DrawBattlePortraits();
void DrawBattleTotals();  // pending damage, level, attack and chain number, at DigitSize 24

// ---- Battle set-up ----
// Loads the three portraits (HpBand 0, 1, 2) of a stem: pkfile\<stem><digit>.bmp.
void LoadPortraitSet(int32_t portraits[3], const char* stem);
void PrepareNextBattle();

// ---- Reset of the battle's state ----
// The battle's reset hook (ResetGameGlobals calls it); it calls each of the hooks below.
void ResetBattleGlobals();
// The specials' reset hook (ResetGameGlobals calls it): the versus link's own state.
void ResetSpecialGlobals();
void ResetFrameGlobals();
void ResetPlayerStatsGlobals();
void ResetChainGlobals();
void ResetExchangeGlobals();
void ResetScreenGlobals();
void ResetSetupGlobals();
void ResetBoardGlobals();
