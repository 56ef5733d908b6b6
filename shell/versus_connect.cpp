// The versus connect screen: this copy either connects to the peer's typed address or waits
// for the peer to connect.
#include <cstdint>

#include "game/game_state.h"
#include "kit/kit.h"
#include "shell/shell.h"

namespace {

constexpr int RoleWait = 0;
constexpr int RoleConnect = 1;
constexpr int kAddressX[4] = {0, 50, 100, 150};
constexpr int kAddressY = 116;

void FailConnection() {
    DrawImageFile(0, 0, "pkfile\\nigeta.jpg", 0);
    Present();
    WaitAnyInput();
    FlowState = FlowNetworkFailed;
}

// Kept on purpose: docs/quirks.md#down-wins, #held-z-on-entry
// Up for connect, Down (winning over Up) for wait; Z confirms. The first frame shows wait.
int ChooseRole(int choicePicture) {
    int role = RoleWait;
    int mask = 0;
    while (ProcessMessage() == 0 && !(mask & InputZ)) {
        if (mask & InputUp) role = RoleConnect;
        if (mask & InputDown) role = RoleWait;
        BlitGraph(0, 0, choicePicture, 0);
        BlitGraph(20, role == RoleConnect ? 170 : 320, MenuCursorPicture, 0);
        Present();
        mask = GetPadInputMask(InputKeyboardAndPad1);
    }
    return role;
}

void Connect(int addressPicture) {
    BlitGraph(0, 0, addressPicture, 0);
    PrintTextAt(50, 50, BlackColor, "ＩＰアドレスを入力してください");
    // Kept on purpose: docs/quirks.md#address-screen-flash
    CopyBackScreenToWindow();
    unsigned char octets[4];
    for (int i = 0; i < 4; ++i) {
        octets[i] = static_cast<unsigned char>(ReadTypedNumber(kAddressX[i], kAddressY, 255, 0, 0));
    }
    // The address typed into a closed window is not tried.
    int32_t handle = -1;
    if (ProcessMessage() == 0) {
        handle = ConnectToHost(IPv4{octets[0], octets[1], octets[2], octets[3]}, DefaultPort);
    }
    ClientNetHandle = handle;
    NetHandle = handle;
    // Kept on purpose: docs/quirks.md#connection-sounds
    if (handle == -1) FailConnection();
    PlayOneShotFile("pkfile\\select.wav", PlayBackground);
}

void Wait(int waitingPicture) {
    BlitGraph(0, 0, waitingPicture, 0);
    Present();
    WaitMilliseconds(300);
    // Kept on purpose: docs/quirks.md#listen-result-ignored
    StartListening(DefaultPort);
    // Kept on purpose: docs/quirks.md#busy-waits
    for (;;) {
        NetHandle = TakeNewIncomingConnection();
        if (NetHandle != -1) break;
        const int mask = GetPadInputMask(InputKeyboardAndPad1);
        if (ProcessMessage() != 0 || (mask & InputZ)) break;
    }
    // Only the first peer plays; anyone else who connected meanwhile is sent away.
    if (NetHandle != -1) {
        for (int32_t extra = TakeNewIncomingConnection(); extra != -1;
             extra = TakeNewIncomingConnection()) {
            CloseConnection(extra);
        }
    }
    StopListening();
    // Kept on purpose: docs/quirks.md#connection-sounds
    if (NetHandle == -1) FailConnection();
    PlaySoundHandle(JingleSound, PlayBackground, 1);
}

}  // namespace

void RunNetworkConnect() {
    const int choicePicture = LoadImageToGraph("pkfile\\souju.jpg", 0);
    const int addressPicture = LoadImageToGraph("pkfile\\white.jpg", 0);
    const int waitingPicture = LoadImageToGraph("pkfile\\nowloading.jpg", 0);
    PlayOneShotFile("pkfile\\select.wav", PlayBackground);
    WaitMilliseconds(300);
    const int role = ChooseRole(choicePicture);
    PlayOneShotFile("pkfile\\select.wav", PlayBackground);
    if (role == RoleConnect) {
        Connect(addressPicture);
    } else {
        Wait(waitingPicture);
    }
}
