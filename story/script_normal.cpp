// The scenes of the normal route: stages 0 to 11 and -1 (the hidden boss after the challenge).
#include "game/game_state.h"
#include "kit/kit.h"
#include "story/story.h"

namespace {

const SequencePicture PoseBase{"pkfile\\zuberikime2.jpg", 0, 0, 0};
const SequencePicture PosePanel3{"pkfile\\zuberikime3.bmp", 120, 100, 1};
const SequencePicture PosePanel4{"pkfile\\zuberikime4.bmp", 350, 100, 1};
const SequencePicture PosePanel5{"pkfile\\zuberikime5.bmp", 120, 300, 1};
const SequencePicture PosePanel6{"pkfile\\zuberikime6.bmp", 350, 300, 1};
const SequencePicture PosePanel7{"pkfile\\zuberikime7.bmp", 50, 80, 1};

// Lines that several pages say word for word.
constexpr const char* Silence = "……。";
constexpr const char* Gulping = "ゴクッ、ゴクッ、ゴクッ……";
constexpr const char* RumobekkuChant = "る～もべっく！る～もべっく！";
constexpr const char* NoText = "";

}  // namespace

// The panels pile up one by one, each with a thud; the last frame stays on the back screen.
const PagePictureSequence FinishingPoseSequence{{
    {{PoseBase}, FrameShow::Presented, nullptr, 1000},
    {{PoseBase, PosePanel3}, FrameShow::Presented, &DamageSound, 300},
    {{PoseBase, PosePanel3, PosePanel4}, FrameShow::Presented, &DamageSound, 300},
    {{PoseBase, PosePanel3, PosePanel4, PosePanel5}, FrameShow::Presented, &DamageSound, 300},
    {{PoseBase, PosePanel3, PosePanel4, PosePanel5, PosePanel6},
     FrameShow::Presented,
     &DamageSound,
     300},
    {{PoseBase, PosePanel7, PosePanel3, PosePanel4, PosePanel5, PosePanel6},
     FrameShow::Copied,
     &JingleSound,
     300},
}};

