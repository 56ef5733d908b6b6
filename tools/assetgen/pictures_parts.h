// The picture generator's parts: each file registers the drawers of its pictures by file name.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "tools/assetgen/draw_canvas.h"
#include "tools/assetgen/draw_figure.h"
#include "tools/assetgen/draw_text.h"

namespace pictures {

// Draws one picture onto a canvas of the size the asset list gives it.
using Drawer = std::function<void(draw::Canvas&)>;
using Registry = std::map<std::string, Drawer, std::less<>>;

// The game's title, carried by its screens.
inline constexpr std::string_view kTitle = "ぽんたら☆きゅるる";

// A figure the pictures show: a member of the cast (story/cast.h), in his or her own form or
// another, or a figure outside the roster; with its look and its select-page texts.
struct Figure {
    int id;                         // the CharacterId of the member shown; -1 for a side figure
    std::string_view stem;          // portrait file stem
    std::string_view form;          // a form's own name in place of the cast's; empty for none
    std::string_view form_title;    // shown beneath a form's name; empty when none
    std::string_view role;          // who they are, one short line
    std::string_view special;       // the special move's name, or empty
    std::string_view special_note;  // how the special works, one short line
    draw::Look look;
};

// The roster in CharacterId order 0..12, then the boss's later forms, the wine-god form, the
// princess and the figures that appear only in the story.
const Figure& FindFigure(std::string_view stem);
// The name a picture gives the figure, and the nickname beneath it (empty when none): the cast's
// full name and nickname, a form's own name and title, or a side figure's name.
std::string_view Name(const Figure& f);
std::string_view Nickname(const Figure& f);

// Every picture's drawer, by file name.
Registry AllPictures();

void AddCastPictures(Registry& r);    // portraits and select pages
void AddScreenPictures(Registry& r);  // title, menus, covers, results, notices
void AddBattlePictures(Registry& r);  // battle background, digits, banners, cut-ins
void AddStoryPictures(Registry& r);   // scene backgrounds, bars, speech frames, endings

// Scenery shared between parts.
void DrawBar(draw::Canvas& c, int variant);  // the club's izakaya; variant changes the light
void DrawPlace(draw::Canvas& c, std::string_view place);  // other-world places by background name
draw::TextStyle Style(int size, draw::Rgb fill, int outline = 0, draw::Rgb edge = draw::kWhite);
// A light rounded panel with a dark rim, the usual place for captions.
void Panel(draw::Canvas& c, int x, int y, int w, int h, draw::Rgb fill, draw::Rgb rim);
// Screen title with the game's name above it.
void Heading(draw::Canvas& c, std::string_view role, draw::Rgb colour);

}  // namespace pictures
