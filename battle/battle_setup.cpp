// The set-up before every battle: the route ends, both sides' portraits and the opponent of the
// stage; with the roster of portrait stems and the story's opponent by stage.
#include <optional>
#include <string>

#include "battle/battle.h"
#include "game/game_state.h"
#include "kit/kit.h"
#include "shell/shell.h"
#include "story/story.h"

namespace {

// The portrait stem of a roster id, as the player (13 is the second form's player pictures).
std::optional<const char*> RosterStem(int32_t id) {
    // An id without a row gives nullopt, and PrepareNextBattle then keeps the portraits already
    // loaded. ChooseOpponent dereferences the result without a test, so ids 0 to 11 and 100 must
    // keep their rows.
    switch (id) {
        case 0:
            return "serubo";
        case 1:
            return "peruto";
        case 2:
            return "gurimo";
        case 3:
            return "okuta";
        case 4:
            return "zanta";
        case 5:
            return "dorube";
        case 6:
            return "zuberi";
        case 7:
            return "tarumo";
        case 8:
            return "bolka";
        case 9:
            return "hasuku";
        case 10:
            return "rafuta";
        case 11:
            return "miruda";
        case 12:
            return "rumobekku";
        case 13:
            return "rumobekku3";
        case 14:
            return "rumobekku3";
        case 100:
            return "kerushi";
        default:
            return std::nullopt;
    }
}

// The stem is stored beside the id because a stage may show other pictures than the roster does:
// stage 108 has id 11 with "bakkasu", where RosterStem gives "miruda".
struct StageOpponent {
    int32_t Id;
    const char* Stem;
};

// Stages 111 to 113 bring the hidden boss's forms, chosen further on.
std::optional<StageOpponent> OpponentOfStage(int32_t stage) {
    // A stage without a row, such as 11 or 111, gives nullopt, and ChooseOpponent then leaves the
    // opponent and its portraits as they are.
    switch (stage) {
        case 0:
            return StageOpponent{6, "zuberi"};
        case 1:
            return StageOpponent{7, "tarumo"};
        case 2:
            return StageOpponent{8, "bolka"};
        case 3:
            return StageOpponent{1, "peruto"};
        case 4:
            return StageOpponent{5, "dorube"};
        case 5:
            return StageOpponent{2, "gurimo"};
        case 6:
            return StageOpponent{9, "hasuku"};
        case 7:
            return StageOpponent{0, "serubo"};
        case 8:
            return StageOpponent{11, "miruda"};
        case 9:
            return StageOpponent{10, "rafuta"};
        case 10:
            return StageOpponent{3, "okuta"};
        case 100:
            return StageOpponent{6, "zuberi"};
        case 101:
            return StageOpponent{7, "tarumo"};
        case 102:
            return StageOpponent{8, "bolka"};
        case 103:
            return StageOpponent{4, "zanta"};
        case 104:
            return StageOpponent{0, "serubo"};
        case 105:
            return StageOpponent{2, "gurimo"};
        case 106:
            return StageOpponent{9, "hasuku"};
        case 107:
            return StageOpponent{10, "rafuta"};
        case 108:
            return StageOpponent{11, "bakkasu"};
        case 109:
            return StageOpponent{5, "dorube"};
        case 110:
            return StageOpponent{3, "okuta"};
        default:
            return std::nullopt;
    }
}

// Kept on purpose: docs/quirks.md#route-ends-in-versus
// At most one route end fires; each sends the flow back to the title.
void RunRouteEnds() {
    // Kept on purpose: docs/quirks.md#stale-stage-11
    if (IsStoryMode == 1 && OpponentCharacter == HiddenBoss && StoryStage == StageNormalFinale) {
        // Set before the scene runs. Unless the set-up is nested, PrepareNextBattle later turns
        // this stage into StageHiddenBossBeaten and saves.
        StoryStage = StageHiddenBossIntro;
        RunStoryScene();
        FlowState = FlowToTitle;
    } else if (StoryStage == StageOtherWorldFinale) {
        // The scene and the save both run while StoryStage is still the finale; only then does the
        // stage move on. PrepareNextBattle turns the new stage into 111 and saves again, unless
        // the set-up is nested.
        RunStoryScene();
        ClearLevel = ClearTrueEnding;
        WriteSaveFile();
        StoryStage = StageAfterTrueEnding;
        FlowState = FlowToTitle;
    } else if (10 < StoryStage && StoryStage < 100) {
        // Kept on purpose: docs/quirks.md#stage-12-falls-back
        RunStoryScene();
        // Kept on purpose: docs/quirks.md#hint-on-first-clear
        if (ClearLevel < ClearTrueEnding) ClearLevel = ClearNormalEnding;
        // Goes back to the last stage below 100 that has a row in OpponentOfStage, before the save
        // is written.
        StoryStage = 10;
        WriteSaveFile();
        FlowState = FlowToTitle;
    }
}

void ChooseOpponent() {
    if (IsStoryMode == 1) {
        // The hidden boss keeps its place whatever the stage says; PrepareNextBattle loads its
        // pictures after this call.
        if (OpponentCharacter == HiddenBoss) return;
        if (auto row = OpponentOfStage(StoryStage)) {
            OpponentCharacter = row->Id;
            LoadPortraitSet(OpponentPortraits, row->Stem);
        }
        return;
    }
    // Outside story mode the id is already set and only the pictures are loaded. Ids 12 and 13 are
    // left to the steps that follow in PrepareNextBattle.
    const int32_t peer = OpponentCharacter;
    if ((0 <= peer && peer <= 11) || peer == 100) {
        LoadPortraitSet(OpponentPortraits, *RosterStem(peer));
    }
}

void ChooseHiddenBossForm() {
    if (IsStoryMode == 1 && ChallengeMode == 1) return;
    if (IsStoryMode == 1 && StoryStage == 111) {
        OpponentCharacter = HiddenBoss;
        LoadPortraitSet(OpponentPortraits, "rumobekku");
    }
    if (IsStoryMode == 1 && StoryStage == 112) {
        OpponentCharacter = 13;
        LoadPortraitSet(OpponentPortraits, "rumobekku2");
    }
    // Outside story mode, opponent 13 becomes 14 here. A later call finds 14 and changes nothing,
    // so the step is harmless to repeat.
    if ((IsStoryMode == 1 && StoryStage == 113) || (IsStoryMode == 0 && OpponentCharacter == 13)) {
        OpponentCharacter = 14;
        LoadPortraitSet(OpponentPortraits, "rumobekku3");
    }
}

}  // namespace

