// ReadTypedNumber on the real backend (SDL's dummy video driver), fed with SDL key events.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "kit/kit.h"
#include "kit/kit_test.h"

namespace {

void PushKey(SDL_Scancode code) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        SDL_PushEvent(&e);
    }
}

// Starts the entry, and once it runs, types the keys (or closes the window) from another
// thread, as the player would.
int EntryWithKeys(const std::vector<SDL_Scancode>& keys, bool closeAfter) {
    std::atomic<bool> started{false};
    std::thread player([&] {
        while (!started.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The entry drops keys pressed before it opened: give it time to open.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (SDL_Scancode k : keys) PushKey(k);
        if (closeAfter) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    });
    started = true;
    int result = ReadTypedNumber(0, 116, 255, 4, 0);
    player.join();
    return result;
}

class NumberEntryWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        kittest::Reset();
        ASSERT_EQ(InitializeLibrary(), 0);
    }
    void TearDown() override { kittest::Reset(); }
};

TEST_F(NumberEntryWindow, KeyEventsTypeTheNumber) {
    // Keys pressed before the entry are not part of it.
    PushKey(SDL_SCANCODE_7);
    PushKey(SDL_SCANCODE_RETURN);
    EXPECT_EQ(EntryWithKeys({SDL_SCANCODE_1, SDL_SCANCODE_KP_9, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_2,
                             SDL_SCANCODE_6, SDL_SCANCODE_KP_ENTER},
                            false),
              192);
}

struct TypeAheadCase {
    std::vector<SDL_Scancode> keys;  // typed all at once, for both fields
    int first, second;
};

// The address is typed field after field; keys typed ahead of the next field's entry belong to
// it, unless the window was shown again in between.
TEST_F(NumberEntryWindow, KeysTypedAheadGoToTheNextField) {
    const TypeAheadCase cases[] = {
        {{SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_RETURN, SDL_SCANCODE_3, SDL_SCANCODE_4,
          SDL_SCANCODE_RETURN},
         12,
         34},
        {{SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_2, SDL_SCANCODE_5, SDL_SCANCODE_5,
          SDL_SCANCODE_KP_ENTER},
         0,
         255},
        {{SDL_SCANCODE_9, SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN}, 9, 0},
    };
    for (const TypeAheadCase& c : cases) {
        std::atomic<bool> started{false};
        std::thread player([&] {
            while (!started.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            for (SDL_Scancode k : c.keys) PushKey(k);
            // Should the second field have lost its keys, this Enter ends it rather than the
            // test waiting for ever.
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
            PushKey(SDL_SCANCODE_RETURN);
        });
        CopyBackScreenToWindow();
        started = true;
        int first = ReadTypedNumber(0, 116, 255, 0, 0);
        int second = ReadTypedNumber(50, 116, 255, 0, 0);
        player.join();
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
    // Shown again after an entry, the screen starts afresh: what was pressed before is dropped.
    PushKey(SDL_SCANCODE_8);
    PushKey(SDL_SCANCODE_RETURN);
    CopyBackScreenToWindow();
    EXPECT_EQ(EntryWithKeys({SDL_SCANCODE_6, SDL_SCANCODE_RETURN}, false), 6);
}

TEST_F(NumberEntryWindow, ClosingTheWindowEndsTheEntryWithTheMinimum) {
    EXPECT_EQ(EntryWithKeys({SDL_SCANCODE_2, SDL_SCANCODE_5}, true), 4);
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_EQ(ReadTypedNumber(0, 116, 255, 9, 0), 9);
}

}  // namespace
