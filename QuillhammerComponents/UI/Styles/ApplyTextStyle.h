#pragma once

#include "QuillhammerComponents/UI/Styles/TextStyle.h"

class UIButton;
class UILabel;
class UITextField;
class UITextView;

namespace quillhammer {

// Font, text colour and alignment from the style.
void setTextStyle(UILabel& label, const TextStyle& style);
void setTextStyle(UITextField& field, const TextStyle& style);
void setTextStyle(UITextView& view, const TextStyle& style);
// The placeholder `text` in the style's colour and font.
void setStyledPlaceholder(UITextField& field, const std::string& text, const TextStyle& style);
// The title's font and the normal title colour; a button's title keeps its own alignment.
void setTextStyle(UIButton& button, const TextStyle& style);

}
