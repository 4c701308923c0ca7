/*
 * A navigation bar that keeps a stack of navigation items and rebuilds its subviews from the top
 * one. pushNavigationItem and popNavigationItem both go through setItems, which rewires the items'
 * change handlers and calls reloadItems. reloadItems removes the title view, back button and bar
 * buttons, restyles the title label from the title text attributes, and builds them again.
 * layoutSubviews then places them, and draw paints the background and the bottom line. The back
 * button calls back(), which runs the custom back action if one is set and pops otherwise.
 */
#include "UIKit/Navigation/UINavigationBar.h"

#include "UIKit/Navigation/UINavigationBarButton.h"
#include "UIKit/UIGraphics.h"
#include "UIKit/UILabel.h"
#include "UIKit/UIScreen.h"

#include <algorithm>

namespace {

// In points: from the bar's edges to the outermost buttons, and between neighbouring buttons.
constexpr CGFloat edgeMargin = 8;
constexpr CGFloat buttonGap = 4;

// An image with no CGImage draws nothing. It still counts as set in draw, so the fallback fill is
// skipped.
bool hasPixels(const UIImageRef& image) { return image && image->cgImage(); }

void fillRect(const CGRect& rect)
{
    if (auto context = UIGraphicsGetCurrentContext())
        context->fill(rect);
}

}

UINavigationBar::UINavigationBar(const CGRect& frame)
    : UIView(frame)
{
    m_titleLabel = UILabel::make();
    m_titleLabel->setTextAlignment(NSTextAlignment::Center);
    m_titleLabel->setFont(UIFont::systemFontOfSize(17, UIFontWeight::semibold));
}

// Clears the handlers so that items outliving the bar keep no callback into it.
UINavigationBar::~UINavigationBar()
{
    for (auto& item : m_items)
        item->setChangeHandler({});
}

// The animated flag is ignored. The old items' handlers are cleared first, so an item dropped from
// the stack no longer triggers reloads; null entries are removed.
void UINavigationBar::setItems(std::vector<UINavigationItemRef> items, bool)
{
    for (auto& item : m_items)
        item->setChangeHandler({});
    std::erase(items, nullptr);
    m_items = std::move(items);
    observeItems();
    reloadItems();
}

// Copying the stack and calling setItems keeps handler wiring and reloading on one path.
void UINavigationBar::pushNavigationItem(UINavigationItemRef item, bool animated)
{
    if (!item)
        return;
    auto items = m_items;
    items.push_back(std::move(item));
    setItems(std::move(items), animated);
}

// Returns the removed item, or null when the stack is empty. For example, with [A, B] it returns B
// and leaves A on top with no back button.
UINavigationItemRef UINavigationBar::popNavigationItem(bool animated)
{
    if (m_items.empty())
        return nullptr;
    auto items = m_items;
    auto popped = items.back();
    items.pop_back();
    setItems(std::move(items), animated);
    return popped;
}

void UINavigationBar::observeItems()
{
    // Only the top item and the one below (for the back title) are on screen.
    std::weak_ptr<UIView> weakSelf = weak_from_this();
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // For example, with five items only indices 3 and 4 get handlers, and indices 0–2 have
        // theirs cleared.
        if (i + 2 < m_items.size()) {
            m_items[i]->setChangeHandler({});
            continue;
        }
        // The weak capture avoids a cycle from bar to item to handler and back to bar.
        m_items[i]->setChangeHandler([weakSelf] {
            if (auto self = std::static_pointer_cast<UINavigationBar>(weakSelf.lock()))
                self->reloadItems();
        });
    }
}

