#pragma once

#include "LayoutSolver/Solver.h"
#include "UIKit/LayoutItemRecord.h"
#include "UIKit/NSLayoutConstraint.h"
#include "UIKit/UIGeometry.h"
#include "UIKit/UIView.h"

#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// Auto Layout for every view tree of the process: one solver holds the active constraints of all
// trees, which are independent systems in it. A layout pass on a tree that changed since its last
// pass (its root carries the mark) brings the engine's own constraints for that tree up to date
// (superviews, frames of views without Auto Layout, intrinsic sizes, safe areas), reads the
// solution and marks the superviews of views that move; their layoutSubviews then writes the
// frames, before the code of any override that follows it. Other trees are left for their passes.
class LayoutEngine final : public UIViewLayoutEngine {
public:
    // The engine, installed as the views' layout engine.
    static LayoutEngine& shared();

    void solve(UIView& view) override;
    void apply(UIView& view) override;

    bool activate(NSLayoutConstraint& constraint);
    void deactivate(NSLayoutConstraint& constraint);
    void constantDidChange(NSLayoutConstraint& constraint);
    void priorityDidChange(NSLayoutConstraint& constraint);

    // The item's record, made on first use.
    LayoutItemRecord& record(LayoutItem& item);
    // The frame the last solve gives a view in its superview; none when the engine does not place it.
    std::optional<CGRect> solvedFrame(UIView& view);
    // The safe-area insets the last solve gives a view.
    UIEdgeInsets solvedSafeAreaInsets(UIView& view);

    // Edges land on the screen's pixel grid, as drawn; this also drops the solver's rounding noise.
    static double toPixels(double value);

    std::size_t activeConstraintCount() const { return m_active.size(); }

private:
    struct Active {
        std::shared_ptr<NSLayoutConstraint> constraint;
        std::optional<layout::Constraint> inSolver;
    };

    bool addToSolver(NSLayoutConstraint& constraint, Active& entry, bool reportFailure = true);
    void reconcile(LayoutItemRecord& record, LayoutItem& item);
    void reconcileView(LayoutItemRecord& record, UIView& view);
    void reconcileIntrinsicSize(LayoutItemRecord& record, UIView& view, bool applies);
    void setPins(LayoutItemRecord& record, LayoutItemRecord::Anchoring anchoring, std::shared_ptr<LayoutItemRecord> to,
        const std::array<double, 4>& values);
    void removeSystemConstraints(LayoutItemRecord& record);
    bool refreshSafeAreas(const std::vector<std::shared_ptr<LayoutItemRecord>>& records);
    UIEdgeInsets insetsFromSolution(UIView& view);
    void dropInvalidConstraints();
    void markMovedViews(const std::vector<std::shared_ptr<LayoutItemRecord>>& records);
    void retryLeftOut();
    void sweepDepartedItems();
    static std::vector<std::shared_ptr<LayoutItemRecord>> treeRecords(UIView& root);
    layout::Variable& contentVariable(LayoutItemRecord& record, bool horizontal);
    void removeFromSolver(const layout::Constraint& constraint);
    void addSystemConstraint(std::vector<layout::Constraint>& into, const layout::Constraint& constraint);

    layout::Solver m_solver;
    std::vector<std::shared_ptr<LayoutItemRecord>> m_records;
    // Records made since the last pass, not yet reconciled.
    std::vector<std::shared_ptr<LayoutItemRecord>> m_fresh;
    std::unordered_map<const NSLayoutConstraint*, Active> m_active;
    // Active constraints the solver refused for a conflict.
    std::unordered_set<const NSLayoutConstraint*> m_leftOut;
    std::size_t m_departedSeen { 0 };
    std::size_t m_passes { 0 };
    std::size_t m_structureSeen { ~std::size_t { 0 } };
    // Some of the engine's own constraints went during this pass.
    bool m_loosened { false };
};
