#pragma once

#include <filesystem>

// Each returns false when a file could not be written.
bool GeneratePictures(const std::filesystem::path& dir);
bool GenerateSounds(const std::filesystem::path& dir);
