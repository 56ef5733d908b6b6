#include "kit/kit.h"

int GameMain(void*, void*, char*, int) { return 0; }
