#pragma once

namespace kit {

struct NetState {};

}  // namespace kit
