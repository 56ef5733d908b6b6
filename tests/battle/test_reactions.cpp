// The reactions to the peer's special state, driven by records as the peer sends them.
#include <optional>

#include "support/versus_test.h"

namespace {

// The player starts at full HP and partly filled gauge, so both kinds of loss are visible. Versus
// mode is required, because story mode does not react to a peer state.
class Reactions : public versustest::KitTest {
  protected:
    void SetUp() override {
        versustest::KitTest::SetUp();
        IsStoryMode = 0;
        NetHandle = 77;
        PlayerCharacter = 2;
        PlayerMaxHp = 5800;
        PlayerHp = 5800;
        PlayerGaugeMax = 280;
        PlayerGauge = 120;
        OpponentMaxHp = 5000;
        OpponentHp = 5000;
        // No key is held, so the player starts no special move that could mix with the reactions.
        kittest::HoldKeys(0);
    }
};

// One battle frame as far as the peer's state goes: the reactions first, then the record that
// arrived in this frame, if any (as UpdateOpponent applies it).
void Frame(std::optional<int32_t> peerState, int32_t drain = 0) {
    // The reactions run before the record is applied, so a state that arrives in one frame is
    // answered in the next. Tests therefore need one more frame after their last record.
    UpdateSpecialMoves();
    if (!peerState) return;
    uint8_t bytes[VersusRecordBytes];
    // Attack and chain are 0, so the record adds no pending damage and leaves the level alone. It
    // passes through the byte form, as a received one would.
    EncodeVersusRecord(VersusRecord{4000, 50, 0, drain, *peerState, 0}, bytes);
    ApplyVersusRecord(DecodeVersusRecord(bytes));
}

std::vector<std::string> Files(const std::string& stem, int copies) {
    std::vector<std::string> out;
    for (int i = 0; i < copies; ++i) out.push_back(stem);
    return out;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(Reactions, TableOfPeerStates) {
    using S = std::optional<int32_t>;
    // An empty entry is not the same as 0: 0 is a record that reports no special state, while an
    // empty one brings no record and leaves the last state standing.
    const S none;
    struct Case {
        const char* what;
        int32_t opponent;
        std::vector<S> records;  // one entry per frame; none = no record in that frame
        int32_t hpAfter, seenAfter, gaugeAfter;
        std::vector<std::string> loads;
    };
    const std::vector<std::string> bakkasu = {"pkfile\\bakkasu.jpg", "pkfile\\bakkasu0.bmp",
                                              "pkfile\\bakkasu1.bmp", "pkfile\\bakkasu2.bmp"};
    const std::vector<std::string> peruto = {"pkfile\\peruto0.bmp", "pkfile\\peruto1.bmp",
                                             "pkfile\\peruto2.bmp"};
    // Most states use the seen mark to show their pictures once. In the preset mode case a 0
    // clears the mark, so the second run of 3 loads the picture again. For drains the mark is a
    // counter that a 0 does not reset, and it reaches 3. Time-up sets no mark: its single record
    // is followed by three frames and loads three pictures. A knockout acts only while the mark is
    // 0, so after a transformation has been seen the HP stays at 5800.
    const std::vector<Case> cases = {
        {"two drains in one record count once",
         5,
         {5, none, none},
         5800,
         1,
         0,
         {"pkfile\\dorbkime.jpg"}},
        {"three drains in three records, never cleared",
         5,
         {5, 0, 5, 0, 5, 0, 0},
         5800,
         3,
         0,
         Files("pkfile\\dorbkime.jpg", 3)},
        {"rates maxed shown once", 6, {6, 6, 6, 6}, 5800, 1, 120, {"pkfile\\zuberikime.jpg"}},
        {"preset mode shown again after it ended",
         3,
         {3, 3, 0, 3, 3},
         5800,
         1,
         120,
         Files("pkfile\\okutakime.jpg", 2)},
        {"half HP shown once", 8, {8, 8, 8}, 5800, 1, 120, {"pkfile\\bolkakime.jpg"}},
        {"transformation and back against 1",
         1,
         {1, 1, 0, 0},
         5800,
         0,
         120,
         Join({bakkasu, peruto})},
        {"transformation and back against 11", 11, {1, 1, 0, 0}, 5800, 0, 120, bakkasu},
        {"survival pictures then 0 HP", 12, {12, 12, 12}, 0, 1, 120, {"pkfile\\rumokime.jpg"}},
        {"time-up on every frame",
         0,
         {13, none, none},
         5800,
         0,
         120,
         Files("pkfile\\serukime.jpg", 3)},
        {"damage cancel shown once", 100, {100, 100, 100}, 5800, 1, 120, {"pkfile\\kesikime.jpg"}},
        {"row curse shows nothing here", 9, {9, 9}, 5800, 0, 120, {}},
        {"deadline shows nothing", 11, {11, 11}, 5800, 0, 120, {}},
        {"unknown states show nothing",
         4,
         {2, 4, 7, 14, 15, 98, 101, -1, INT32_MIN, INT32_MAX, 0},
         5800,
         0,
         120,
         {}},
        {"knockout after the transformation was seen", 1, {1, 99, 99}, 5800, 1, 120, bakkasu},
        {"knockout with no mark yet", 1, {99, 99}, 0, 1, 120, {"pkfile\\vekuamakime.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kittest::ClearTrace();
        PlayerHp = 5800;
        PlayerGauge = 120;
        OpponentCharacter = c.opponent;
        OpponentSpecialState = 0;
        // State and mark outlive a case, and a leftover mark would suppress the pictures of the
        // next one.
        OpponentSpecialSeen = 0;
        // Only a drain state carries a drain amount. An empty entry compares unequal to it and
        // passes 0, which goes unused.
        for (const S& state : c.records) Frame(state, state == SpecialGaugeDrain ? 999 : 0);
        // This frame answers the last record of the list, which has only been stored so far.
        Frame(none);
        EXPECT_EQ(PlayerHp, c.hpAfter);
        EXPECT_EQ(OpponentSpecialSeen, c.seenAfter);
        EXPECT_EQ(PlayerGauge, c.gaugeAfter);
        // Names and order both have to match, so a picture loaded twice or too early fails as
        // well.
        EXPECT_EQ(support::LoadedPictures(), c.loads);
    }
}

TEST_F(Reactions, ExtraDrainCosts2000OnEveryFrame) {
    OpponentCharacter = 10;
    // This frame only stores the state. The first 2000 are lost in the next one.
    Frame(SpecialExtraDrain);
    // No further record arrives, yet each frame repeats the cost because the state stands and no
    // mark is set. 1800 - 2000 gives -200: this reaction does not stop at 0.
    for (int32_t expected : {3800, 1800, -200}) {
        kittest::ClearTrace();
        Frame(std::nullopt);
        EXPECT_EQ(PlayerHp, expected);
        EXPECT_EQ(support::LoadedPictures(),
                  (std::vector<std::string>{"pkfile\\rafutakime.jpg", "pkfile\\rafutakime2.jpg"}));
        EXPECT_EQ(OpponentSpecialSeen, 0);
    }
}

TEST_F(Reactions, SurvivalShowsThePeersPictures) {
    OpponentCharacter = 12;
    Frame(SpecialSurvived);
    kittest::ClearTrace();
    Frame(std::nullopt);
    // The four picture and sound lines checked below are part of these 72, which leaves 68 waits.
    EXPECT_EQ(support::LinesOf({"DrawImageFile", "PlaySoundHandle", "WaitMilliseconds"}).size(),
              65u + 1 + 6);
    const auto tail = support::LinesOf({"DrawImageFile", "PlaySoundHandle"});
    // The order matters: each picture is drawn before its sound, and the jingle comes before the
    // damage sound.
    EXPECT_EQ(tail, (std::vector<std::string>{
                        "DrawImageFile 50 300 pkfile\\rumokime2.jpg 0",
                        "PlaySoundHandle " + std::to_string(versustest::kJingle) + " 1 1",
                        "DrawImageFile 50 300 pkfile\\rumokime3.jpg 0",
                        "PlaySoundHandle " + std::to_string(versustest::kDamage) + " 1 1"}));
    EXPECT_EQ(PlayerHp, 0);
}

TEST_F(Reactions, TimeUpRestsAtItsOwnPlace) {
    OpponentCharacter = 0;
    Frame(SpecialTimeUp);
    kittest::ClearTrace();
    Frame(std::nullopt);
    std::vector<std::string> places;
    for (const auto& e : support::EventsOf("BlitGraph")) {
        if (e.args[2] == std::to_string(CutInPicture))
            places.push_back(e.args[0] + "," + e.args[1]);
    }
    // The picture enters at x 640 and rests at 250 after 39 moves, 10 pixels each on average, at a
    // height of 100.
    ASSERT_EQ(places.size(), 40u);
    EXPECT_EQ(places.front(), "640,100");
    EXPECT_EQ(places.back(), "250,100");
}

TEST_F(Reactions, StoryModeNeverReacts) {
    IsStoryMode = 1;
    OpponentCharacter = 10;
    for (int frame = 0; frame < 50; ++frame) UpdateSpecialMoves();
    // A reaction would leave a loaded picture, lost HP or a seen mark, so all three are checked.
    EXPECT_TRUE(support::LoadedPictures().empty());
    EXPECT_EQ(PlayerHp, 5800);
    EXPECT_EQ(OpponentSpecialSeen, 0);
}

// The opponent's special-move marks follow the drains seen from a character 5 peer.
TEST_F(Reactions, DrainsSeenCountDownTheOpponentsMarks) {
    OpponentCharacter = 5;
    // The index is the number of drains seen so far, and each one takes a mark away from the three
    // at the start.
    const std::vector<size_t> marksAfter = {3, 2, 1, 0};
    for (size_t drains = 0; drains < marksAfter.size(); ++drains) {
        SCOPED_TRACE(drains);
        kittest::ClearTrace();
        // The screen is drawn before this round's drain, so the first round shows the untouched
        // three marks.
        DrawBattleScreen();
        size_t marks = 0;
        for (const auto& e : support::EventsOf("BlitGraph")) {
            // The icon handle is matched together with x 480, so the same icon drawn at another x
            // is not counted.
            marks += e.args[0] == "480" && e.args[2] == std::to_string(SpecialIcon);
        }
        EXPECT_EQ(marks, marksAfter[drains]);
        Frame(SpecialGaugeDrain, 999);
        // The drain is counted in this frame, when the reactions see the state that the frame
        // before has stored.
        Frame(std::nullopt);
    }
}

}  // namespace
