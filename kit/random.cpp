// PickRandomNumber: a PCG32 generator with unbiased range reduction; results the backend decides
// (the test backend's scripted ones) first.
#include <algorithm>

#include "kit/internal.h"
#include "kit/kit.h"

namespace kit {
namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL;

uint32_t Next() {
    uint64_t old = S().random;
    S().random = old * kMultiplier + kIncrement;
    auto xorshifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
    auto rot = static_cast<uint32_t>(old >> 59);
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

}  // namespace

void SeedRandom(uint64_t seed) {
    S().random = 0;
    Next();
    S().random += seed;
    Next();
}

}  // namespace kit

int PickRandomNumber(int n) {
    kit::Trace("PickRandomNumber", {std::to_string(n)});
    int top = std::max(n, 0);
    if (int decided = 0; kit::B().DecidedRandom(decided)) return std::clamp(decided, 0, top);
    if (top == 0) return 0;
    uint32_t range = static_cast<uint32_t>(top) + 1;
    // Values below the threshold would make the low results more likely; draw again.
    uint32_t threshold = (0u - range) % range;
    for (;;) {
        uint32_t r = kit::Next();
        if (r >= threshold) return static_cast<int>(r % range);
    }
}
