#pragma once

#include "UIKit/UIView.h"

namespace quillhammer {

// Adds to `view` a round badge of `size` showing the framework's "heart-icon", `top` points below
// its top and `trailing` points inside its trailing edge; returns the badge.
std::shared_ptr<UIView> addReviewPromptHeart(UIView& view, CGFloat size = 40, CGFloat top = 0, CGFloat trailing = 0);

}
