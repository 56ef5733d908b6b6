// The game's shared state with its values at program start.
#include "game/game_state.h"

int32_t FlowState = FlowNextBattle;
int32_t IsStoryMode = 1;
int32_t ChallengeMode = 0;
int32_t NetHandle = -1;

int32_t VersusWins = 0;
int32_t StoryStage = 0;
int32_t ClearLevel = 0;
int32_t BestChain = 0;
int32_t BestAttack = 0;

int32_t PlayerCharacter = 0;
int32_t OpponentCharacter = 0;

int32_t PlayerHp = 0;
int32_t PlayerGauge = 0;
int32_t OpponentHp = 0;
int32_t OpponentGauge = 0;

// Rows follow the block values 1 to 5, so a block's colour sits at its value minus one:
// BlockOrange (4) is row 3, {200, 100, 0}.
const int32_t BlockColors[5][3] = {
    {255, 0, 0}, {0, 0, 255}, {255, 255, 0}, {200, 100, 0}, {0, 255, 255}};
// Zero is BlockEmpty, so the board starts with every cell clear.
int8_t Board[8 * 16] = {};

int32_t RedBlockDamage = 10;
int32_t BlueBlockDamage = 10;
int32_t YellowBlockDamage = 10;
int32_t OrangeBlockDamage = 10;
int32_t CyanBlockHeal = 10;
int32_t FallInterval = 500;
int32_t PlayerMaxHp = 120;
int32_t PlayerGaugeMax = 0;
int32_t GaugeFillInterval = 0;

int32_t OpponentMaxHp = 1000;
int32_t OpponentStartGauge = 100;
int32_t CpuAttackPower = 0;
int32_t CpuAttackThreshold = 50000;
int32_t CpuAttackTimer = 0;

int32_t SpecialState = 0;
int32_t SpecialTimer = 0;
int32_t PreviousInput = 0;
// An int8_t holds at most 127, which bounds the square size a caller can set.
int8_t DigitSize = 32;
int32_t PlayerPortraits[3] = {-1, -1, -1};
int32_t OpponentPortraits[3] = {-1, -1, -1};
uint8_t NestedBattleSetup = 0;
int32_t CutInOnly = 0;

uint32_t BlackColor = 0;
// The asset handles start at -1, the value that the benchmarks' AllLoaded counts as not loaded; a
// start value of 0 would pass that check without any load.
int32_t PageTurnSound = -1;
int32_t DamageSound = -1;
int32_t CounterSound = -1;
int32_t CounterPicture = -1;
int32_t ChainPicture = -1;
int32_t BigChainPicture = -1;
int32_t ChainSound = -1;
int32_t MenuCursorPicture = -1;
int32_t CutInPicture = -1;
int32_t PausePicture = -1;
int32_t SpecialIcon = -1;
int32_t JingleSound = -1;
int32_t DigitPictures[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int32_t BattleBackground = -1;
