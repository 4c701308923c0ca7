#pragma once

#include "UIKit/UIView.h"

// Buttons of both types in each of their states, with titles, images, insets and tints, and
// sliders: for looking at the controls.
std::shared_ptr<UIView> makeControlsComposition();
