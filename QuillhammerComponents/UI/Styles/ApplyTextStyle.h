#pragma once

#include "QuillhammerComponents/UI/Styles/TextStyle.h"

class UILabel;

namespace quillhammer {

// Font, text colour and alignment from the style.
void setTextStyle(UILabel& label, const TextStyle& style);

}
