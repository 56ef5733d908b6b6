// Input: held masks from the scripts and from the real backend's keys and pad, the any-key wait's
// release-then-press, and key presses for the number entry.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "kit/internal.h"
#include "kit/kit.h"
#include "kit/kit_test.h"
#include "kit/video.h"

namespace {

// Reads keyboard and first pad as one mask. Each call is a poll of its own: it adds an event to
// the trace and moves on a script that counts polls.
int Mask() {
    return GetPadInputMask(InputKeyboardAndPad1);
}

class Input : public ::testing::Test {
  protected:
    void SetUp() override {
        kittest::Reset();
        kittest::UseTestBackend();
        ASSERT_EQ(InitializeLibrary(), 0);
    }
    void TearDown() override { kittest::Reset(); }
};

// Each held step lasts its number of presents; the mask is the same at every poll in between.
TEST_F(Input, QueuedHoldsLastTheirFramesAndTheEndClosesTheWindow) {
    // Each step is a mask and the number of presents it lasts. 2 + 1 + 3 makes the six entries of
    // want, so the script runs out with the sixth ShowBackScreen.
    kittest::QueueInput({{InputZ, 2}, {0, 1}, {InputLeft | InputDown, 3}});
    kittest::CloseWindowWhenInputEnds(true);
    const int want[] = {
        InputZ, InputZ, 0, InputLeft | InputDown, InputLeft | InputDown, InputLeft | InputDown};
    for (int w : want) {
        EXPECT_EQ(ProcessMessage(), 0);
        EXPECT_EQ(Mask(), w);
        EXPECT_EQ(Mask(), w) << "a second poll in the same frame";
        // Presenting is what moves the queue on. ProcessMessage and the two polls above leave the
        // step where it is.
        ShowBackScreen();
    }
    // The window counts as closed only after the last step has had all its presents, and from then
    // on the mask is empty.
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_EQ(Mask(), 0);
}

// A key wait first lets the hold in force go, then ends on the press, which the next read shows.
TEST_F(Input, AKeyWaitReleasesThenEndsOnThePressWhichStaysHeldForAFrame) {
    // A count of 0 marks a press that is taken by a key wait and then lasts for one present. The
    // wait also cuts the hold of Z short, since far fewer than its 100 frames are presented.
    kittest::QueueInput({{InputZ, 100}, {InputX, 0}, {InputS, 0}, {InputUp, 2}});
    EXPECT_EQ(Mask(), InputZ);
    WaitAnyInput();
    EXPECT_EQ(Mask(), InputX);
    ShowBackScreen();
    EXPECT_EQ(Mask(), 0) << "the step after a press waits for a key wait";
    WaitAnyInput();
    EXPECT_EQ(Mask(), InputS);
    // Up has a count of 2, so it is still held after the first present that follows and gone after
    // the second.
    WaitAnyInput();  // a held step that follows is the press of its keys
    EXPECT_EQ(Mask(), InputUp);
    ShowBackScreen();
    EXPECT_EQ(Mask(), InputUp);
    ShowBackScreen();
    EXPECT_EQ(Mask(), 0);
    // Polls are traced like other calls, and the last thing done was the read in Mask.
    EXPECT_EQ(kittest::Trace().back().op, "GetPadInputMask");
}

TEST_F(Input, AScriptedKeyWaitLooksUntilReleaseThenPress) {
    // Z held until 40 ms, nothing until 100 ms, then X.
    kittest::SetInputScript([](const kittest::InputQuery& q) {
        if (q.now < 40) return InputZ;
        return q.now < 100 ? 0 : InputX;
    });
    // The test never moves the clock itself, so the wait has to let time pass between its looks. Z
    // at the start must not end it, and the gap from 40 to 100 ms is the release it needs.
    WaitAnyInput();
    EXPECT_GE(kittest::Now(), 100u);
    EXPECT_EQ(Mask(), InputX);
    // A script keyed by polls: the n-th poll sees bit n.
    kittest::SetInputScript([](const kittest::InputQuery& q) { return 1 << (q.polls % 14); });
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) seen.push_back(Mask());
    EXPECT_EQ(seen[1], seen[0] << 1);
    EXPECT_EQ(seen[2], seen[0] << 2);
}

