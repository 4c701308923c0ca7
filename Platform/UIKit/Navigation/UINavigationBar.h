#pragma once

#include "UIKit/NSAttributedString.h"
#include "UIKit/Navigation/UIBarButtonItem.h"
#include "UIKit/Navigation/UINavigationItem.h"
#include "UIKit/UIView.h"

#include <functional>
#include <vector>

class UILabel;
class UINavigationBarButton;

// The bar at the top of a navigation controller: the top item's title (or title view) in the
// middle, its left items or a back button to the item below on the left, its right items on the
// right. The back button shows the previous item's back item title, else its title, else "Back".
class UINavigationBar : public UIView {
public:
    static std::shared_ptr<UINavigationBar> make(const CGRect& frame = {}) { return std::make_shared<UINavigationBar>(frame); }
    explicit UINavigationBar(const CGRect& frame = {});
    ~UINavigationBar() override;

    static constexpr CGFloat height = 44;

    const std::vector<UINavigationItemRef>& items() const { return m_items; }
    void setItems(std::vector<UINavigationItemRef> items, bool animated = false);
    void pushNavigationItem(UINavigationItemRef item, bool animated = false);
    UINavigationItemRef popNavigationItem(bool animated = false);
    UINavigationItemRef topItem() const { return m_items.empty() ? nullptr : m_items.back(); }
    UINavigationItemRef backItem() const { return m_items.size() < 2 ? nullptr : m_items[m_items.size() - 2]; }

    // Null: the translucent light default. A clear colour shows what is behind the bar.
    const UIColorRef& barTintColor() const { return m_barTintColor; }
    void setBarTintColor(UIColorRef color);
    bool isTranslucent() const { return m_translucent; }
    void setTranslucent(bool translucent);
    // Font (NSAttributedStringKey::font) and colour (foregroundColor) of the title.
    const NSAttributes& titleTextAttributes() const { return m_titleTextAttributes; }
    void setTitleTextAttributes(NSAttributes attributes);
    // Null: a hairline at the bottom. An image without pixels: no line.
    const UIImageRef& shadowImage() const { return m_shadowImage; }
    void setShadowImage(UIImageRef image);
    // Drawn instead of the bar colour; an image without pixels leaves the bar transparent.
    const UIImageRef& backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(UIImageRef image);

    // What the back button does (the navigation controller pops); a bare bar pops its items.
    void setBackAction(std::function<void()> action) { m_backAction = std::move(action); }

    // The text shown, for tests and tools.
    std::string displayedTitle() const;
    std::optional<std::string> displayedBackTitle() const;
    // The button views of the top item, left then right, the back button first when shown.
    std::vector<std::shared_ptr<UINavigationBarButton>> buttons() const;

    void tintColorDidChange() override;
    void layoutSubviews() override;
    void draw(const CGRect& rect) override;
    CGSize sizeThatFits(CGSize size) const override { return { size.width, height }; }

private:
    void reloadItems();
    void observeItems();
    void back();
    std::shared_ptr<UINavigationBarButton> makeButton(const UIBarButtonItemRef& item);

    std::vector<UINavigationItemRef> m_items;
    UIColorRef m_barTintColor;
    bool m_translucent { true };
    NSAttributes m_titleTextAttributes;
    UIImageRef m_shadowImage;
    UIImageRef m_backgroundImage;
    std::function<void()> m_backAction;

    std::shared_ptr<UILabel> m_titleLabel;
    std::shared_ptr<UIView> m_titleView;
    std::shared_ptr<UINavigationBarButton> m_backButton;
    std::vector<std::shared_ptr<UINavigationBarButton>> m_leftButtons;
    std::vector<std::shared_ptr<UINavigationBarButton>> m_rightButtons;
};

using UINavigationBarRef = std::shared_ptr<UINavigationBar>;
