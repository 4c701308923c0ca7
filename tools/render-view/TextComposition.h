#pragma once

#include "UIKit/UIView.h"

// Labels that show what text can do: faces and weights, kerning, outlines, backgrounds, an
// inline image, alignment, wrapping and truncation, and shrinking to fit.
std::shared_ptr<UIView> makeTextComposition();
