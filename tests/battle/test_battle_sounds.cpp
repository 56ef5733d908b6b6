// The battle's music and sounds as the kit is asked for them: the music rules of the battle
// start, of the preset mode's end and of the pause specials, and the sounds of landings, chain
// passes, banners, hits and discarded rows.
#include <memory>
#include <utility>

#include "support/battle_test.h"

namespace {

using battletest::SetCell;
using battletest::SetColumn;

constexpr int R = BlockRed, B = BlockBlue, Y = BlockYellow, O = BlockOrange;

// Stand-in handles, so that the trace tells the sounds apart.
constexpr int kDamage = 9400, kBlock = 9401, kChain = 9402, kCounter = 9403, kJingle = 9404;

// The fixture of the sound tests. It starts each test from a story battle of character 4 against 2
// with fixed HP, gauge and damage, so that a test sets little more than its rule depends on. What
// was played is then read from the trace.
class Sounds : public battletest::BattleTest {
  protected:
    void SetUp() override {
        battletest::BattleTest::SetUp();
        DamageSound = kDamage;
        BlockSound = kBlock;
        ChainSound = kChain;
        CounterSound = kCounter;
        JingleSound = kJingle;
        IsStoryMode = 1;
        ChallengeMode = 0;
        PlayerCharacter = 4;
        OpponentCharacter = 2;
        PlayerMaxHp = 1000;
        PlayerHp = 1000;
        PlayerGaugeMax = 999;
        PlayerGauge = 100;
        RedBlockDamage = 3;
        YellowBlockDamage = 5;
        OpponentHp = 100000;
        OpponentMaxHp = 100000;
        FallInterval = 100000;
        GaugeFillInterval = 100000;
    }

