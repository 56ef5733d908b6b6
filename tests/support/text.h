// Shared by the game's tests: the game's texts in CP932 and as drawn in the game's fonts.
#pragma once

#include <string>

namespace support {

// The text in CP932, or "" with ok false when some character has no CP932 form.
std::string ToCp932(const std::string& text, bool& ok);

// The rightmost column that is not white after drawing the text at (x, 10) on a white back
// screen, or -1 when nothing is drawn. Needs the kit started on the test backend.
int RightmostInk(int x, const char* text);

}  // namespace support
