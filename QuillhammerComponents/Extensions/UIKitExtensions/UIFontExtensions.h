#pragma once

#include "UIKit/UIFont.h"

namespace quillhammer {

// The same family and size with exactly these UIFontDescriptor traits. A family without such a
// face is a programming error and stops the program.
UIFontRef withTraits(const UIFont& font, unsigned traits);

}
