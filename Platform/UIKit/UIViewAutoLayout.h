#pragma once

#include "UIKit/LayoutItem.h"
#include "UIKit/UIGeometry.h"
#include "UIKit/UILayoutGuide.h"

#include <optional>
#include <vector>

// The Auto Layout side of a view: anchors, layout guides with the safe area, and the priorities with
// which the view keeps its intrinsic size. UIView inherits it.
class UIViewAutoLayout : public LayoutItem {
public:
    UILayoutPriority contentHuggingPriority(UILayoutConstraintAxis axis) const { return m_hugging[index(axis)]; }
    void setContentHuggingPriority(UILayoutPriority priority, UILayoutConstraintAxis axis);
    UILayoutPriority contentCompressionResistancePriority(UILayoutConstraintAxis axis) const { return m_resistance[index(axis)]; }
    void setContentCompressionResistancePriority(UILayoutPriority priority, UILayoutConstraintAxis axis);

    // The part of the view not covered by bars and screen edges, as a guide in the view.
    std::shared_ptr<UILayoutGuide> safeAreaLayoutGuide();
    // The view's own insets when a host (the window, a tests' screen) gives them; otherwise what
    // the nearest such ancestor's safe area leaves of this view after the last layout pass.
    UIEdgeInsets safeAreaInsets();
    void setHostSafeAreaInsets(std::optional<UIEdgeInsets> insets);
    const std::optional<UIEdgeInsets>& hostSafeAreaInsets() const { return m_hostSafeAreaInsets; }

    const std::vector<std::shared_ptr<UILayoutGuide>>& layoutGuides() const { return m_layoutGuides; }
    void addLayoutGuide(const std::shared_ptr<UILayoutGuide>& guide);
    void removeLayoutGuide(const UILayoutGuide* guide);

    UIView* layoutOwner() override;

    // For the layout engine: the intrinsic size or a priority changed.
    void intrinsicContentSizeDidChange();

private:
    static int index(UILayoutConstraintAxis axis) { return axis == UILayoutConstraintAxis::Horizontal ? 0 : 1; }

    UILayoutPriority m_hugging[2] { UILayoutPriorityDefaultLow, UILayoutPriorityDefaultLow };
    UILayoutPriority m_resistance[2] { UILayoutPriorityDefaultHigh, UILayoutPriorityDefaultHigh };
    std::optional<UIEdgeInsets> m_hostSafeAreaInsets;
    std::shared_ptr<UILayoutGuide> m_safeAreaGuide;
    std::vector<std::shared_ptr<UILayoutGuide>> m_layoutGuides;
};
