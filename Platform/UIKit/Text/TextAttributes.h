#pragma once

#include "UIKit/NSAttributedString.h"
#include "UIKit/Text/TextBlockLayout.h"

// Editable text has one style over all of it: what an attributed text given to a text field or
// text view contributes is read from its first character.
TextBlockLayout::Style styleFromAttributes(const NSAttributes& attributes, TextBlockLayout::Style current);
NSAttributes attributesOfStyle(const TextBlockLayout::Style& style);
// The horizontal offset of a line `width` wide in `available` for the alignment.
CGFloat alignedOffset(NSTextAlignment alignment, CGFloat width, CGFloat available);