void UINavigationBar::reloadItems()
{
    // Each reload starts from nothing: earlier subviews are removed before new ones are built, so
    // repeated reloads never duplicate buttons.
    if (m_titleView)
        m_titleView->removeFromSuperview();
    m_titleView = nullptr;
    if (m_backButton)
        m_backButton->removeFromSuperview();
    m_backButton = nullptr;
    for (auto& button : m_leftButtons)
        button->removeFromSuperview();
    for (auto& button : m_rightButtons)
        button->removeFromSuperview();
    m_leftButtons.clear();
    m_rightButtons.clear();

    auto top = topItem();
    m_titleLabel->setText(top ? top->title().value_or("") : "");
    NSAttributes attributes = m_titleTextAttributes;
    // A font or colour attribute holding the wrong variant type is ignored and the default is
    // used, as when the attribute is absent.
    if (auto it = attributes.find(NSAttributedStringKey::font); it != attributes.end() && std::holds_alternative<UIFontRef>(it->second))
        m_titleLabel->setFont(std::get<UIFontRef>(it->second));
    else
        m_titleLabel->setFont(UIFont::systemFontOfSize(17, UIFontWeight::semibold));
    if (auto it = attributes.find(NSAttributedStringKey::foregroundColor); it != attributes.end() && std::holds_alternative<UIColorRef>(it->second))
        m_titleLabel->setTextColor(std::get<UIColorRef>(it->second));
    else
        m_titleLabel->setTextColor(UIColor::black());
    // With no item the title is empty and no buttons are made.
    if (!top) {
        setNeedsLayout();
        return;
    }
    if (top->titleView()) {
        m_titleView = top->titleView();
        addSubview(m_titleView);
    }
    // A custom title view takes the title's place, so the label is hidden.
    m_titleLabel->setHidden(m_titleView != nullptr);

    for (auto& item : top->leftBarButtonItems())
        addSubview(m_leftButtons.emplace_back(makeButton(item)));
    // displayedBackTitle returns nothing when the top item has left buttons, so the back button
    // and left buttons never appear together.
    if (auto title = displayedBackTitle()) {
        std::weak_ptr<UIView> weakSelf = weak_from_this();
        m_backButton = UINavigationBarButton::makeBack(*title, [weakSelf] {
            if (auto self = std::static_pointer_cast<UINavigationBar>(weakSelf.lock()))
                self->back();
        });
        addSubview(m_backButton);
    }
    for (auto& item : top->rightBarButtonItems())
        addSubview(m_rightButtons.emplace_back(makeButton(item)));
    setNeedsLayout();
}

std::shared_ptr<UINavigationBarButton> UINavigationBar::makeButton(const UIBarButtonItemRef& item)
{
    return UINavigationBarButton::make(item);
}

void UINavigationBar::back()
{
    if (m_backAction) {
        // Copying first keeps the action alive if it replaces m_backAction while running.
        auto action = m_backAction;
        action();
        return;
    }
    popNavigationItem(true);
}

std::string UINavigationBar::displayedTitle() const
{
    return m_titleLabel->isHidden() ? std::string {} : m_titleLabel->text();
}

// The back title comes first from the lower item's back bar button title, then from its non-empty
// title, and otherwise is "Back". There is none when no item lies below, the back button is
// hidden, or left items exist. For example, a lower item titled "" with no back bar button item
// gives "Back".
std::optional<std::string> UINavigationBar::displayedBackTitle() const
{
    auto top = topItem();
    auto back = backItem();
    if (!top || !back || top->hidesBackButton() || !top->leftBarButtonItems().empty())
        return std::nullopt;
    if (back->backBarButtonItem() && back->backBarButtonItem()->title())
        return back->backBarButtonItem()->title();
    if (back->title() && !back->title()->empty())
        return back->title();
    return "Back";
}

// In order: back button, left buttons, right buttons.
std::vector<std::shared_ptr<UINavigationBarButton>> UINavigationBar::buttons() const
{
    std::vector<std::shared_ptr<UINavigationBarButton>> all;
    if (m_backButton)
        all.push_back(m_backButton);
    all.insert(all.end(), m_leftButtons.begin(), m_leftButtons.end());
    all.insert(all.end(), m_rightButtons.begin(), m_rightButtons.end());
    return all;
}

void UINavigationBar::setBarTintColor(UIColorRef color)
{
    m_barTintColor = std::move(color);
    setNeedsDisplay();
}

void UINavigationBar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    setNeedsDisplay();
}

void UINavigationBar::setTitleTextAttributes(NSAttributes attributes)
{
    m_titleTextAttributes = std::move(attributes);
    // The label's font and colour come from these attributes, so a reload is needed here rather
    // than only a repaint.
    reloadItems();
}

void UINavigationBar::setShadowImage(UIImageRef image)
{
    m_shadowImage = std::move(image);
    setNeedsDisplay();
}