TEST_F(Input, TypedTextAndNumbersBecomeKeyPresses) {
    // In typed text b stands for Backspace, the line break for Return and e for Escape. A typed
    // number becomes its digits followed by Return, so 192 gives four presses and 0 gives two. The
    // second call adds to the queue and does not replace it.
    kittest::QueueTypedText("12b\ne");
    kittest::QueueTypedNumbers({192, 0});
    const int want[] = {SDL_SCANCODE_1,      SDL_SCANCODE_2,      SDL_SCANCODE_BACKSPACE,
                        SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_1,
                        SDL_SCANCODE_9,      SDL_SCANCODE_2,      SDL_SCANCODE_RETURN,
                        SDL_SCANCODE_0,      SDL_SCANCODE_RETURN};
    for (int w : want) EXPECT_EQ(kit::TakeKeyPress(), w);
    // An empty queue answers -1 at once and does not wait.
    EXPECT_EQ(kit::TakeKeyPress(), -1);
}

// Bit n of buttons is SDL's button number n. The sticks and triggers are raw axis values, where a
// negative ly means up.
struct PadCase {
    uint32_t buttons;
    int16_t lx, ly, lt, rt;
    int mask;
};

TEST(PadMapping, ButtonsSticksAndTriggersGiveTheGameBits) {
    auto b = [](SDL_GameControllerButton x) { return 1u << x; };
    // Axis values of 30000 are past half of the 32767 range and count as pressed, while 10000 does
    // not. Directions combine, and the guide button gives no bit at all.
    const PadCase cases[] = {
        {b(SDL_CONTROLLER_BUTTON_A), 0, 0, 0, 0, InputZ},
        {b(SDL_CONTROLLER_BUTTON_B), 0, 0, 0, 0, InputX},
        {b(SDL_CONTROLLER_BUTTON_X), 0, 0, 0, 0, InputA},
        {b(SDL_CONTROLLER_BUTTON_Y), 0, 0, 0, 0, InputS},
        {b(SDL_CONTROLLER_BUTTON_LEFTSHOULDER), 0, 0, 0, 0, InputC},
        {b(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), 0, 0, 0, 0, InputD},
        {b(SDL_CONTROLLER_BUTTON_START), 0, 0, 0, 0, InputEscape},
        {b(SDL_CONTROLLER_BUTTON_BACK), 0, 0, 0, 0, InputSpace},
        {b(SDL_CONTROLLER_BUTTON_DPAD_DOWN) | b(SDL_CONTROLLER_BUTTON_DPAD_LEFT), 0, 0, 0, 0,
         InputDown | InputLeft},
        {b(SDL_CONTROLLER_BUTTON_DPAD_UP) | b(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), 0, 0, 0, 0,
         InputUp | InputRight},
        {0, -30000, 0, 0, 0, InputLeft},
        {0, 30000, 30000, 0, 0, InputRight | InputDown},
        {0, 0, -30000, 0, 0, InputUp},
        {0, 10000, -10000, 10000, 10000, 0},  // less than half way
        {0, 0, 0, 30000, 0, InputQ},
        {0, 0, 0, 0, 30000, InputW},
        {b(SDL_CONTROLLER_BUTTON_GUIDE), 0, 0, 0, 0, 0},
    };
    for (const PadCase& c : cases) {
        // Starts at zero so that the axes a case does not name, such as the right stick, are at
        // rest.
        int16_t axes[SDL_CONTROLLER_AXIS_MAX] = {};
        axes[SDL_CONTROLLER_AXIS_LEFTX] = c.lx;
        axes[SDL_CONTROLLER_AXIS_LEFTY] = c.ly;
        axes[SDL_CONTROLLER_AXIS_TRIGGERLEFT] = c.lt;
        axes[SDL_CONTROLLER_AXIS_TRIGGERRIGHT] = c.rt;
        EXPECT_EQ(kit::PadMask(c.buttons, axes), c.mask) << c.buttons << " " << c.lx << " " << c.ly;
    }
}

