/*
 * Builds the application's two greys once each and gives a button the shared look: a rounded black
 * border, a bold black title and a white background.
 */
#include "Tavik/Modules/Home/View/TavikStyle.h"

#include "UIKit/Controls/UIButton.h"
#include "UIKit/UIFont.h"
#include "UIKit/UILabel.h"

namespace tavik {

UIColorRef borderGrey()
{
    // A function-local static is built on the first call only; every later call returns that same
    // colour object.
    static const auto colour = UIColor::make(216.0 / 255, 216.0 / 255, 216.0 / 255, 1);
    return colour;
}

UIColorRef shadowGrey()
{
    static const auto colour = UIColor::make(151.0 / 255, 151.0 / 255, 151.0 / 255, 1);
    return colour;
}

void applySharedButtonStyle(UIButton& button)
{
    button.layer()->setCornerRadius(25);
    button.layer()->setBorderWidth(2);
    button.layer()->setBorderColor(UIColor::black()->cgColor());
    button.titleLabel()->setFont(UIFont::systemFontOfSize(21, UIFontWeight::bold));
    button.setTitleColor(UIColor::black(), UIControlStateNormal);
    button.setBackgroundColor(UIColor::white());
}

}
