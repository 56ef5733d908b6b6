/*
 * Converts UTF-8 text to CP932 through iconv, and measures how far drawn text reaches by scanning
 * the back screen. The measurement paints over the whole 640 by 480 screen and leaves the text on
 * it, so whatever a test drew there before is lost.
 */
#include "support/text.h"

#include <iconv.h>

#include <cstdint>

#include "kit/kit.h"
#include "kit/kit_test.h"
#include "shell/shell.h"

namespace support {

std::string ToCp932(const std::string& text, bool& ok) {
    iconv_t cd = iconv_open("CP932", "UTF-8");
    ok = cd != reinterpret_cast<iconv_t>(-1);
    if (!ok) return {};
    std::string in = text;
    // CP932 needs at most two bytes a character, so this always has room. The unused tail is cut
    // off after the conversion.
    std::string out(in.size() * 2 + 8, '\0');
    char* src = in.data();
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && srcLeft == 0;
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return out;
}

int RightmostInk(int x, const char* text) {
    DrawRectangle(0, 0, 640, 480, MakeColorValue(255, 255, 255), 1);
    PrintTextAt(x, 10, BlackColor, text);
    // The bottom left pixel serves as the background sample, so the text must not reach that
    // corner.
    const uint16_t paper = kittest::BackScreenPixel(0, 479);
    for (int column = 639; column >= 0; --column) {
        for (int y = 0; y < 480; ++y) {
            if (kittest::BackScreenPixel(column, y) != paper) return column;
        }
    }
    return -1;
}

}  // namespace support
