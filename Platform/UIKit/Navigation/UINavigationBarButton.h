#pragma once

#include "UIKit/Navigation/UIBarButtonItem.h"
#include "UIKit/SystemScreens/SystemScreenButton.h"

#include <functional>

class UIImageView;

// One button of a navigation bar: a bar button item's title or image in the tint colour, its
// custom view (which handles its own touches), or the back button.
class UINavigationBarButton : public SystemScreenButton {
public:
    static std::shared_ptr<UINavigationBarButton> make(UIBarButtonItemRef item);
    static std::shared_ptr<UINavigationBarButton> makeBack(std::string title, std::function<void()> action);

    const UIBarButtonItemRef& item() const { return m_item; }

    void tintColorDidChange() override;
    CGSize sizeThatFits(CGSize size) const override;
    void layoutSubviews() override;

private:
    void updateColors();

    UIBarButtonItemRef m_item;
    std::shared_ptr<UIImageView> m_imageView;
};