void UINavigationBar::setBackgroundImage(UIImageRef image)
{
    m_backgroundImage = std::move(image);
    setNeedsDisplay();
}

void UINavigationBar::tintColorDidChange()
{
    reloadItems();
}

void UINavigationBar::layoutSubviews()
{
    UIView::layoutSubviews();
    // Added here, not in the constructor: a view links its subviews only once it is shared.
    if (m_titleLabel->superview().get() != this)
        insertSubview(m_titleLabel, 0);
    CGRect bounds = this->bounds();
    // Buttons sit in the bottom 44 points, below whatever status area the bar extends into.
    CGFloat top = std::max<CGFloat>(bounds.height() - height, 0);
    CGFloat rowHeight = bounds.height() - top;
    CGFloat x = edgeMargin;
    // Left-side buttons run rightward from the margin, and x ends one gap past the last of them.
    auto placeLeft = [&](const std::shared_ptr<UINavigationBarButton>& button) {
        CGFloat width = button->sizeThatFits({ bounds.width(), rowHeight }).width;
        button->setFrame({ x, top, width, rowHeight });
        x += width + buttonGap;
    };
    if (m_backButton)
        placeLeft(m_backButton);
    for (auto& button : m_leftButtons)
        placeLeft(button);
    CGFloat right = bounds.width() - edgeMargin;
    // Right buttons are laid from the right edge leftward in array order, so the first item is
    // rightmost.
    for (auto& button : m_rightButtons) {
        CGFloat width = button->sizeThatFits({ bounds.width(), rowHeight }).width;
        right -= width;
        button->setFrame({ right, top, width, rowHeight });
        right -= buttonGap;
    }
    // The title is centred on the bar when the buttons leave room, else between them.
    CGFloat sideRoom = std::max(x, bounds.width() - right);
    UIView& title = m_titleView ? *m_titleView : static_cast<UIView&>(*m_titleLabel);
    CGSize wanted = m_titleView ? m_titleView->bounds().size : m_titleLabel->intrinsicContentSize();
    CGFloat available = std::max<CGFloat>(bounds.width() - 2 * sideRoom, 0);
    CGFloat width = std::min(wanted.width, available);
    // A custom title view keeps its own height, up to the row height, and a height of 0 means the
    // row height. The label always takes the full row.
    CGFloat titleHeight = m_titleView ? std::min(wanted.height > 0 ? wanted.height : rowHeight, rowHeight) : rowHeight;
    if (width < wanted.width) {
        // Not room enough centred: use the space between the buttons.
        width = std::min(wanted.width, std::max<CGFloat>(right - x, 0));
        title.setFrame({ x + (right - x - width) / 2, top + (rowHeight - titleHeight) / 2, width, titleHeight });
        return;
    }
    title.setFrame({ (bounds.width() - width) / 2, top + (rowHeight - titleHeight) / 2, width, titleHeight });
}

void UINavigationBar::draw(const CGRect&)
{
    CGRect bounds = this->bounds();
    // A background image takes precedence over the tint, even when it has no pixels to draw.
    if (m_backgroundImage) {
        if (hasPixels(m_backgroundImage))
            m_backgroundImage->drawInRect(bounds);
    } else if (m_barTintColor) {
        (m_translucent ? m_barTintColor->withAlphaComponent(std::min<CGFloat>(m_barTintColor->alpha(), 0.94)) : m_barTintColor)->setFill();
        fillRect(bounds);
    } else {
        UIColor::makeWhite(0.97, m_translucent ? 0.94 : 1)->setFill();
        fillRect(bounds);
    }
    // A shadow image replaces the hairline and is drawn from the bar's bottom edge downward,
    // outside its bounds.
    if (m_shadowImage) {
        if (hasPixels(m_shadowImage))
            m_shadowImage->drawInRect({ 0, bounds.height(), bounds.width(), m_shadowImage->size().height });
        return;
    }
    // One device pixel high: at scale 2 the hairline is 0.5 points.
    CGFloat hairline = 1 / UIScreen::main()->scale();
    UIColor::makeWhite(0, 0.3)->setFill();
    fillRect({ 0, bounds.height() - hairline, bounds.width(), hairline });
}
