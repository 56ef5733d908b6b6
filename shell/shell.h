// The game shell: entry, flow loops, save file and the screens around the battles.
#pragma once

#include <cstdint>

// ---- Flow (the entry and its loops) ----
constexpr int32_t FlowNextBattle = 1;
constexpr int32_t FlowInBattle = 0;
constexpr int32_t FlowContinue = 2;
constexpr int32_t FlowToTitle = -1;
constexpr int32_t FlowNetworkFailed = -2;
constexpr int32_t FlowQuit = -3;

extern int32_t FlowState;
extern int32_t IsStoryMode;
extern int32_t ChallengeMode;
extern int32_t NetHandle;
extern int32_t ClientNetHandle;
extern uint32_t BlackColor;
void InitBlackColor();
// The end of every battle frame, after the present: CheckVictory (unless PlayerHp is exactly 0),
// the lost-peer check, CheckDefeat.
void EndBattleFrame();

// ---- Characters ----
constexpr int32_t HandshakeSentinel = 15;
extern int32_t PlayerCharacter;
extern int32_t OpponentCharacter;

// ---- Save file ("save.bin") ----
constexpr int32_t ClearNone = 0;
constexpr int32_t ClearNormalEnding = 1;
constexpr int32_t ClearTrueEnding = 2;
extern int32_t VersusWins;
extern int32_t StoryStage;
extern int32_t ClearLevel;
extern int32_t BestChain;
extern int32_t BestAttack;
void ReadSaveFile();
void WriteSaveFile();

// ---- Start-up assets, loaded once by GameMain ----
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

// Sets every global of the game back to its initial value (tests only).
void ResetGameGlobals();
// Each part of the game with state of its own resets it here; ResetGameGlobals calls them all.
void ResetBattleGlobals();
void ResetSpecialGlobals();
void ResetStoryGlobals();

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
