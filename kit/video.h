#pragma once

namespace kit {

struct VideoState {};

}  // namespace kit
