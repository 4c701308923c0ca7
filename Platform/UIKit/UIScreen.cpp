#include "UIKit/UIScreen.h"

std::shared_ptr<UIScreen> UIScreen::main()
{
    // Never destroyed: views drawn on other threads ask for its scale while the process exits.
    static auto* screen = new std::shared_ptr<UIScreen>(std::make_shared<UIScreen>());
    return *screen;
}

void UIScreen::setScale(CGFloat scale)
{
    if (scale >= 1 && scale <= 4)
        m_scale = scale;
}
