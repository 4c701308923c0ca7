/*
 * Builds the views of navigation bar buttons and sizes and lays them out. `make` turns a bar
 * button item into a button showing its custom view, its image, or its title, in that order of
 * preference, with taps forwarded to the item. `makeBack` builds a title-only button with a
 * chevron and a given action. Colours come from the item's tint, else the inherited one, and are
 * refreshed whenever the inherited tint changes.
 */
#include "UIKit/Navigation/UINavigationBarButton.h"

#include "UIKit/UIImageView.h"
#include "UIKit/UILabel.h"

#include <algorithm>

std::shared_ptr<UINavigationBarButton> UINavigationBarButton::make(UIBarButtonItemRef item)
{
    auto button = std::make_shared<UINavigationBarButton>();
    button->m_item = std::move(item);
    const auto& barItem = *button->m_item;
    // Done-style items get a semibold title and all others a regular one.
    button->titleLabel()->setFont(UIFont::systemFontOfSize(17,
        barItem.style() == UIBarButtonItemStyle::done ? UIFontWeight::semibold : UIFontWeight::regular));
    if (barItem.customView()) {
        button->setShowsLabel(false);
        button->addSubview(barItem.customView());
    } else if (barItem.image()) {
        button->setShowsLabel(false);
        button->m_imageView = UIImageView::make(barItem.image());
        button->m_imageView->setContentMode(UIViewContentMode::Center);
        button->m_imageView->setUserInteractionEnabled(false);
        button->addSubview(button->m_imageView);
    } else {
        button->titleLabel()->setText(barItem.title().value_or(""));
    }
    // The closure holds the item only weakly, so a tap after the item is gone does nothing.
    std::weak_ptr<UIBarButtonItem> weakItem = button->m_item;
    // A custom view takes its own touches, so the button gets no action of its own.
    if (!barItem.customView()) {
        button->setAction([weakItem] {
            if (auto item = weakItem.lock())
                item->performAction();
        });
    }
    button->setEnabled(barItem.isEnabled());
    button->updateColors();
    return button;
}

std::shared_ptr<UINavigationBarButton> UINavigationBarButton::makeBack(std::string title, std::function<void()> action)
{
    auto button = std::make_shared<UINavigationBarButton>();
    // The title is prefixed with a left angle quotation mark and a space as the back chevron.
    button->titleLabel()->setText("\u2039 " + title);
    button->titleLabel()->setFont(UIFont::systemFontOfSize(17));
    button->setAction(std::move(action));
    button->updateColors();
    return button;
}

void UINavigationBarButton::tintColorDidChange()
{
    updateColors();
}

void UINavigationBarButton::updateColors()
{
    // The item's own tint, when set, wins over the tint inherited through the view tree.
    UIColorRef tint = m_item && m_item->tintColor() ? m_item->tintColor() : tintColor();
    titleLabel()->setTextColor(tint);
    if (m_imageView)
        m_imageView->setTintColor(tint);
}

CGSize UINavigationBarButton::sizeThatFits(CGSize size) const
{
    if (m_item && m_item->customView()) {
        CGSize custom = m_item->customView()->bounds().size;
        // A custom view that has not been sized yet is measured by its intrinsic size instead.
        if (custom.width <= 0)
            custom = m_item->customView()->intrinsicContentSize();
        return { std::max<CGFloat>(custom.width, 0), size.height };
    }
    if (m_item && m_item->width() > 0)
        return { m_item->width(), size.height };
    if (m_imageView)
        return { std::max<CGFloat>(m_imageView->image() ? m_imageView->image()->size().width : 0, 24) + 16, size.height };
    return { titleLabel()->intrinsicContentSize().width + 16, size.height };
}

void UINavigationBarButton::layoutSubviews()
{
    SystemScreenButton::layoutSubviews();
    CGRect bounds = this->bounds();
    if (m_item && m_item->customView()) {
        auto& custom = m_item->customView();
        CGSize size = custom->bounds().size;
        if (size.width <= 0 || size.height <= 0) {
            CGSize intrinsic = custom->intrinsicContentSize();
            // An unsized custom view takes the full button width and its intrinsic height capped
            // to the bounds: in a 60×44 button with intrinsic height 30 it is framed at (0, 7, 60,
            // 30).
            size = { bounds.width(), intrinsic.height > 0 ? std::min(intrinsic.height, bounds.height()) : bounds.height() };
        }
        custom->setFrame({ (bounds.width() - size.width) / 2, (bounds.height() - size.height) / 2, size.width, size.height });
        return;
    }
    if (m_imageView)
        m_imageView->setFrame(bounds);
}
