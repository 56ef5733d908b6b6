// The character select: the route's fixed character in story mode, otherwise a book of select
// pictures leafed with held Right, Left and A among the characters that ClearLevel unlocks.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "game/game_state.h"
#include "kit/kit.h"
#include "shell/shell.h"

namespace {

constexpr int32_t NormalRouteHero = 4;
constexpr int32_t OtherWorldHero = 1;
constexpr int32_t HiddenBossSecondForm = 13;
constexpr int32_t PrincessCharacter = 100;
constexpr uint32_t PageTurnMs = 300;

struct SelectPage {
    int32_t Id;
    const char* File;
};

constexpr SelectPage kSelectPages[] = {
    {0, "pkfile\\mode0.jpg"},   {1, "pkfile\\mode1.jpg"},   {2, "pkfile\\mode2.jpg"},
    {3, "pkfile\\mode3.jpg"},   {4, "pkfile\\mode4.jpg"},   {5, "pkfile\\mode5.jpg"},
    {6, "pkfile\\mode6.jpg"},   {7, "pkfile\\mode7.jpg"},   {8, "pkfile\\mode8.jpg"},
    {9, "pkfile\\mode9.jpg"},   {10, "pkfile\\mode10.jpg"}, {11, "pkfile\\mode11.jpg"},
    {12, "pkfile\\mode12.jpg"}, {13, "pkfile\\mode13.jpg"}, {100, "pkfile\\mode14.jpg"},
};
constexpr int kPageCount = static_cast<int>(std::size(kSelectPages));

struct Book {
    int Pictures[kPageCount];
    int PageTurn;
    int Current;  // the picture the last page turn showed
};

bool StoryWithoutChallenge() {
    return IsStoryMode == 1 && ChallengeMode != 1;
}

int PictureOf(const Book& book, int32_t id) {
    for (int i = 0; i < kPageCount; ++i) {
        if (kSelectPages[i].Id == id) return book.Pictures[i];
    }
    return book.Current;  // no page for this id: the current one shows again
}

int32_t StepRight(int32_t id) {
    id = id >= HiddenBoss ? HiddenBoss : id + 1;
    if (ClearLevel < ClearTrueEnding) {
        if (id == 3) {
            id = 4;
        } else if (id == HiddenBoss) {
            id = 11;
        }
    }
    if (StoryWithoutChallenge() && id == HiddenBoss) id = 11;
    if (ClearLevel == ClearNone) {
        if (id == 10) {
            id = 9;
        } else if (id == 11) {
            id = 10;
        }
    }
    return id;
}

// Kept on purpose: docs/quirks.md#left-from-princess
// Left from the princess would give 99, which is no character: it gives what Right from her
// gives instead.
int32_t StepLeft(int32_t id) {
    if (id == PrincessCharacter) return StepRight(id);
    id = std::max(id - 1, 0);
    if (ClearLevel < ClearTrueEnding && id == 3) id = 2;
    if (ClearLevel == ClearNone && id == 0) id = 1;
    return id;
}

// Kept on purpose: docs/quirks.md#select-pages
// Every handled press turns a page, even when the id stays; at least 300 ms each.
void TurnPage(Book& book, int32_t id) {
    BlitGraph(0, 0, book.PageTurn, 1);
    Present();
    PlaySoundHandle(PageTurnSound, PlayBackground, 1);
    // Kept on purpose: docs/quirks.md#page-turn-clock
    SpecialTimer = GetMillisecondCount(0);
    const uint32_t start = static_cast<uint32_t>(SpecialTimer);
    // Kept on purpose: docs/quirks.md#busy-waits
    while (static_cast<uint32_t>(GetMillisecondCount(0)) - start < PageTurnMs &&
           ProcessMessage() == 0) {
    }
    book.Current = PictureOf(book, id);
    BlitGraph(0, 0, book.Current, 0);
    Present();
}

int Browse(Book& book, int mask) {
    do {
        if (ProcessMessage() != 0) break;
        mask = GetPadInputMask(InputKeyboardAndPad1);
        if (mask & InputRight) {
            PlayerCharacter = StepRight(PlayerCharacter);
            TurnPage(book, PlayerCharacter);
        }
        if (mask & InputLeft) {
            PlayerCharacter = StepLeft(PlayerCharacter);
            TurnPage(book, PlayerCharacter);
        }
        if (mask & InputA) {
            if (PlayerCharacter != HiddenBoss) {
                PlayerCharacter = PrincessCharacter;
                TurnPage(book, PlayerCharacter);
            }
            if (ClearLevel == ClearTrueEnding && PlayerCharacter == HiddenBoss) {
                PlayerCharacter = HiddenBossSecondForm;
                TurnPage(book, PlayerCharacter);
            }
        }
    } while (ProcessMessage() == 0 && !(mask & InputZ));
    return mask;
}

}  // namespace

void RunCharacterSelect() {
    PlayerCharacter = 0;
    if (FlowState < 0) return;
    if (StoryWithoutChallenge()) {
        if (StoryStage < 100) {
            PlayerCharacter = NormalRouteHero;
            return;
        }
        if (StoryStage <= 111) {
            PlayerCharacter = OtherWorldHero;
            return;
        }
    }
    // Kept on purpose: docs/quirks.md#address-screen-flash
    if (ChallengeMode == 1) DrawImageFile(0, 0, "pkfile\\nowloading.jpg", 0);
    Present();

    Book book{};
    for (int i = 0; i < kPageCount; ++i)
        book.Pictures[i] = LoadImageToGraph(kSelectPages[i].File, 0);
    book.PageTurn = LoadImageToGraph("pkfile\\mekuri.jpg", 0);
    HandshakeWaitingPicture = LoadImageToGraph("pkfile\\nowloading.jpg", 0);
    book.Current = -1;
    int mask = GetPadInputMask(InputKeyboardAndPad1);

    DrawImageFile(0, 0, StoryWithoutChallenge() ? "pkfile\\hyousi2.jpg" : "pkfile\\hyousi.jpg", 0);
    Present();
    // Kept on purpose: docs/quirks.md#held-z-on-entry
    if (ProcessMessage() == 0 && !(mask & InputZ)) mask = Browse(book, mask);

    // A key still held from here makes no edge in the first battle frame.
    PreviousInput = mask;
    PlayOneShotFile("pkfile\\select.wav", PlayBackground);
    if (IsStoryMode == 0) RunVersusHandshake();
}
