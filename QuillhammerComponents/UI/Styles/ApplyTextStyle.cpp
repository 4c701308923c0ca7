#include "QuillhammerComponents/UI/Styles/ApplyTextStyle.h"

#include "UIKit/Controls/UIButton.h"
#include "UIKit/UILabel.h"

namespace quillhammer {

void setTextStyle(UILabel& label, const TextStyle& style)
{
    label.setFont(style.font());
    label.setTextColor(style.color());
    label.setTextAlignment(style.alignment());
}

void setTextStyle(UIButton& button, const TextStyle& style)
{
    if (auto title = button.titleLabel())
        title->setFont(style.font());
    button.setTitleColor(style.color(), UIControlStateNormal);
}

}
