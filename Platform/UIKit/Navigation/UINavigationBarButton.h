#pragma once

#include "UIKit/Navigation/UIBarButtonItem.h"
#include "UIKit/UIView.h"

#include <functional>

class UILabel;
class UIImageView;

// One button of a navigation bar: a bar button item's title or image in the tint colour, its
// custom view, or the back button. A touch that ends inside it taps it.
class UINavigationBarButton : public UIView {
public:
    static std::shared_ptr<UINavigationBarButton> make(UIBarButtonItemRef item);
    static std::shared_ptr<UINavigationBarButton> makeBack(std::string title, std::function<void()> action);
    UINavigationBarButton();

    const UIBarButtonItemRef& item() const { return m_item; }
    std::string title() const;
    void tap();

    void tintColorDidChange() override;
    CGSize sizeThatFits(CGSize size) const override;
    void layoutSubviews() override;

private:
    void updateColors();

    UIBarButtonItemRef m_item;
    std::function<void()> m_backAction;
    std::shared_ptr<UILabel> m_label;
    std::shared_ptr<UIImageView> m_imageView;
};
