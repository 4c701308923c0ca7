#pragma once

#include "CoreGraphics/CGImage.h"

#include <filesystem>

// Compares a picture made now with a reviewed one at `path`. Antialiased edges and text may move
// a little between library versions: a pixel differs only beyond a tolerance, and a few may. A
// failure writes the picture made now beside the temporary files and names it. With the
// environment variable `acceptVariable` set, the picture is written to `path` instead (to accept
// a new look after reviewing it).
void expectMatchesGolden(const CGImage& image, const std::filesystem::path& path, const char* acceptVariable);