    static void ScriptPolls(std::vector<int> masks) { support::ScriptPollsThenNothing(masks); }
};

// The music calls in their order: "file type" for a start, "volume N" for a volume change.
std::vector<std::string> MusicCalls() {
    std::vector<std::string> out;
    // One pass over the whole trace keeps starts, volume changes and halts in their true order;
    // collecting each kind on its own would lose it.
    for (const auto& e : kittest::Trace()) {
        if (e.op == "StartMusicFile") out.push_back(e.args[0] + " " + e.args[1]);
        if (e.op == "ChangeMusicVolume") out.push_back("volume " + e.args[0]);
        if (e.op == "HaltMusic") out.push_back("halt");
    }
    return out;
}

// The sounds played, in order, as (handle, play type).
std::vector<std::pair<int, int>> SoundsPlayed() {
    std::vector<std::pair<int, int>> out;
    for (const auto& e : support::EventsOf("PlaySoundHandle")) {
        out.emplace_back(std::stoi(e.args[0]), std::stoi(e.args[1]));
    }
    return out;
}

struct MusicCase {
    const char* name;
    int32_t storyMode, challenge, stage, opponent, player;
    const char* music;  // nullptr when no piece is started
};

TEST_F(Sounds, TheBattleMusicFollowsItsRulesTheLastMatchDecides) {
    // A later rule replaces the choice of an earlier one, yet only one start is expected. In the
    // challenge, opponent 12 gives one.mp3, but with player 3 it becomes oukaa.mp3. The player's
    // piece counts in versus and in the challenge; in the plain story player 3 still hears
    // two.mp3. The other world's pieces need story mode: in versus at stage 105, opponent 3 gets
    // the normal oukaa.mp3.
    const std::vector<MusicCase> cases = {
        {"club member on the normal route", 1, 0, 0, 6, 4, "pkfile\\two.mp3"},
        {"opponent 3 at stage 5", 1, 0, 5, 3, 4, "pkfile\\oukaa.mp3"},
        {"opponent 10 at stage 9", 1, 0, 9, 10, 4, "pkfile\\oukaka.mp3"},
        {"opponent 11 at stage 8", 1, 0, 8, 11, 4, "pkfile\\two.mp3"},
        {"the challenge's hidden boss", 1, 1, 10, 12, 4, "pkfile\\one.mp3"},
        {"the challenge from the other world", 1, 1, 105, 12, 4, "pkfile\\one.mp3"},
        {"a versus princess", 0, 0, 0, 100, 4, "pkfile\\two.mp3"},
        {"other world, club member", 1, 0, 100, 6, 4, "pkfile\\sentou.mp3"},
        {"other world, opponent 11", 1, 0, 108, 11, 4, "pkfile\\sentou.mp3"},
        {"opponent 3 at stage 110", 1, 0, 110, 3, 4, "pkfile\\uraokuta.mp3"},
        {"opponent 10 at stage 107", 1, 0, 107, 10, 4, "pkfile\\urarafuta.mp3"},
        {"the hidden boss at stage 111", 1, 0, 111, 12, 4, "pkfile\\urabekku.mp3"},
        {"the final form", 1, 0, 113, 14, 4, "pkfile\\ouka0a.mp3"},
        {"the second form keeps the scene's music", 1, 0, 112, 13, 4, nullptr},
        {"a club member past stage 111", 1, 0, 112, 5, 4, nullptr},
        {"versus with player 3", 0, 0, 0, 6, 3, "pkfile\\oukaa.mp3"},
        {"versus with player 3 against the final form", 0, 0, 113, 14, 3, "pkfile\\oukaa.mp3"},
        {"versus with player 10", 0, 0, 0, 12, 10, "pkfile\\oukaka.mp3"},
        {"challenge with player 3", 1, 1, 10, 12, 3, "pkfile\\oukaa.mp3"},
        {"story with player 3 keeps the opponent's piece", 1, 0, 0, 6, 3, "pkfile\\two.mp3"},
        {"other world with player 10", 1, 0, 100, 6, 10, "pkfile\\sentou.mp3"},
        {"a negative peer id", 0, 0, 0, -1, 4, "pkfile\\two.mp3"},
        {"versus at an other-world stage", 0, 0, 105, 3, 4, "pkfile\\oukaa.mp3"},
    };
    for (const MusicCase& c : cases) {
        SCOPED_TRACE(c.name);
        kittest::ClearTrace();
        IsStoryMode = c.storyMode;
        ChallengeMode = c.challenge;
        StoryStage = c.stage;
        OpponentCharacter = c.opponent;
        PlayerCharacter = c.player;
        StartBattle();
        std::vector<std::string> expected;
        // The volume is set even when no piece is started, so a case with nullptr still expects
        // one call.
        if (c.music != nullptr) expected.push_back(std::string(c.music) + " 3");
        expected.push_back("volume 200");
        EXPECT_EQ(MusicCalls(), expected);
        // The block sound is loaded first, for every battle.
        ASSERT_FALSE(kittest::Trace().empty());
        EXPECT_EQ(kittest::Trace().front().op, "LoadSoundFile");
        EXPECT_EQ(kittest::Trace().front().args,
                  (std::vector<std::string>{"pkfile\\kako.wav", "3", "-1"}));
    }
}

TEST_F(Sounds, ThePresetModeEndsWithItsThreeMusicRules) {
    struct Case {
        const char* name;
        int32_t storyMode, challenge, stage;
        const char* music;
    };
    // Only versus with the challenge flag set leaves urabekku1.mp3. There stage 112 gives
    // oukaa.mp3, 113 gives ouka0a.mp3, and stage 7 starts nothing. Story mode gets urabekku1.mp3
    // with or without the flag, and at stage 5 as well as 112.
    const std::vector<Case> cases = {
        {"story at stage 112", 1, 0, 112, "pkfile\\urabekku1.mp3"},
        {"story at stage 5", 1, 0, 5, "pkfile\\urabekku1.mp3"},
        {"challenge at stage 112", 1, 1, 112, "pkfile\\urabekku1.mp3"},
        {"versus at stage 112", 0, 0, 112, "pkfile\\urabekku1.mp3"},
        {"versus with the challenge flag at 112", 0, 1, 112, "pkfile\\oukaa.mp3"},
        {"versus with the challenge flag at 113", 0, 1, 113, "pkfile\\ouka0a.mp3"},
        {"versus with the challenge flag elsewhere", 0, 1, 7, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kittest::ClearTrace();
        IsStoryMode = c.storyMode;
        ChallengeMode = c.challenge;
        StoryStage = c.stage;
        PlayerCharacter = 3;
        SpecialState = SpecialPresetMode;
        SpecialUses = 1;
        // With the timer at 40001 a single UpdateBattleClocks has to end the mode, which the check
        // for SpecialNone confirms.
        SpecialTimer = 40001;
        UpdateBattleClocks();
        std::vector<std::string> expected;
        if (c.music != nullptr) expected.push_back(std::string(c.music) + " 3");
        expected.push_back("volume 200");
        EXPECT_EQ(MusicCalls(), expected);
        EXPECT_EQ(SpecialState, SpecialNone);
    }
}

TEST_F(Sounds, PauseSpecialsChangeTheMusic) {
    struct Case {
        const char* name;
        int32_t character, gauge;
        uint8_t toggle;
        std::vector<std::string> music;
    };
    // Character 11 needs a gauge of 300: at 299 the music is left alone. Character 10 switches
    // even with an empty gauge, and MusicToggle picks the piece: 0 leads to borare, 1 back to
    // oukaka. An empty list means that not even the volume changes.
    const std::vector<Case> cases = {
        {"character 11's deadline, played once",
         11,
         300,
         0,
         {"pkfile\\gekitei.mid 1", "volume 200"}},
        {"character 10 switches to borare", 10, 0, 0, {"pkfile\\borare.mp3 3", "volume 200"}},
        {"character 10 switches back", 10, 0, 1, {"pkfile\\oukaka.mp3 3", "volume 200"}},
        {"character 11 below 300", 11, 299, 0, {}},
        {"character 7's special", 7, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kittest::ClearTrace();
        PlayerCharacter = c.character;
        PlayerGauge = c.gauge;
        MusicToggle = c.toggle;
        // The special's state, its use count and the previous input are cleared, because the case
        // before has just gone through the pause and may have left them changed.
        SpecialState = SpecialNone;
        SpecialUses = 0;
        PreviousInput = 0;
        ScriptPolls({InputEscape, InputS, InputZ});
        HandlePlayerInput();
        EXPECT_EQ(MusicCalls(), c.music);
    }
}

// The jingle has to be the only sound, and it is played with PlayWait, unlike the jingle of
// character 12's survival, which uses PlayBackground.
TEST_F(Sounds, Character7sPauseSpecialWaitsForTheJingle) {
    PlayerCharacter = 7;
    PreviousInput = 0;
    ScriptPolls({InputEscape, InputS, InputZ});
    HandlePlayerInput();
    EXPECT_EQ(SoundsPlayed(), (std::vector<std::pair<int, int>>{{kJingle, PlayWait}}));
}

// Every sound of one landing, in order: the block sound of every pass, the chain banner's sound,
// the hit or the counter banner, and a top-out's damage sound with the block sound of every block
// that falls after it.
TEST_F(Sounds, ALandingPlaysItsSoundsInOrder) {
    struct Case {
        const char* name;
        bool twoPassColumn;  // else nothing clears
        int32_t pending, level;
        bool topOut;
        std::vector<std::pair<int, int>> sounds;
    };
    const std::pair<int, int> block{kBlock, PlayBackground};
    // The block sound counts the last pass too, the one that finds nothing: no clear gives one,
    // two clears give three. Two passes beat level 1, so the counter sound replaces the damage
    // sound; against level 3 the hit lands after the chain banner's sound.
    const std::vector<Case> cases = {
        {"nothing clears", false, 0, 0, false, {block}},
        {"nothing clears and a hit is taken",
         false,
         40,
         1,
         false,
         {block, {kDamage, PlayBackground}}},
        {"two passes with a banner and a counter",
         true,
         40,
         1,
         false,
         {block, block, block, {kChain, PlayBackground}, {kCounter, PlayBackground}}},
        {"two passes do not beat level 3",
         true,
         40,
         3,
         false,
         {block, block, block, {kChain, PlayBackground}, {kDamage, PlayBackground}}},
        // Column 4 holds rows 3 to 15; after rows 10 to 15 go, its seven blocks of rows 3 to 9
        // fall, with the landed piece's three above them.
        {"a top-out",
         false,
         0,
         0,
         true,
         {block,
          {kDamage, PlayWait},
          block,
          block,
          block,
          block,
          block,
          block,
          block,
          block,
          block,
          block}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kittest::ClearTrace();
        for (int8_t& cell : Board) cell = BlockEmpty;
        PlayerHp = 1000;
        PlayerGauge = 100;
        PendingDamage = c.pending;
        OpponentChainLevel = c.level;
        PieceColors[0] = B;
        PieceColors[1] = O;
        PieceColors[2] = B;
        // The three reds go in the first pass, which brings the yellow on one side together with
        // the two on the other for a second pass. The piece lands in column 7, away from this
        // column, and its blue, orange, blue cannot clear by itself.
        if (c.twoPassColumn) SetColumn(0, {Y, R, R, R, Y, Y});
        if (c.topOut) {
            const int cycle[4] = {R, B, Y, O};
            // Colours repeat every four rows, so no two neighbours in the column match and nothing
            // clears. The piece continues the cycle upwards: its block 0 is the lowest, in row 2
            // with cycle[2], and block 2 is in row 0 with cycle[0].
            for (int row = 15; row >= 3; --row) SetCell(4, row, cycle[row % 4]);
            PieceColumn = 4;
            PieceRow = 2;
            PieceColors[0] = cycle[2];
            PieceColors[1] = cycle[1];
            PieceColors[2] = cycle[0];
        } else {
            PieceColumn = 7;
            PieceRow = 15;
        }
        LandPiece();
        EXPECT_EQ(SoundsPlayed(), c.sounds);
        // A top-out costs 200 HP. Otherwise the pending damage is taken only if the expected list
        // ends with the damage sound: 40 pending leaves 960, while a countered hit leaves 1000.
        EXPECT_EQ(PlayerHp, c.topOut ? 1000 - 200
                                     : 1000 - (c.sounds.back().first == kDamage ? c.pending : 0));
    }
}

// Held A: the damage sound to its end, then one block sound however many blocks fall.
TEST_F(Sounds, DiscardingARowPlaysBothSoundsOnce) {
    for (int blocks : {0, 1, 5}) {
        SCOPED_TRACE(blocks);
        kittest::ClearTrace();
        for (int8_t& cell : Board) cell = BlockEmpty;
        // Fills that many columns with three blocks each, so the discarded row holds 0, 1 or 5
        // blocks. Even an empty row plays both sounds.
        for (int c = 0; c < blocks; ++c) SetColumn(c, {R, B, Y});
        kittest::HoldKeys(InputA);
        DiscardBottomRow();
        EXPECT_EQ(SoundsPlayed(), (std::vector<std::pair<int, int>>{{kDamage, PlayWait},
                                                                    {kBlock, PlayBackground}}));
    }
    kittest::ClearTrace();
    // With another key held instead of A, the same call must stay silent.
    kittest::HoldKeys(InputLeft);
    DiscardBottomRow();
    EXPECT_TRUE(SoundsPlayed().empty());
}

// Character 12's survival: the jingle with the first picture, the damage sound with the second.
TEST_F(Sounds, TheSurvivalPlaysTheJingleThenTheDamageSound) {
    PlayerCharacter = 12;
    // The hit of 100 is more than the 40 HP left, and a chain of 1 does not beat level 5, so it
    // cannot be countered. The first damage sound belongs to the hit itself; the jingle and the
    // second damage sound belong to the survival.
    PlayerHp = 40;
    PendingDamage = 100;
    OpponentChainLevel = 5;
    ChainCount = 1;
    ExchangeDamage();
    EXPECT_EQ(SoundsPlayed(), (std::vector<std::pair<int, int>>{{kDamage, PlayBackground},
                                                                {kJingle, PlayBackground},
                                                                {kDamage, PlayBackground}}));
}

// The big banner goes over the chain banner only from an attack of 10000.
TEST_F(Sounds, TheBigChainPictureFromAnAttackOf10000) {
    // The two attacks lie on either side of the limit. The chain picture is drawn once in both
    // cases, and the big one is added at 10000 without a sound of its own.
    for (int32_t attack : {9999, 10000}) {
        SCOPED_TRACE(attack);
        kittest::ClearTrace();
        ChainCount = 3;
        AttackTotal = attack;
        ShowChainBanner();
        EXPECT_EQ(support::CountEvents("BlitGraph", {"0", "0", std::to_string(ChainPicture)}), 1u);
        EXPECT_EQ(support::CountEvents("BlitGraph", {"0", "0", std::to_string(BigChainPicture)}),
                  attack > 9999 ? 1u : 0u);
        EXPECT_EQ(SoundsPlayed(), (std::vector<std::pair<int, int>>{{kChain, PlayBackground}}));
    }
}

// Every resolution ends with one chance of 0..100, whoever plays and whatever cleared.
TEST_F(Sounds, EveryResolutionDrawsOneChanceOf100) {
    for (int32_t character : {3, 4, 10}) {
        for (bool clears : {false, true}) {
            SCOPED_TRACE(character * 10 + clears);
            kittest::ClearTrace();
            for (int8_t& cell : Board) cell = BlockEmpty;
            if (clears) SetColumn(0, {Y, R, R, R, Y, Y});
            PlayerCharacter = character;
            PlayerGauge = 100;
            kittest::QueueRandomResults({50});
            ResolveChain();
            // Other draws may come before it with other limits, so the test asks for exactly one
            // draw of 100 and for that draw to be the last. A second one, for instance one per
            // pass, would fail the case with the two-pass column.
            EXPECT_EQ(support::CountEvents("PickRandomNumber", {"100"}), 1u);
            const auto draws = support::EventsOf("PickRandomNumber");
            // Stops here on an empty list, since back() needs at least one draw.
            ASSERT_FALSE(draws.empty());
            EXPECT_EQ(draws.back().args[0], "100");
        }
    }
}

}  // namespace
