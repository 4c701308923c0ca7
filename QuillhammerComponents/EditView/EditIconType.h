#pragma once

#include "UIKit/UIImage.h"

#include <string>

namespace quillhammer {

// What a tile of the edition panel's icon row stands for, with its caption and icon.
enum class EditIconType { EditColor, EditBrightness, EditSaturation, EditOpacity, EditFont, EditLetterSpacing, EditFontSize, EditFontStroke, EditAddText };

// The caption, localised from the main bundle with an English default ("Color", "Add Text").
std::string title(EditIconType type);
// The icon from the framework's images ("editColor", "addText"), a template in the tint colour.
UIImageRef image(EditIconType type);

}
