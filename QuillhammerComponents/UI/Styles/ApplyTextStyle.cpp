/*
 * Copies a TextStyle's font, colour and alignment onto labels, text fields and text views, styles
 * placeholders with the style's attribute set, and sets a button's title font and normal-state
 * colour.
 */
#include "QuillhammerComponents/UI/Styles/ApplyTextStyle.h"

#include "UIKit/Controls/UIButton.h"
#include "UIKit/Text/UITextField.h"
#include "UIKit/Text/UITextView.h"
#include "UIKit/UILabel.h"

namespace quillhammer {

void setTextStyle(UILabel& label, const TextStyle& style)
{
    label.setFont(style.font());
    label.setTextColor(style.color());
    label.setTextAlignment(style.alignment());
}

void setTextStyle(UITextField& field, const TextStyle& style)
{
    field.setFont(style.font());
    field.setTextColor(style.color());
    field.setTextAlignment(style.alignment());
}

void setTextStyle(UITextView& view, const TextStyle& style)
{
    view.setFont(style.font());
    view.setTextColor(style.color());
    view.setTextAlignment(style.alignment());
}

void setStyledPlaceholder(UITextField& field, const std::string& text, const TextStyle& style)
{
    // The attributed placeholder replaces any earlier one; its attributes come entirely from
    // style.attributes().
    field.setAttributedPlaceholder(NSAttributedString(text, style.attributes()));
}

void setTextStyle(UIButton& button, const TextStyle& style)
{
    // The font is applied only when the button has a title label; the colour is set for the normal
    // state alone, so other states keep theirs.
    if (auto title = button.titleLabel())
        title->setFont(style.font());
    button.setTitleColor(style.color(), UIControlStateNormal);
}

}
