// Placeholders until versus mode lands.
#include "shell/shell.h"

void RunNetworkConnect() { }
void RunVersusHandshake() { }
void ResetSpecialGlobals() { }
