#include "UIKit/UIScreen.h"

std::shared_ptr<UIScreen> UIScreen::main()
{
    static auto screen = std::make_shared<UIScreen>();
    return screen;
}

void UIScreen::setScale(CGFloat scale)
{
    if (scale >= 1 && scale <= 4)
        m_scale = scale;
}
