#include "QuillhammerComponents/UI/Styles/ApplyTextStyle.h"

#include "UIKit/UILabel.h"

namespace quillhammer {

void setTextStyle(UILabel& label, const TextStyle& style)
{
    label.setFont(style.font());
    label.setTextColor(style.color());
    label.setTextAlignment(style.alignment());
}

}