const std::vector<StoryStageScript> NormalRouteScript = {
    // Left: ドルベ; right: ズベリ, the opponent.
    {0,
     {
         {0,
          {PageText{{{10, "ニコ・ズベリ。ふだんは無口な男だが、"},
                     {42, "酒が入るとその本性が現れる……。"}}}},
          0},
         {1,
          {PageText{{{10, "高校のときさ、仲のいい女の子が"},
                     {42, "いたんだよ。これがまたいい子でさ。"}}}},
          0},
         {2, {PageText{{{10, Silence}}}}, 0},
         {3, {PageText{{{10, "でさ、毎日その子と一緒に帰ってさ……"}}}}, 0},
         {4,
          {PageText{{{10, "…………ドルベ。"}, {42, "で、その子とは寝たのか？"}}}, PageWaitKey{},
           FinishingPoseSequence},
          0},
         {5, {PageText{{{10, "ね、寝てねえよ！"}, {42, "あいつはただの友達だって！"}}}}, SkipToEnd},
     }},
    // Left: the player; right: タルモ, the opponent.
    {1,
     {
         {0,
          {PageText{{{10, "ペッカ・タルモ。飲み会で酔いつぶれた"},
                     {42, "姿を、まだ誰も見たことがない。"}}}},
          0},
         {1, {PageText{{{10, "トロッピ、つぶれたらどうなるの？"}}}}, 0},
         {2, {PageText{{{10, "さあ……どうなるんだろうね。"}}}}, SkipToEnd},
     }},
    // Left: the player; right: ボルカ, the opponent.
    {2,
     {
         {0,
          {PageText{{{10, "ヴィクトル・ボルカ。頼れる部長だが、"},
                     {42, "ひとたび酔うと、手のつけられない"},
                     {74, "からみ酒に変わり果てる。"}}}},
          0},
         {1, {PageText{{{10, "部長、家どこでしたっけ？"}}}}, 0},
         {2,
          {PageText{{{10, "ん～……なんとか町の……えっと……"}}}, PageWaitKey{},
           PagePicture{"pkfile\\bolkakime.jpg", 0, 0, 0}, PageWaitKey{},
           PageCutIn{"pkfile\\bolkakime.jpg"}},
          0},
         {3,
          {PageText{{{10, "その後、ミルダに送られて帰る途中、"},
                     {42, "部長は「俺はここで寝る」と宣言し、"},
                     {74, "バス停で横になって皆を困らせた。"}}}},
          SkipToEnd},
     }},
    // Left: the player; right: ペルト, the opponent.
    {3,
     {
         {0,
          {PageText{{{10, "ジルヴァ・ペルト。酒には弱いが、"},
                     {42, "それでも果敢に挑み続ける男である。"}}}},
          0},
         {1, {PageText{{{10, "ぺ～ると！ぺ～ると！ぺ～ると！"}}}}, 0},
         {2, {PageText{{{10, Gulping}}}}, 0},
         {3, {PageText{{{10, "ぺ～ると！ぺ～ると！"}}}}, 0},
         {4, {PageText{{{10, Gulping}}}}, 0},
         {5, {PageText{{{10, "ぺ～ると！ぺ～……"}}}}, 0},
         {6, {PageText{{{10, "うっ……おえぇぇ……"}}}}, 0},
         {7,
          {PageText{{{10, "ジル～！！"}, {42, "セルボ、タオル持ってきて！タオル！"}}}},
          SkipToEnd},
     }},
    // Left: the player; right: ドルベ, the opponent. His jokes are past words.
    {4,
     {
         {0,
          {PageText{{{10, "ハンス・ドルベ。部内の誰よりも、"},
                     {42, "凍った道よりも、ギャグがスベる男。"}}}},
          1},
         {2, {PageText{{{10, NoText}}}}, 0},
         {3, {PageText{{{10, Silence}}}}, 0},
         {4, {PageText{{{10, NoText}}}}, 0},
         {5, {PageText{{{10, Silence}}}}, SkipToEnd},
     }},
    // Left: the player; right: グリモ, the opponent.
    {5,
     {
         {0,
          {PageText{{{10, "ガルド・グリモ。部内でいちばんの"},
                     {42, "酒豪として、その名をとどろかせる。"}}}},
          0},
         {1, {PageText{{{10, "ぐ～りも！ぐ～りも！"}}}}, 0},
         {2, {PageText{{{10, Gulping}}}}, 0},
         {3,
          {PageText{{{10, "ところでグリモ、フィズリさんとは"}, {42, "その後どうなってんの？"}}}},
          0},
         {4,
          {PageText{{{10, "まだあきらめてねえぞ！"},
                     {42, "（半年間、何度もあきらめかけたが）"},
                     {74, "（それでもまだあきらめていない）"}}}},
          SkipToEnd},
     }},
    // Left: ピルネ; right: ハスク, the opponent.
    {6,
     {
         {0,
          {PageText{
              {{10, "ユーリ・ハスク。酔えばＯＢすら"}, {42, "軽くあしらう、おそれ知らずの男。"}}}},
          0},
         {1, {PageText{{{10, "二次会どうする？"}, {42, "ベックさんちとか、どうよ？"}}}}, 0},
         {2, {PageText{{{10, Silence}}}}, 0},
         {3, {PageText{{{10, "なあ、どうするよ？"}}}}, 0},
         {4,
          {PageText{
              {{10, "ベックさんち！いいっすね～！"}, {42, "よし、みんなで押しかけましょう！"}}}},
          SkipToEnd},
     }},
    // Left: the player; right: セルボ, the opponent.
    {7,
     {
         {0,
          {PageText{
               {{10, "ミカエル・セルボ。酒に弱く、"}, {42, "ついでにアッチの方も弱いらしい。"}}},
           PageWaitKey{}, PagePicture{"pkfile\\serukime.jpg", 0, 0, 0}, PageWaitKey{},
           PageCutIn{"pkfile\\serukime.jpg"}},
          1},
         {2, {PageText{{{10, "ちょっと、トイレ行ってきます……。"}}}}, SkipToEnd},
     }},
    // Left: ブラム; right: ミルダ, the opponent.
    {8,
     {
         {0,
          {PageText{{{10, "オスカー・ミルダ。親が下宿に来た時も"},
                     {42, "例の本棚を隠さなかったという話は、"},
                     {74, "もはや部の伝説である。"}}}},
          1},
         {2, {PageText{{{10, "ブラム、『星降る丘』って知ってる？"}}}}, SkipToEnd},
     }},
    // Left: ボルカ; right: ラフタ, the opponent.
    {9,
     {
         {0,
          {PageText{{{10, "ティモ・ラフタ。泥酔した彼を見た"},
                     {42, "ある外国人は、彼をこう評した。"},
                     {74, "「Crazy Monkey」と。"}}}},
          0},
         {1, {PageText{{{10, "お、おいラフタ、大丈夫か？"}}}}, 0},
         {2,
          {PageText{{{10, "ボラーレ～～！！"}}}, PageSound{"pkfile\\borare.wav", PlayBackground}},
          0},
         {3, {PageText{{{10, "やめろ！ビールをかけるな！"}, {42, "こっちに向けるなって！"}}}}, 0},
         {4, {PageText{{{10, "……うっ、おぼろろろろ……"}}}}, 0},
         {5, {PageText{{{10, "うわぁ……こいつ、ゲロで"}, {42, "顔を洗ってやがる……。"}}}}, SkipToEnd},
     }},
    // Left: ルモベック; right: オクタ, the opponent.
    {10,
     {
         {0,
          {PageText{{{10, "レオン・オクタ。その攻撃力は、"},
                     {42, "あの伝説のＯＢ、ベックさんですら"},
                     {74, "撃沈させるという。"}}}},
          1},
         {2, {PageText{{{10, "さあ、る～もべっく！る～もべっく！"}}}}, 0},
         {3, {PageText{{{10, Gulping}}}}, 0},
         {4, {PageText{{{10, RumobekkuChant}}}}, 0},
         {5, {PageText{{{10, Gulping}}}}, 0},
         {6,
          {PageText{{{10, "すいませーん！生中２０個と"}, {42, "ウイスキー５つお願いしまーす！"}}}},
          SkipToEnd},
     }},
    // Left: no figure; right: オクタ, the opponent of the battle just won.
    {StageNormalFinale,
     {
         {0,
          {PageText{
              {{10, "どんなに盛り上がった飲み会にも、"}, {42, "やがて終わりの時はやって来る。"}}}},
          1},
         {2, {PageText{{{10, "じゃあ２年は一人２０００円な。"}}}}, 0},
         {3, {PageText{{{10, "は～い。"}}}}, SkipToEnd},
     }},
    // Left: オクタ; right: ルモベック, the opponent of the challenge just won.
    {StageHiddenBossIntro,
     {
         {0,
          {PageText{{{10, "アルノ・ルモベック。三十年を超える"},
                     {42, "ポルカ部の歴史の中でも、"},
                     {74, "屈指の酒豪として名を残す男である。"}}}},
          0},
         {1, {PageText{{{10, "それっ、る～もべっく！る～もべっく！"}}}}, 0},
         {2, {PageText{{{10, "ぶほっ！？"}}}}, 0},
         {3, {PageText{{{10, RumobekkuChant}}}}, 0},
         {4, {PageText{{{10, "えっ、また俺！？……ゴクッゴクッ"}}}}, SkipToEnd},
     }},
};
