// The cast: the club's members by CharacterId (surnames after the roster's stems), and the
// figures of the scenes who are not in the roster, as the story names them. Names are UTF-8.
// Plain data for the tests, storyprint and the asset generator; the game itself never names them.
#pragma once

#include <cstdint>

struct CastMember {
    int32_t Id;            // the CharacterId
    const char* Stem;      // the roster's file-name stem
    const char* FullName;  // given name, "・", surname
    const char* Nickname;  // what the club calls him or her
};

// Ids 0 to 14 and 100, ascending.
inline constexpr CastMember Cast[] = {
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

// The member with this CharacterId, or nullptr when there is none.
constexpr const CastMember* FindCastMember(int32_t id) {
    for (const CastMember& member : Cast) {
        if (member.Id == id) return &member;
    }
    return nullptr;
}

// Figures of the scenes who are not in the roster.
struct SideFigure {
    const char* Picture;  // the picture stem, or "" for none
    const char* Name;
    const char* Role;  // who the figure is, in a few words
};

inline constexpr SideFigure SideFigures[] = {
    {"buramu", "ブラム", "ミルダの飲み仲間（ステージ8の左）"},
    {"pirune", "ピルネ", "二次会の行き先を相談する人物（ステージ6の左）"},
    {"", "フィズリ", "グリモが想い続ける女性"},
};
