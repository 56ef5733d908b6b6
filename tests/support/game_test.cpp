/*
 * Brings the game to a known state for a test and gives tests a way to set and read its globals,
 * story pages and network handles. Starting enters a scratch folder and then runs the restart,
 * which a test can also call by itself to begin again in the folder it is in. The restart resets
 * the kit, picks the test backend, optionally starts the kit and last resets the game's globals.
 * Both fixtures reset the kit again when a test ends.
 */
#include "support/game_test.h"

#include <chrono>
#include <thread>

#include "battle/battle.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "shell/shell.h"
#include "story/story.h"
#include "support/support.h"

namespace support {

void StartGameOnTestBackend(bool initialize) {
    // A failed ASSERT returns from this function only, so the restart is skipped but the caller
    // runs on unless it checks for the failure.
    ASSERT_FALSE(EnterScratchDir().empty());
    RestartGameOnTestBackend(initialize);
}

void RestartGameOnTestBackend(bool initialize) {
    kittest::Reset();
    kittest::UseTestBackend();
    if (initialize) {
        ASSERT_EQ(InitializeLibrary(), 0);
    }
    ResetGameGlobals();
}

void SetStandInBattlePictures() {
    for (int d = 0; d < 10; ++d) DigitPictures[d] = 9000 + d;
    BattleBackground = 9100;
    PausePicture = 9101;
    SpecialIcon = 9105;
    CutInPicture = 9106;
    for (int band = 0; band < 3; ++band) {
        // Band 2 gives 9202 here and 9302 for the opponent, so the two sides share no handle.
        PlayerPortraits[band] = 9200 + band;
        OpponentPortraits[band] = 9300 + band;
    }
}

void SetSavedFields(const SavedFields& f) {
    VersusWins = f.versusWins;
    StoryStage = f.storyStage;
    ClearLevel = f.clearLevel;
    BestChain = f.bestChain;
    BestAttack = f.bestAttack;
}

std::vector<int32_t> SavedFieldsNow() {
    return {VersusWins, StoryStage, ClearLevel, BestChain, BestAttack};
}

const StoryPage* FindStoryPage(int32_t stage, int32_t number) {
    const std::vector<StoryPage>* pages = StoryScript(stage);
    if (pages == nullptr) return nullptr;
    for (const StoryPage& page : *pages) {
        if (page.PageNumber == number) return &page;
    }
    return nullptr;
}

std::pair<int, int> LoopbackPair(int port) {
    kittest::SetNetworkPort(port);
    if (StartListening(-1) != 0) return {-1, -1};
    const int client = ConnectToHost(IPv4{127, 0, 0, 1}, -1);
    int server = -1;
    // Waits in real time, sleeping at least 1 ms after each miss, for up to 2000 tries. A failed
    // connect skips the loop.
    for (int i = 0; i < 2000 && server == -1 && client != -1; ++i) {
        server = TakeNewIncomingConnection();
        if (server == -1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    StopListening();
    return {client, server};
}

void GameTest::TearDown() {
    kittest::Reset();
}
void GameMainTest::TearDown() {
    kittest::Reset();
}

}  // namespace support
