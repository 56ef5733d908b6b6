#pragma once

namespace kit {

struct AudioState {};

}  // namespace kit
