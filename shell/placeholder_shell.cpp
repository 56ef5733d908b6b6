// Placeholders until the shell lands.
#include "shell/shell.h"

// Gives the shell's globals zero values and its functions empty bodies, under names that the full
// shell files also define, so a program can link only one of the two sets.
int32_t FlowState{};
int32_t IsStoryMode{};
int32_t ChallengeMode{};
int32_t NetHandle{};
int32_t ClientNetHandle{};
uint32_t BlackColor{};
void InitBlackColor() { }
int32_t PlayerCharacter{};
int32_t OpponentCharacter{};
int32_t VersusWins{};
int32_t StoryStage{};
int32_t ClearLevel{};
int32_t BestChain{};
int32_t BestAttack{};
void ReadSaveFile() { }
void WriteSaveFile() { }
// Handles start at 0 here, not at the -1 they hold in game_main.cpp before loading.
int32_t PageTurnSound{};
int32_t DamageSound{};
int32_t CounterSound{};
int32_t CounterPicture{};
int32_t ChainPicture{};
int32_t BigChainPicture{};
int32_t ChainSound{};
int32_t MenuCursorPicture{};
int32_t CutInPicture{};
int32_t PausePicture{};
int32_t SpecialIcon{};
int32_t JingleSound{};
int32_t DigitPictures[10]{};
int32_t BattleBackground{};
void CheckVictory() { }
void CheckDefeat() { }
void RunTitleScreen() { }
void RunModeSelect() { }
void RunResultsScreen() { }
void RunCharacterSelect() { }
void ResetGameGlobals() { }
