// Placeholder: fails quietly until this area is built.
#include "kit/kit.h"

int ReadTypedNumber(int, int, int, int, int) { return -1; }
