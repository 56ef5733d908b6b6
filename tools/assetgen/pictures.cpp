#include "tools/assetgen/assetgen.h"

bool GeneratePictures(const std::filesystem::path&) { return true; }
