// Placeholder: fails quietly until this area is built.
#include "kit/kit.h"

int ConnectToHost(IPv4, int) { return -1; }
int StartListening(int) { return -1; }
int StopListening() { return -1; }
int TakeNewIncomingConnection() { return -1; }
int TakeDroppedConnection() { return -1; }
int CloseConnection(int) { return -1; }
int NetWorkSend(int, const void*, int) { return -1; }
int NetWorkRecv(int, void*, int) { return -1; }

#include "kit/internal.h"
namespace kit {
bool NetInit() { return true; }
void NetShutdown() {}
}  // namespace kit
