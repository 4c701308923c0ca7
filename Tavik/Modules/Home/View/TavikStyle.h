#pragma once

#include "UIKit/UIColor.h"

class UIButton;

namespace tavik {

// The application's two greys: the thumbnails' and the preview's border, and their shadows.
UIColorRef borderGrey();
UIColorRef shadowGrey();

// The bordered, rounded white button with a bold black title of the Home and Share screens.
void applySharedButtonStyle(UIButton& button);

}
