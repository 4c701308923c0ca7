#pragma once

#include "UIKit/UIView.h"

#include <filesystem>

// Lays out `view`, renders it at `scale` (0: the screen's) and writes a PNG atomically.
// False when the view is empty or the file cannot be written.
bool writeViewPNG(UIView& view, const std::filesystem::path& path, CGFloat scale = 0);
