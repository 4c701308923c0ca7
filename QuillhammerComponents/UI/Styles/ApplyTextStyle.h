#pragma once

#include "QuillhammerComponents/UI/Styles/TextStyle.h"

class UIButton;
class UILabel;

namespace quillhammer {

// Font, text colour and alignment from the style.
void setTextStyle(UILabel& label, const TextStyle& style);
// The title's font and the normal title colour; a button's title keeps its own alignment.
void setTextStyle(UIButton& button, const TextStyle& style);

}
