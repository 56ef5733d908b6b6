/*
 * Keeps the one constant-initialised State object that S() lends out by reference.
 */
#include "kit/audio.h"
#include "kit/files.h"
#include "kit/internal.h"
#include "kit/net.h"
#include "kit/video.h"

namespace kit {
namespace {
constinit State state;
}  // namespace

State& S() {
    return state;
}

}  // namespace kit
