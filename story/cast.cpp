// The cast: the club's members by CharacterId (surnames after the roster's stems), and the
// figures of the scenes who are not in the roster.
#include "story/story.h"

const std::vector<CastMember> Cast = {
    {0, "serubo", "ミカエル・セルボ", "セル"},
    {1, "peruto", "ジルヴァ・ペルト", "ジル"},
    {2, "gurimo", "ガルド・グリモ", "グリ"},
    {3, "okuta", "レオン・オクタ", "オクタン"},
    {4, "zanta", "カイ・ザンタ", "ザン"},
    {5, "dorube", "ハンス・ドルベ", "ドルブ"},
    {6, "zuberi", "ニコ・ズベリ", "ズベ"},
    {7, "tarumo", "ペッカ・タルモ", "トロッピ"},
    {8, "bolka", "ヴィクトル・ボルカ", "ボルカ部長"},
    {9, "hasuku", "ユーリ・ハスク", "ハッスー"},
    {10, "rafuta", "ティモ・ラフタ", "プッカー"},
    {11, "miruda", "オスカー・ミルダ", "ミル"},
    // The old boy, the hidden boss, in his three forms.
    {12, "rumobekku", "アルノ・ルモベック", "ベックさん"},
    {13, "rumobekku", "アルノ・ルモベック", "ベックさん"},
    {14, "rumobekku", "アルノ・ルモベック", "ベックさん"},
    // The princess of the other world.
    {100, "kerushi", "エマ・ケルシ", "ケシ嬢"},
};

const std::vector<SideFigure> SideFigures = {
    {"buramu", "ブラム", "ミルダの飲み仲間（ステージ8の左）"},
    {"pirune", "ピルネ", "二次会の行き先を相談する人物（ステージ6の左）"},
    {"", "フィズリ", "グリモが想い続ける女性"},
};

const CastMember* FindCastMember(int32_t id) {
    for (const CastMember& member : Cast) {
        if (member.id == id) return &member;
    }
    return nullptr;
}
