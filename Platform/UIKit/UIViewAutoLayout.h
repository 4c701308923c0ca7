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

    // Something the layout engine reads of this tree changed (a constraint, a view without Auto
    // Layout moved, a superview, a visibility): the next pass solves the tree again. The mark is
    // kept by the tree's root; a pass on a tree without it does nothing.
    void layoutTreeDidChange();
    bool layoutTreeChanged() const { return m_layoutTreeChanged; }
    void clearLayoutTreeChange() { m_layoutTreeChanged = false; }
    // Views moved between trees since the start: constraints between trees that came apart go
    // at the next pass.
    static std::size_t layoutStructureGeneration() { return s_structureGeneration; }
    static void layoutStructureDidChange() { ++s_structureGeneration; }

    // Called on the views of a tree before the layout engine solves it; a view that derives
    // constraints from its state (a stack view from its arranged views' visibility) updates them.
    virtual void layoutEngineWillSolve() { }

private:
    static int index(UILayoutConstraintAxis axis) { return axis == UILayoutConstraintAxis::Horizontal ? 0 : 1; }

    UILayoutPriority m_hugging[2] { UILayoutPriorityDefaultLow, UILayoutPriorityDefaultLow };
    UILayoutPriority m_resistance[2] { UILayoutPriorityDefaultHigh, UILayoutPriorityDefaultHigh };
    std::optional<UIEdgeInsets> m_hostSafeAreaInsets;
    std::shared_ptr<UILayoutGuide> m_safeAreaGuide;
    std::vector<std::shared_ptr<UILayoutGuide>> m_layoutGuides;
    bool m_layoutTreeChanged { true };
    static inline std::size_t s_structureGeneration = 0;
};