// Kept on purpose: docs/quirks.md#reloaded-pictures
void LoadPortraitSet(int32_t portraits[3], const char* stem) {
    for (int32_t band = 0; band < 3; ++band) {
        // The digit is the HpBand index: "okuta" loads okuta0.bmp for high HP up to okuta2.bmp for
        // low HP, so the array can be indexed directly with the band.
        const std::string file = std::string("pkfile\\") + stem + std::to_string(band) + ".bmp";
        portraits[band] = LoadImageToGraph(file.c_str(), 0);
    }
}

// The order matters. Route ends come first because they may change StoryStage, which the opponent
// is chosen by. ChooseHiddenBossForm comes after the general choice because it may replace both
// the id and the pictures.
void PrepareNextBattle() {
    RunRouteEnds();
    if (auto stem = RosterStem(PlayerCharacter)) LoadPortraitSet(PlayerPortraits, *stem);
    ChooseOpponent();
    if (OpponentCharacter == HiddenBoss) LoadPortraitSet(OpponentPortraits, "rumobekku");
    ChooseHiddenBossForm();
    // A nested set-up stops once both sides are chosen, so it plays no stage scene and leaves the
    // stage markers below unconverted. The route ends above have already run by then.
    if (NestedBattleSetup == 1) return;
    // FlowToTitle means that a route end has just played its own scene, so no second one follows.
    if (IsStoryMode == 1 && FlowState != FlowToTitle) RunStoryScene();
    if (StoryStage == StageHiddenBossIntro) {
        StoryStage = StageHiddenBossBeaten;
        WriteSaveFile();
    }
    if (StoryStage == StageAfterTrueEnding) {
        // At stage 111 ChooseHiddenBossForm brings in the hidden boss at the next story set-up,
        // unless ChallengeMode is 1.
        StoryStage = 111;
        WriteSaveFile();
    }
}

void ResetSetupGlobals() {
    NestedBattleSetup = 0;
}