class RealInput : public ::testing::Test {
  protected:
    void SetUp() override {
        kittest::Reset();
        kittest::UseRealBackend();
        // Must come before InitializeLibrary, since SDL picks its video driver when it starts. The
        // dummy driver needs no display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(InitializeLibrary(), 0);
    }
    void TearDown() override { kittest::Reset(); }
    // Puts a key event on SDL's queue, which may also be done from another thread. Only the
    // scancode is filled in, so the kit has to go by the key's position and not its symbol. It is
    // static so that the thread lambdas can call it without the fixture object.
    static void Key(Uint32 type, SDL_Scancode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        SDL_PushEvent(&e);
    }
};

TEST_F(RealInput, KeysCountByTheirPosition) {
    struct Case {
        SDL_Scancode key;
        int bit;
    };
    // Return and Y carry 0: they are pressed like the others but must add nothing to the mask.
    const Case cases[] = {{SDL_SCANCODE_DOWN, InputDown},     {SDL_SCANCODE_LEFT, InputLeft},
                          {SDL_SCANCODE_RIGHT, InputRight},   {SDL_SCANCODE_UP, InputUp},
                          {SDL_SCANCODE_Z, InputZ},           {SDL_SCANCODE_X, InputX},
                          {SDL_SCANCODE_C, InputC},           {SDL_SCANCODE_A, InputA},
                          {SDL_SCANCODE_S, InputS},           {SDL_SCANCODE_D, InputD},
                          {SDL_SCANCODE_Q, InputQ},           {SDL_SCANCODE_W, InputW},
                          {SDL_SCANCODE_ESCAPE, InputEscape}, {SDL_SCANCODE_SPACE, InputSpace},
                          {SDL_SCANCODE_RETURN, 0},           {SDL_SCANCODE_Y, 0}};
    int all = 0;
    for (const Case& c : cases) {
        Key(SDL_KEYDOWN, c.key);
        EXPECT_EQ(Mask(), c.bit) << SDL_GetScancodeName(c.key);
        Key(SDL_KEYUP, c.key);
        EXPECT_EQ(Mask(), 0);
        all |= c.bit;
    }
    // The keys are left down here, unlike in the loop above, so one read must show all the bits
    // together.
    for (const Case& c : cases) Key(SDL_KEYDOWN, c.key);
    EXPECT_EQ(Mask(), all) << "held keys are ORed";
}

// A key held on entry does not end the wait: it must be let go, then a press ends it, and the
// pressed key is still held when the game reads the mask next.
TEST_F(RealInput, WaitAnyInputWaitsForTheReleaseThenReturnsOnThePress) {
    Key(SDL_KEYDOWN, SDL_SCANCODE_Z);
    // This read also takes the key event in, so Z is known to be held before the wait begins.
    ASSERT_EQ(Mask(), InputZ);
    // WaitAnyInput blocks this thread, so the events have to come from another one. The first
    // delay gives the wait time to start while Z is still down.
    std::thread player([] {
        SDL_Delay(30);
        Key(SDL_KEYUP, SDL_SCANCODE_Z);
        SDL_Delay(30);
        Key(SDL_KEYDOWN, SDL_SCANCODE_X);
    });
    WaitAnyInput();
    player.join();
    EXPECT_EQ(Mask(), InputX);
    // A mouse click ends it too.
    Key(SDL_KEYUP, SDL_SCANCODE_X);
    std::thread clicker([] {
        SDL_Delay(30);
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        SDL_PushEvent(&e);
    });
    WaitAnyInput();
    clicker.join();
    // A closed window would end the wait as well; 0 shows that it is still open and that the click
    // was the cause.
    EXPECT_EQ(ProcessMessage(), 0);
}

TEST_F(RealInput, KeyPressesAreCollectedForTheNumberEntry) {
    Key(SDL_KEYDOWN, SDL_SCANCODE_1);
    Key(SDL_KEYUP, SDL_SCANCODE_1);
    Key(SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER);
    // Moves the waiting events into the list that TakeKeyPress empties in order. The key-up leaves
    // no entry, and the keypad's Enter keeps its own scancode.
    kit::Pump();
    EXPECT_EQ(kit::TakeKeyPress(), SDL_SCANCODE_1);
    EXPECT_EQ(kit::TakeKeyPress(), SDL_SCANCODE_KP_ENTER);
    EXPECT_EQ(kit::TakeKeyPress(), -1);
}

}  // namespace
