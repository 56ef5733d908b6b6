// The character handshake at the end of the versus character select: each side sends its
// character once and keeps the peer's as its opponent.
#include <cstdint>

#include "game/game_state.h"
#include "kit/kit.h"
#include "shell/shell.h"

int32_t HandshakeWaitingPicture = -1;

namespace {

// The same end as a connection that could not be made: the run-away picture, a key, the title.
void FailHandshake() {
    DrawImageFile(0, 0, "pkfile\\nigeta.jpg", 0);
    Present();
    WaitAnyInput();
    FlowState = FlowNetworkFailed;
}

// Whether the peer's connection is gone. Other lost connections (strays, earlier battles') are
// closed quietly.
bool PeerLost() {
    for (;;) {
        const int32_t dropped = TakeDroppedConnection();
        if (dropped == -1) return false;
        if (dropped == NetHandle) return true;
        CloseConnection(dropped);
    }
}

}  // namespace

bool IsPeerCharacterId(int32_t id) {
    return (0 <= id && id <= 13) || id == 100;
}

// The wait ends on the first whole 4-byte receive, whatever its value (the sentinel 15 included),
// so that the records that follow stay aligned; an id outside the roster is then refused.
void RunVersusHandshake() {
    OpponentCharacter = HandshakeSentinel;
    const uint32_t own = static_cast<uint32_t>(PlayerCharacter);
    uint8_t out[VersusHandshakeBytes];
    for (int b = 0; b < VersusHandshakeBytes; ++b) out[b] = static_cast<uint8_t>(own >> (8 * b));
    NetWorkSend(NetHandle, out, VersusHandshakeBytes);

    if (HandshakeWaitingPicture == -1) {
        HandshakeWaitingPicture = LoadImageToGraph("pkfile\\nowloading.jpg", 0);
    }
    bool received = false;
    int32_t peer = HandshakeSentinel;
    while (ProcessMessage() == 0 && !received) {
        uint8_t in[VersusHandshakeBytes] = {};
        if (NetWorkRecv(NetHandle, in, VersusHandshakeBytes) == 0) {
            uint32_t v = 0;
            for (int b = 0; b < VersusHandshakeBytes; ++b)
                v |= static_cast<uint32_t>(in[b]) << (8 * b);
            peer = static_cast<int32_t>(v);
            received = true;
        } else if (PeerLost()) {
            CloseConnection(NetHandle);
            FailHandshake();
            return;
        }
        BlitGraph(0, 0, HandshakeWaitingPicture, 0);
        Present();
    }
    if (!received) return;  // the window was closed
    if (!IsPeerCharacterId(peer)) {
        CloseConnection(NetHandle);
        FailHandshake();
        return;
    }
    OpponentCharacter = peer;
}

void ResetVersusLinkGlobals() {
    HandshakeWaitingPicture = -1;
}
