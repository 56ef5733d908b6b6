// Every file the game opens from its asset folder pkfile/: the pictures, sounds and music pieces,
// with the size each picture is made at. The generator writes from this list and the tests check
// the generated folder and the game's own file names against it.
#pragma once

#include <array>
#include <iterator>
#include <string_view>

namespace assets {

// Holds one compile-time table that ties a file name to what the file is, how it is drawn and how
// large it is made, plus a lookup by exact name. A row is classified twice: the kind is the broad
// class that the three counts tally, and the role says how a picture is used, while for sounds and
// music it repeats the kind. All of it is constexpr, so it needs no set-up and cannot change at
// run time. A row added or removed has to be matched in the counts, and an ending photo also in
// the list of photo numbers.
enum class AssetKind { Picture, Sound, Music };

// Roles go with sizes in the table: FullScreen, CutIn, EndingPhoto and Frame rows are 640 x 480,
// Portrait rows 160 x 180 and the digit strip 1200 x 120, while Small rows vary. The role does not
// settle the SizeBasis, which is chosen per row: sandabado2.jpg is the one FullScreen row marked
// Free, and zuberikime2.jpg the one CutIn row marked Layout.
enum class AssetRole {
    // Being opaque and placed at the corner, such a picture has to fill the screen by itself;
    // drawn at a smaller size, it would leave a strip of the previous picture along the right or
    // bottom edge. The 61 rows are all JPEG files, and six of them have the extension in capitals,
    // such as mirukime2.JPG.
    FullScreen,   // drawn opaque at (0, 0) as a whole screen or background
    // Black stands for transparent, so black inside the figure would turn into a hole, and dark
    // outlines need another colour. All 55 rows are BMP files; JPEG compression would shift some
    // of the black background slightly and leave specks around the figure.
    Portrait,     // a figure on black, drawn with black left out
    // Made as large as a full screen. Of the 16 rows, 15 are Free, so their size may be changed
    // without upsetting the layout; zuberikime2.jpg is the exception and has to stay at 640 x 480.
    CutIn,        // slides in over the battle screen
    // The 26 rows are two sets of 13, one photo in each set for every entry of
    // kEndingPhotoNumbers. A number added there needs a row in both sets: 15 would call for
    // endp15.jpg and endpi15.jpg.
    EndingPhoto,  // drawn beneath an ending frame, panned up to 370 px
    // The picture beneath shows through wherever the key colour stands, so a frame needs an area
    // of exactly that colour and must not use it in the parts meant to be seen. The six rows, k1
    // to k3 and end3, end5 and end7, are BMP files, since JPEG would blur the key colour along the
    // edges.
    Frame,        // full-screen overlay drawn with its key colour left out
    // The 15 rows range from 32 x 15 for hissatu.bmp to 540 x 340 for zuberikime7.bmp, and all are
    // marked Free. Eleven are BMP and four are JPEG, so the file format has to be taken from the
    // name and not from the role.
    Small,        // banners, panels, marks and the menu cursor
    // Counting cells from 0, cell i covers the columns from 120 * i to 120 * i + 119: cell 7
    // starts at x = 840, and cell 9 ends at 1199, the last column of the 1200. Another width would
    // cut through the digits, which is why the row is marked Layout.
    DigitStrip,   // Num.bmp: ten 120 x 120 digits side by side
    // Goes with AssetKind::Sound in all ten rows. It tells nothing beyond the kind, but the field
    // has to hold some role, and none of the picture roles would be true.
    Sound,
    // Covers the MP3 pieces and gekitei.mid alike, so code that writes or plays them differently
    // has to look at the extension.
    Music,
};

// Layout: the screen layout needs exactly this size. Free: any size works; this one fits every use.
enum class SizeBasis { Layout, Free };

// A plain aggregate without constructors or default values, which lets the table be built at
// compile time. The rows are filled by position, so moving a field or putting a new one in the
// middle means editing every row.
struct AssetName {
    // A view and not a copy: in the table it points at string literals, which live as long as the
    // program, so a row must not be given a name from a temporary string. The extension is part of
    // the key, because stems repeat: select.wav is a sound and select.mp3 a music piece.
    std::string_view name;  // the file name inside pkfile/, exact case
    // The compiler does not check that kind and role agree, so a new row needs a fitting pair:
    // Sound with Sound, Music with Music, and Picture with one of the seven roles that describe
    // drawing.
    AssetKind kind;
    // Both enums are scoped, so AssetKind::Sound and AssetRole::Sound are separate types that
    // cannot be compared or swapped by mistake; a row with the two fields in the wrong order does
    // not compile.
    AssetRole role;
    // In pixels. Sound and music rows hold 0 here and in the height, so look at the kind before
    // using the size to allocate an image or to divide by it.
    int width;   // pictures only
    // Width and height are both int, so swapping them in a row still compiles. The digit strip
    // shows the order: 1200, 120 is a wide picture, not a tall one.
    int height;  // pictures only
    // Carries meaning for pictures alone; sound and music rows are marked Free merely to fill the
    // field. Before changing a picture's size, check this: a Layout row is tied to positions on
    // the screen.
    SizeBasis basis;
};

// The rows are not sorted by name, kind or role, so a lookup has to scan them, and a binary search
// would miss entries. Names must stay unique, because a second row with the same name would never
// be found by FindAsset yet would still be tallied with its kind. The compiler takes the length
// from the rows, now 180 + 10 + 23 = 213. Being inline, the table is one object with one address
// across all source files that include it.
inline constexpr AssetName kAssetNames[] = {
    {"css.bmp", AssetKind::Picture, AssetRole::Small, 340, 80, SizeBasis::Free},
    {"sandabado.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"sandabado2.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Free},
    {"yajirusi.bmp", AssetKind::Picture, AssetRole::Small, 48, 48, SizeBasis::Free},
    {"dorbkime.jpg", AssetKind::Picture, AssetRole::CutIn, 640, 480, SizeBasis::Free},
    {"poozu.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"hissatu.bmp", AssetKind::Picture, AssetRole::Small, 32, 15, SizeBasis::Free},
    {"Num.bmp", AssetKind::Picture, AssetRole::DigitStrip, 1200, 120, SizeBasis::Layout},
    {"kurapon.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"nigeta.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"mekuri.wav", AssetKind::Sound, AssetRole::Sound, 0, 0, SizeBasis::Free},
    {"damage.wav", AssetKind::Sound, AssetRole::Sound, 0, 0, SizeBasis::Free},
    {"power15.wav", AssetKind::Sound, AssetRole::Sound, 0, 0, SizeBasis::Free},
    {"sandabado.wav", AssetKind::Sound, AssetRole::Sound, 0, 0, SizeBasis::Free},
    {"Kyupirn.wav", AssetKind::Sound, AssetRole::Sound, 0, 0, SizeBasis::Free},
    {"clear.bmp", AssetKind::Picture, AssetRole::Small, 280, 80, SizeBasis::Free},
    {"lvup0.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"lvup1.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"lvup2.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"gameover.bmp", AssetKind::Picture, AssetRole::Small, 280, 80, SizeBasis::Free},
    {"gameover0.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"gameover1.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"gameover2.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"gameover3.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"tudukeru.jpg", AssetKind::Picture, AssetRole::Small, 280, 80, SizeBasis::Free},
    {"opening.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"opening2.bmp", AssetKind::Picture, AssetRole::Small, 200, 100, SizeBasis::Free},
    {"gamestart.wav", AssetKind::Sound, AssetRole::Sound, 0, 0, SizeBasis::Free},
    {"select.wav", AssetKind::Sound, AssetRole::Sound, 0, 0, SizeBasis::Free},
    {"openinga.mp3", AssetKind::Music, AssetRole::Music, 0, 0, SizeBasis::Free},
    {"opening.mp3", AssetKind::Music, AssetRole::Music, 0, 0, SizeBasis::Free},
    {"syoukyo.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"selectmode.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"seiseki.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"selecta.mp3", AssetKind::Music, AssetRole::Music, 0, 0, SizeBasis::Free},
    {"select.mp3", AssetKind::Music, AssetRole::Music, 0, 0, SizeBasis::Free},
    {"mode0.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"mode1.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"mode2.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"mode3.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"mode4.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"mode5.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"mode6.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"mode7.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"mode8.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"mode9.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"mode10.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"mode11.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"mode12.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"mode13.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"mode14.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"mekuri.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"nowloading.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"hyousi.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"hyousi2.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"souju.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"white.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"mirukime.jpg", AssetKind::Picture, AssetRole::CutIn, 640, 480, SizeBasis::Free},
    {"tarukime.jpg", AssetKind::Picture, AssetRole::CutIn, 640, 480, SizeBasis::Free},
    {"serukime.jpg", AssetKind::Picture, AssetRole::CutIn, 640, 480, SizeBasis::Free},
    {"kako.wav", AssetKind::Sound, AssetRole::Sound, 0, 0, SizeBasis::Free},
    {"two.mp3", AssetKind::Music, AssetRole::Music, 0, 0, SizeBasis::Free},
    {"oukaa.mp3", AssetKind::Music, AssetRole::Music, 0, 0, SizeBasis::Free},
    {"oukaka.mp3", AssetKind::Music, AssetRole::Music, 0, 0, SizeBasis::Free},
    {"one.mp3", AssetKind::Music, AssetRole::Music, 0, 0, SizeBasis::Free},
    {"sentou.mp3", AssetKind::Music, AssetRole::Music, 0, 0, SizeBasis::Free},
    {"uraokuta.mp3", AssetKind::Music, AssetRole::Music, 0, 0, SizeBasis::Free},
    {"urarafuta.mp3", AssetKind::Music, AssetRole::Music, 0, 0, SizeBasis::Free},
    {"urabekku.mp3", AssetKind::Music, AssetRole::Music, 0, 0, SizeBasis::Free},
    {"ouka0a.mp3", AssetKind::Music, AssetRole::Music, 0, 0, SizeBasis::Free},
    {"gekitei.mid", AssetKind::Music, AssetRole::Music, 0, 0, SizeBasis::Free},
    {"borare.mp3", AssetKind::Music, AssetRole::Music, 0, 0, SizeBasis::Free},
    {"urabekku1.mp3", AssetKind::Music, AssetRole::Music, 0, 0, SizeBasis::Free},
    {"callfalse.jpg", AssetKind::Picture, AssetRole::Small, 340, 80, SizeBasis::Free},
    {"rumokime.jpg", AssetKind::Picture, AssetRole::CutIn, 640, 480, SizeBasis::Free},
    {"rumokime2.jpg", AssetKind::Picture, AssetRole::Small, 540, 120, SizeBasis::Free},
    {"rumokime3.jpg", AssetKind::Picture, AssetRole::Small, 540, 120, SizeBasis::Free},
    {"bakkasu.jpg", AssetKind::Picture, AssetRole::CutIn, 640, 480, SizeBasis::Free},
    {"vekukime.jpg", AssetKind::Picture, AssetRole::CutIn, 640, 480, SizeBasis::Free},
    {"kesikime.jpg", AssetKind::Picture, AssetRole::CutIn, 640, 480, SizeBasis::Free},
    {"zubekime.jpg", AssetKind::Picture, AssetRole::CutIn, 640, 480, SizeBasis::Free},
    {"zuberikime2.jpg", AssetKind::Picture, AssetRole::CutIn, 640, 480, SizeBasis::Layout},
    {"zuberikime3.bmp", AssetKind::Picture, AssetRole::Small, 200, 160, SizeBasis::Free},
    {"zuberikime4.bmp", AssetKind::Picture, AssetRole::Small, 200, 160, SizeBasis::Free},
    {"zuberikime5.bmp", AssetKind::Picture, AssetRole::Small, 200, 160, SizeBasis::Free},
    {"zuberikime6.bmp", AssetKind::Picture, AssetRole::Small, 200, 160, SizeBasis::Free},
    {"zuberikime7.bmp", AssetKind::Picture, AssetRole::Small, 540, 340, SizeBasis::Free},
    {"bolkakime.jpg", AssetKind::Picture, AssetRole::CutIn, 640, 480, SizeBasis::Free},
    {"rafutakime.jpg", AssetKind::Picture, AssetRole::CutIn, 640, 480, SizeBasis::Free},
    {"rafutakime2.jpg", AssetKind::Picture, AssetRole::CutIn, 640, 480, SizeBasis::Free},
    {"okutakime.jpg", AssetKind::Picture, AssetRole::CutIn, 640, 480, SizeBasis::Free},
    {"mirukime2.JPG", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"mirukime3.JPG", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"mirukime4.JPG", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"okutakime3.JPG", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"okutakime4.JPG", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"okutakime5.JPG", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"kssbgm.mp3", AssetKind::Music, AssetRole::Music, 0, 0, SizeBasis::Free},
    {"zuberikime.jpg", AssetKind::Picture, AssetRole::CutIn, 640, 480, SizeBasis::Free},
    {"vekuamakime.jpg", AssetKind::Picture, AssetRole::CutIn, 640, 480, SizeBasis::Free},
    {"serubo0.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"serubo1.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"serubo2.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"peruto0.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"peruto1.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"peruto2.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"gurimo0.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"gurimo1.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"gurimo2.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"okuta0.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"okuta1.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"okuta2.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"zanta0.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"zanta1.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"zanta2.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"dorube0.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"dorube1.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"dorube2.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"zuberi0.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"zuberi1.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"zuberi2.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"tarumo0.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"tarumo1.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"tarumo2.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"bolka0.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"bolka1.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"bolka2.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"hasuku0.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"hasuku1.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"hasuku2.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"rafuta0.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"rafuta1.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"rafuta2.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"miruda0.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"miruda1.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"miruda2.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"bakkasu0.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"bakkasu1.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"bakkasu2.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"rumobekku0.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"rumobekku1.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"rumobekku2.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"rumobekku20.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"rumobekku21.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"rumobekku22.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"rumobekku30.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"rumobekku31.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"rumobekku32.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"kerushi0.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"kerushi1.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"kerushi2.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"kuraponk1.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"kuraponk2.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"kuraponk3.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"k1.bmp", AssetKind::Picture, AssetRole::Frame, 640, 480, SizeBasis::Layout},
    {"k2.bmp", AssetKind::Picture, AssetRole::Frame, 640, 480, SizeBasis::Layout},
    {"k3.bmp", AssetKind::Picture, AssetRole::Frame, 640, 480, SizeBasis::Layout},
    {"mezame.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"miti.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"mati.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"doukutu.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"jinja.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"sinden.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"kuraponl.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"pirune.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"buramu.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"kesijo.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"ura2.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"kaiwaa.mp3", AssetKind::Music, AssetRole::Music, 0, 0, SizeBasis::Free},
    {"kaiwaura.mp3", AssetKind::Music, AssetRole::Music, 0, 0, SizeBasis::Free},
    {"borare.wav", AssetKind::Sound, AssetRole::Sound, 0, 0, SizeBasis::Free},
    {"pukkari.wav", AssetKind::Sound, AssetRole::Sound, 0, 0, SizeBasis::Free},
    {"souha.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"izakaya.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"zanta.bmp", AssetKind::Picture, AssetRole::Portrait, 160, 180, SizeBasis::Layout},
    {"saigoni.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"urabekkukaiwa.mp3", AssetKind::Music, AssetRole::Music, 0, 0, SizeBasis::Free},
    {"uraend.mp3", AssetKind::Music, AssetRole::Music, 0, 0, SizeBasis::Free},
    {"minamoa.mp3", AssetKind::Music, AssetRole::Music, 0, 0, SizeBasis::Free},
    {"end3.bmp", AssetKind::Picture, AssetRole::Frame, 640, 480, SizeBasis::Layout},
    {"end7.bmp", AssetKind::Picture, AssetRole::Frame, 640, 480, SizeBasis::Layout},
    {"end5.bmp", AssetKind::Picture, AssetRole::Frame, 640, 480, SizeBasis::Layout},
    {"endp1.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endp2.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endp3.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endp5.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endp6.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endp7.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endp8.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endp9.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endp10.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endp11.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endp12.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endp13.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endp14.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endpi1.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endpi2.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endpi3.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endpi5.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endpi6.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endpi7.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endpi8.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endpi9.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endpi10.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endpi11.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endpi12.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endpi13.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endpi14.jpg", AssetKind::Picture, AssetRole::EndingPhoto, 640, 480, SizeBasis::Free},
    {"endlast.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"tyosakuken.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"end.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"ura.jpg", AssetKind::Picture, AssetRole::FullScreen, 640, 480, SizeBasis::Layout},
    {"enda.mp3", AssetKind::Music, AssetRole::Music, 0, 0, SizeBasis::Free},
};

// Written by hand and not computed from the table, so it has to change together with the rows. By
// role the pictures add up as 61 FullScreen + 55 Portrait + 16 CutIn + 26 EndingPhoto + 6 Frame +
// 15 Small + 1 DigitStrip = 180.
inline constexpr int kPictureCount = 180;
// These are the .wav rows. The sound tests keep their own list of the same ten names with a length
// range for each, so a new sound needs an entry there as well as a row and a higher count here.
inline constexpr int kSoundCount = 10;
// 22 MP3 pieces and one MIDI piece. Together with the ten sounds this makes the 33 audio files
// that the sound tests expect in the folder, a total written out there separately.
inline constexpr int kMusicCount = 23;

// The ending photos are opened by number: "endp" + N + ".jpg" (normal ending) and "endpi" + N +
// ".jpg" (true ending); there is no photo 4, and photo 14 is loaded but never shown.
inline constexpr std::array kEndingPhotoNumbers = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};

// Compares the name with each row in table order and returns the address of the first match, or a
// null pointer if there is none, so check the result before using it. The pointer leads into the
// table itself: it stays valid for the whole program, must not be freed, and gives the row's index
// when kAssetNames is subtracted from it. With a constant name the call can also be evaluated at
// compile time, for instance in a static_assert.
inline constexpr const AssetName* FindAsset(std::string_view name) {
    // The reference matters: with a copy as loop variable, the address returned below would point
    // at a local object that is gone after the return.
    for (const AssetName& a : kAssetNames) {
        // Length and bytes must both match, with no folding of case and no folder prefix:
        // "Num.bmp" finds its row, while "num.bmp", "Num" and "pkfile/Num.bmp" do not.
        if (a.name == name) return &a;
    }
    // Reached after all rows have been compared, which is also the outcome for an empty name,
    // since no row has one.
    return nullptr;
}

}  // namespace assets
