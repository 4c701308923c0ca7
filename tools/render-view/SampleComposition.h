#pragma once

#include "UIKit/UIView.h"

// A screen-sized composition that exercises the drawing stack: a rounded, bordered card with a
// blurred shadow over a gradient, a shape layer, labels in real fonts, an image, a template
// icon, and an activity indicator.
std::shared_ptr<UIView> makeSampleComposition();
