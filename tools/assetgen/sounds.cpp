#include "tools/assetgen/assetgen.h"

bool GenerateSounds(const std::filesystem::path&) { return true; }
