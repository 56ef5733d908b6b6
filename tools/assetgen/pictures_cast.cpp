// The cast: portraits for the three HP bands, the story-only figures and the select pages.
#include <array>
#include <string>

#include "story/cast.h"
#include "tools/assetgen/pictures_parts.h"

namespace pictures {

using draw::Canvas;
using draw::Extra;
using draw::Hair;
using draw::Look;
using draw::Mood;
using draw::Rgb;

namespace {

constexpr Rgb kSkin{250, 215, 180};
constexpr Rgb kPaleSkin{245, 225, 215};

// Figures are looked up by stem, not by id, because ids repeat: "bakkasu" shares 1 with "peruto",
// "kesijo" shares 100 with "kerushi", and the side figures all have -1. The fifth entry must stay
// in its place, as FindFigure falls back on index 4. Drawers keep references into this array.
const std::array kFigures = {
    Figure{0,
           "serubo",
           "",
           "",
           "ポルカ部員　お酒によわい",
           "タイムアップ",
           "５ふんで　じめつ",
           {{50, 100, 220}, {120, 80, 40}, kSkin, {90, 60, 30}, Hair::Short, Extra::Glasses}},
    Figure{1,
           "peruto",
           "",
           "",
           "のめないのに　がんばる部員",
           "バッカスへんしん",
           "３０びょう　さけの神に",
           {{50, 160, 70}, {70, 55, 40}, kSkin, {40, 90, 160}, Hair::Spiky, Extra::Headband}},
    Figure{2,
           "gurimo",
           "",
           "",
           "部でいちばん　のめる男",
           "",
           "くらうと　ゲージ＋５０",
           {{240, 140, 30},
            {80, 45, 20},
            kSkin,
            {80, 50, 20},
            Hair::Buzz,
            Extra::None,
            Extra::None,
            1.08,
            1.25}},
    Figure{3,
           "okuta",
           "",
           "",
           "ＯＢをも　のみたおす",
           "プリセットさかもり",
           "じんけいが　ふってくる",
           {{130, 60, 180}, {100, 30, 120}, kSkin, {170, 40, 40}, Hair::Mohawk, Extra::None}},
    Figure{4,
           "zanta",
           "",
           "",
           "ふつうの部員（しゅじんこう）",
           "",
           "とくぎは　なし",
           {{210, 45, 45}, {110, 60, 30}, kSkin, {60, 40, 20}, Hair::Bowl, Extra::None}},
    Figure{5,
           "dorube",
           "",
           "",
           "ギャグが　すべる先輩",
           "ゲージドレイン",
           "３かいまで　ゲージをすう",
           {{230, 200, 40}, {150, 150, 165}, kSkin, {50, 50, 50}, Hair::Slick, Extra::Moustache}},
    Figure{6,
           "zuberi",
           "",
           "",
           "むくちな　のんべえ",
           "ほんしょうかいほう",
           "ピンチに　こうげき　さいだい",
           {{30, 160, 160}, {30, 50, 75}, kPaleSkin, {30, 120, 120}, Hair::Fringe, Extra::None}},
    Figure{7,
           "tarumo",
           "",
           "",
           "よいつぶれたことがない",
           "ポーズのじゅつ",
           "ポーズでＳ：ＨＰ５０００",
           {{240, 120, 170},
            {200, 120, 60},
            kSkin,
            {150, 70, 40},
            Hair::Curly,
            Extra::None,
            Extra::None,
            1.06,
            1.3}},
    Figure{8,
           "bolka",
           "",
           "",
           "ポルカ部の　ぶちょう",
           "はんぶんこ",
           "ＨＰ１０００いかで　はんぶん",
           {{40, 60, 150}, {45, 35, 30}, kSkin, {40, 40, 90}, Hair::Short, Extra::CaptainCap}},
    Figure{9,
           "hasuku",
           "",
           "",
           "ＯＢもおそれぬ　おちょうしもの",
           "ぎょうののろい",
           "２５びょう　ぎょうがふる",
           {{150, 210, 50}, {240, 210, 90}, kSkin, {40, 130, 60}, Hair::Spiky, Extra::Headphones}},
    Figure{10,
           "rafuta",
           "",
           "",
           "よっぱらうと　あばれる",
           "おかわりドレイン",
           "ＨＰをすいつづける",
           {{150, 90, 40}, {200, 60, 30}, kSkin, {120, 60, 20}, Hair::Afro, Extra::None}},
    Figure{11,
           "miruda",
           "",
           "",
           "ほんだなが　うわさの部員",
           "しめきり７０びょう",
           "ゲージ３００で　ポーズＳ",
           {{165, 165, 200},
            {205, 205, 215},
            kSkin,
            {70, 70, 140},
            Hair::Long,
            Extra::WizardHat,
            Extra::Glasses}},
    Figure{12,
           "rumobekku",
           "",
           "",
           "でんせつの　ＯＢ",
           "ふじみ",
           "ＨＰ１で　ふみとどまる",
           {{210, 160, 40}, {125, 125, 130}, kSkin, {90, 60, 20}, Hair::Bald, Extra::Beard}},
    Figure{13,
           "rumobekku2",
           "ルモベック",
           "ひかりのまじゅつし",
           "かぎりない　まもりのかべ",
           "",
           "",
           {{235, 235, 245},
            {250, 225, 140},
            kPaleSkin,
            {220, 170, 30},
            Hair::Long,
            Extra::Horns,
            Extra::Beard}},
    Figure{14,
           "rumobekku3",
           "ルモベック",
           "さいしゅうけいたい",
           "さいきょうの　さけまじゅつし",
           "",
           "",
           {{95, 30, 125},
            {70, 25, 50},
            {215, 190, 205},
            {230, 30, 30},
            Hair::Bald,
            Extra::Horns,
            Extra::DemonWings}},
    Figure{
        100,
        "kerushi",
        "",
        "",
        "いせかいの　おひめさま",
        "ダメージキャンセル",
        "ゲージ満タンで　ダメージをけす",
        {{250, 165, 200}, {250, 220, 100}, kPaleSkin, {60, 130, 220}, Hair::Flowing, Extra::Tiara}},
    Figure{1,
           "bakkasu",
           "ジルヴァ（バッカス）",
           "さけの神",
           "さけの神の　ちからをかりた",
           "",
           "",
           {{140, 30, 90}, {70, 55, 40}, kSkin, {230, 180, 30}, Hair::Spiky, Extra::GrapeWreath}},
    Figure{100,
           "kesijo",
           "ケシ嬢",
           "",
           "ねむりの　おひめさま",
           "",
           "",
           {{150, 200, 250},
            {250, 220, 100},
            kPaleSkin,
            {60, 130, 220},
            Hair::Flowing,
            Extra::Tiara,
            Extra::Veil}},
    Figure{-1,
           "pirune",
           "",
           "",
           "いざかやの　かんばんむすめ",
           "",
           "",
           {{80, 200, 220}, {240, 120, 60}, kSkin, {40, 120, 60}, Hair::Long, Extra::Apron}},
    Figure{-1,
           "buramu",
           "",
           "",
           "ゲームずきの　部員",
           "",
           "",
           {{140, 50, 60}, {45, 45, 70}, kSkin, {60, 60, 60}, Hair::Short, Extra::Hood}},
};

// A beer mug raised in a toast.
void Mug(Canvas& c, int x, int y) {
    // x and y are the corner of the glass, not of the whole drawing: the dark shape behind it
    // reaches 2 pixels further on each side, and the handle sticks out on the right.
    c.RoundRect(x - 2, y - 2, 34, 44, 6, draw::kInk);
    c.RoundRect(x, y, 30, 40, 5, Rgb{250, 190, 40});
    c.Rect(x, y, 30, 10, Rgb{255, 255, 240});
    c.Ring(x + 34, y + 20, 8, 11, 4, draw::kInk);
}

// The select page of one character, like a page in a book of the club's members.
void SelectPage(Canvas& c, const Figure& m, int page) {
    // The figure's body colour tints the cover, the disc, the rule and the panels, so each page
    // gets its own look from the roster alone.
    const Rgb accent = m.look.body;
    c.Fill(draw::Shade(accent, 0.45));
    // The open book: two cream pages with a shadow in the fold.
    c.RoundRect(20, 30, 600, 420, 14, Rgb{90, 60, 40});
    c.Rect(32, 40, 284, 400, Rgb{250, 244, 226});
    c.Rect(324, 40, 284, 400, Rgb{250, 244, 226});
    // The two gradients mirror each other and darken towards the fold, the 8 pixel gap between the
    // pages at x 316..323.
    c.HGradient(296, 40, 20, 400, Rgb{250, 244, 226}, Rgb{200, 190, 170});
    c.HGradient(324, 40, 20, 400, Rgb{200, 190, 170}, Rgb{250, 244, 226});
    // The figure on the left page, over a coloured disc.
    c.Circle(174, 220, 128, draw::Mix(accent, draw::kWhite, 0.55));
    draw::DrawFigure(c, 174, 190, 1.55, m.look, Mood::Happy);
    // Repaints the top and bottom 20 pixels of the left page, so that any part of the figure
    // reaching there is covered. It must follow the figure and come before the page number, which
    // is written in the upper strip.
    c.Rect(32, 40, 284, 20, Rgb{250, 244, 226});
    c.Rect(32, 420, 284, 20, Rgb{250, 244, 226});
    draw::Text(c, "No." + std::to_string(page), 44, 44, Style(20, draw::Shade(accent, 0.6)));
    // The right page: name, nickname, role and special.
    draw::TextFit(c, kTitle, 466, 50, 260, Style(22, Rgb{200, 60, 90}));
    c.Rect(340, 84, 252, 4, accent);
    draw::TextFit(c, Name(m), 466, 100, 256,
                  Style(40, draw::kInk, 3, draw::Mix(accent, draw::kWhite, 0.6)));
    // Runs down the page as parts are added, so a missing nickname leaves no hole. With one, the
    // role stands at 200 and the special at 250; without one, they stand at 160 and 210.
    int y = 160;
    if (!Nickname(m).empty()) {
        draw::TextFit(c, "「" + std::string(Nickname(m)) + "」", 466, y, 256,
                      Style(26, draw::Shade(accent, 0.7)));
        y += 40;
    }
    draw::TextFit(c, m.role, 466, y, 256, Style(22, draw::kInk));
    y += 50;
    // There are three cases. A named special gets a tall panel with its note beneath, a note alone
    // gets a lower panel, as for "gurimo", and with neither, as for "rumobekku3", no panel is
    // drawn.
    if (!m.special.empty()) {
        Panel(c, 342, y, 248, 78, draw::Mix(accent, draw::kWhite, 0.75), draw::Shade(accent, 0.7));
        draw::TextFit(c, "ひっさつ：" + std::string(m.special), 466, y + 8, 236,
                      Style(22, draw::kInk));
        draw::TextFit(c, m.special_note, 466, y + 42, 236, Style(20, draw::Shade(accent, 0.5)));
    } else if (!m.special_note.empty()) {
        Panel(c, 342, y, 248, 50, draw::Mix(accent, draw::kWhite, 0.75), draw::Shade(accent, 0.7));
        draw::TextFit(c, m.special_note, 466, y + 12, 236, Style(20, draw::kInk));
    }
    // The position is fixed and still clear of the panel, which ends at 250 + 78 = 328 at the
    // lowest.
    draw::TextCentred(c, "←→：めくる　Ｚ：けってい", 466, 392, Style(20, Rgb{90, 70, 60}));
    draw::TextCentred(c, "キャラクターセレクト", 320, 452, Style(20, draw::kWhite));
}

}  // namespace

// Takes the first entry with this stem. An unknown stem gives "zanta" instead of an error, so a
// typing slip shows up only as the wrong character in a picture. The reference points into the
// constant table, so drawers may keep it.
const Figure& FindFigure(std::string_view stem) {
    for (const Figure& f : kFigures) {
        if (f.stem == stem) return f;
    }
    return kFigures[4];
}

// The form's own name has to be tried first. "bakkasu" carries id 1, so asking the cast first
// would give it the name of "peruto".
std::string_view Name(const Figure& f) {
    if (!f.form.empty()) return f.form;
    if (const CastMember* member = FindCastMember(f.id)) return member->FullName;
    // Side figures share the id -1, so the stem is what tells them apart here. If nothing matches,
    // the name is empty.
    for (const SideFigure& side : SideFigures) {
        if (f.stem == side.Picture) return side.Name;
    }
    return {};
}

std::string_view Nickname(const Figure& f) {
    // Returns the form's title even when it is empty, as for "kesijo". Going on to the cast would
    // put the member's nickname under a different name.
    if (!f.form.empty()) return f.form_title;
    if (const CastMember* member = FindCastMember(f.id)) return member->Nickname;
    return {};
}

void AddCastPictures(Registry& r) {
    // `m` refers to an entry of kFigures, so the drawers below can capture it by reference and
    // outlive this loop.
    for (const Figure& m : kFigures) {
        // These figures get one portrait without a number in its name, so they skip the set of
        // three.
        if (m.stem == "kesijo" || m.stem == "pirune" || m.stem == "buramu") {
            r[std::string(m.stem) + ".bmp"] = [&m](Canvas& c) {
                c.Paste(draw::Portrait(m.look, Mood::Happy), 0, 0);
            };
            continue;
        }
        for (int band = 0; band < 3; ++band) {
            r[std::string(m.stem) + std::to_string(band) + ".bmp"] = [&m, band](Canvas& c) {
                // The band is used directly as a Mood, so the first three values of that enum must
                // stay in the order of the files: "serubo0.bmp" shows the mood with value 0.
                c.Paste(draw::Portrait(m.look, static_cast<Mood>(band)), 0, 0);
            };
        }
    }
    // Character 4 back in the real bar, raising a toast.
    r["zanta.bmp"] = [](Canvas& c) {
        // A copy, so that the change of clothes does not touch the roster entry shared with the
        // other pictures. The file has no band number and so does not replace zanta0 to zanta2.
        Look l = FindFigure("zanta").look;
        l.body = Rgb{240, 240, 235};
        c.Paste(draw::Portrait(l, Mood::Happy), 0, 0);
        Mug(c, 112, 118);
    };
    // Select pages: ids 0..13 by index, index 14 for the princess (id 100).
    const std::array<std::string_view, 15> pages = {
        "serubo", "peruto", "gurimo", "okuta",  "zanta",     "dorube",     "zuberi", "tarumo",
        "bolka",  "hasuku", "rafuta", "miruda", "rumobekku", "rumobekku3", "kerushi"};
    // The bound must equal the length of `pages`. The position in that list decides the file name,
    // so moving a stem moves its page.
    for (int i = 0; i < 15; ++i) {
        const Figure& m = FindFigure(pages[i]);
        // `m` is captured by reference because it belongs to the roster, not to the local list;
        // `i` is captured by value, since it ends with the loop.
        r["mode" + std::to_string(i) + ".jpg"] = [&m, i](Canvas& c) {
            SelectPage(c, m, i == 14 ? 100 : i);
        };
    }
}

}  // namespace pictures
