#pragma once

#include "UIKit/LayoutItem.h"

#include <string>

// A rectangle that takes part in layout without a view: spacing between views, or an area of a
// view such as its safe area.
class UILayoutGuide : public LayoutItem, public std::enable_shared_from_this<UILayoutGuide> {
public:
    static std::shared_ptr<UILayoutGuide> make() { return std::make_shared<UILayoutGuide>(); }

    // Held weakly; set by UIView::addLayoutGuide.
    std::shared_ptr<UIView> owningView() const { return m_owningView.lock(); }
    void setOwningView(const std::shared_ptr<UIView>& view) { m_owningView = view; }
    // In the owning view's coordinates (a scroll view's content), as of the last layout pass.
    CGRect layoutFrame() const;
    const std::string& identifier() const { return m_identifier; }
    void setIdentifier(std::string identifier) { m_identifier = std::move(identifier); }

    bool isSafeAreaGuide() const { return m_safeArea; }
    void markAsSafeAreaGuide() { m_safeArea = true; }

    UIView* layoutOwner() override { return m_owningView.lock().get(); }

private:
    std::weak_ptr<UIView> m_owningView;
    std::string m_identifier;
    bool m_safeArea { false };
};

using UILayoutGuideRef = std::shared_ptr<UILayoutGuide>;
