// The game shell: entry, flow loops, save file and the screens around the battles.
#pragma once

#include <cstdint>

#include "game/game_state.h"

// ---- Flow (the entry and its loops) ----
extern int32_t ClientNetHandle;
void InitBlackColor();
// One frame of the battle loop: the bottom row, the specials, the opponent, the keys, the clocks,
// the battle screen, the present and the wipe, then EndBattleFrame.
void RunBattleFrame();
// The end of every battle frame, after the present: CheckVictory (unless PlayerHp is exactly 0),
// the lost-peer check, CheckDefeat.
void EndBattleFrame();

// ---- Save file ("save.bin") ----
void ReadSaveFile();
void WriteSaveFile();

// ---- Start-up assets ----
// Loads the start-up assets into the handles of game/game_state.h; GameMain calls it once.
void LoadStartupAssets();

// ---- Victory and defeat ----
void CheckVictory();
void CheckDefeat();
// Starts a battle's end checks afresh: its versus win not yet counted, its defeat record not yet
// sent. GameMain calls it after StartBattle.
void ResetBattleEndChecks();

// ---- Screens ----
void RunTitleScreen();
void RunModeSelect();
void RunResultsScreen();
void RunCharacterSelect();
void RunNetworkConnect();
// The character handshake with the peer, the last step of the character select in versus mode.
void RunVersusHandshake();

// Sets every global of the game back to its initial value (tests only). It calls the reset hook
// of every part: ResetBattleGlobals, ResetSpecialGlobals, ResetStoryGlobals.
void ResetGameGlobals();

// ---- Versus link ----
// The character handshake: each side's PlayerCharacter as one little-endian int32.
constexpr int VersusHandshakeBytes = 4;
// The ids a peer may send: the roster 0 to 13 and 100. Any other id is refused.
bool IsPeerCharacterId(int32_t id);
// The waiting picture that the character select loads for the handshake (-1 until it does; the
// handshake then loads its own).
extern int32_t HandshakeWaitingPicture;
// Puts the versus link's own state back (ResetSpecialGlobals calls it).
void ResetVersusLinkGlobals();
