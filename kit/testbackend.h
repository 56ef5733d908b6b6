#pragma once

namespace kit {

struct TestState {};

}  // namespace kit
