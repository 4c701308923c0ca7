#include "UIKit/Navigation/UINavigationBarButton.h"

#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"

#include <algorithm>

namespace {

constexpr CGFloat backChevronWidth = 14;

}

UINavigationBarButton::UINavigationBarButton()
{
    m_label = UILabel::make();
    m_label->setFont(UIFont::systemFontOfSize(17));
    addSubview(m_label);
}

std::shared_ptr<UINavigationBarButton> UINavigationBarButton::make(UIBarButtonItemRef item)
{
    auto button = std::make_shared<UINavigationBarButton>();
    button->m_item = std::move(item);
    const auto& barItem = *button->m_item;
    if (barItem.customView()) {
        button->m_label->removeFromSuperview();
        button->addSubview(barItem.customView());
    } else if (barItem.image()) {
        button->m_label->removeFromSuperview();
        button->m_imageView = UIImageView::make(barItem.image());
        button->m_imageView->setContentMode(UIViewContentMode::Center);
        button->addSubview(button->m_imageView);
    } else {
        button->m_label->setText(barItem.title().value_or(""));
        if (barItem.style() == UIBarButtonItemStyle::done)
            button->m_label->setFont(UIFont::systemFontOfSize(17, UIFontWeight::semibold));
    }
    button->updateColors();
    return button;
}

std::shared_ptr<UINavigationBarButton> UINavigationBarButton::makeBack(std::string title, std::function<void()> action)
{
    auto button = std::make_shared<UINavigationBarButton>();
    button->m_label->setText("\u2039 " + title);
    button->m_label->setFont(UIFont::systemFontOfSize(17));
    button->m_backAction = std::move(action);
    button->updateColors();
    return button;
}

std::string UINavigationBarButton::title() const
{
    return m_label->superview() ? m_label->text() : std::string {};
}

void UINavigationBarButton::tap()
{
    if (m_backAction) {
        auto action = m_backAction;
        action();
        return;
    }
    if (m_item && !m_item->customView())
        m_item->performAction();
}

void UINavigationBarButton::tintColorDidChange()
{
    updateColors();
}

void UINavigationBarButton::updateColors()
{
    UIColorRef tint = m_item && m_item->tintColor() ? m_item->tintColor() : tintColor();
    bool enabled = !m_item || m_item->isEnabled();
    m_label->setTextColor(enabled ? tint : tint->withAlphaComponent(0.35));
    if (m_imageView)
        m_imageView->setTintColor(tint);
}

CGSize UINavigationBarButton::sizeThatFits(CGSize size) const
{
    if (m_item && m_item->customView()) {
        CGSize custom = m_item->customView()->bounds().size;
        CGSize intrinsic = m_item->customView()->intrinsicContentSize();
        if (custom.width <= 0 && intrinsic.width > 0)
            custom = intrinsic;
        return { std::max<CGFloat>(custom.width, 0), size.height };
    }
    if (m_item && m_item->width() > 0)
        return { m_item->width(), size.height };
    if (m_imageView)
        return { std::max<CGFloat>(m_imageView->image() ? m_imageView->image()->size().width : 0, 24) + 8, size.height };
    return { m_label->intrinsicContentSize().width + 8 + (m_backAction ? 0 : 0), size.height };
}

void UINavigationBarButton::layoutSubviews()
{
    UIView::layoutSubviews();
    CGRect bounds = this->bounds();
    if (m_item && m_item->customView()) {
        auto& custom = m_item->customView();
        CGSize size = custom->bounds().size;
        if (size.width <= 0 || size.height <= 0)
            size = { bounds.width(), std::min<CGFloat>(bounds.height(), custom->intrinsicContentSize().height > 0 ? custom->intrinsicContentSize().height : bounds.height()) };
        custom->setFrame({ (bounds.width() - size.width) / 2, (bounds.height() - size.height) / 2, size.width, size.height });
        return;
    }
    if (m_imageView) {
        m_imageView->setFrame(bounds);
        return;
    }
    m_label->setFrame({ 4, 0, std::max<CGFloat>(bounds.width() - 8, 0), bounds.height() });
    (void)backChevronWidth;
}
