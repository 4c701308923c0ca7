/*
 * Maps views, layout guides and NSLayoutConstraints onto one shared linear constraint solver and
 * turns its solution back into frames. Each item lazily gets a LayoutItemRecord holding solver
 * variables for its left, top, width and height in its root view's coordinates. The engine adds
 * its own system constraints to these: pins for roots, for views placed by their frame and for
 * safe-area guides, plus intrinsic-size and content-size bounds. User constraints enter through
 * activate and are kept in m_active, with those the solver refused listed in m_leftOut for later
 * retries. solve brings one tree's records up to date and updates the variables; solvedFrame and
 * apply read frames back relative to each superview, rounded to pixels.
 */
#include "UIKit/LayoutEngine.h"

#include "Foundation/Print.h"
#include "UIKit/UILayoutGuide.h"
#include "UIKit/UIScreen.h"

#include <algorithm>
#include <cmath>

using layout::Expression;
using Anchoring = LayoutItemRecord::Anchoring;

namespace {

// Walks superviews to the top; a null view gives null.
UIView* rootOf(UIView* view)
{
    while (view) {
        auto parent = view->superview();
        if (!parent)
            return view;
        view = parent.get();
    }
    return nullptr;
}

// Equal and any relation not listed become an equality.
layout::Relation relationOf(NSLayoutRelation relation)
{
    switch (relation) {
    case NSLayoutRelation::LessThanOrEqual: return layout::Relation::LessOrEqual;
    case NSLayoutRelation::GreaterThanOrEqual: return layout::Relation::GreaterOrEqual;
    default: return layout::Relation::Equal;
    }
}

bool sameRect(const CGRect& a, const CGRect& b)
{
    // The tolerance keeps floating-point noise in the solution from counting as a move and asking
    // for layout again.
    auto close = [](CGFloat x, CGFloat y) { return std::abs(x - y) < 1e-9; };
    return close(a.origin.x, b.origin.x) && close(a.origin.y, b.origin.y) && close(a.size.width, b.size.width)
        && close(a.size.height, b.size.height);
}

// Where a view stands in its superview, untransformed: the platform lays out centre and bounds.
CGRect untransformedFrame(const UIView& view)
{
    // Example: centre (50, 40) with bounds 20 × 10 gives (40, 35, 20, 10), whatever the transform.
    CGSize size = view.bounds().size;
    CGPoint center = view.center();
    return { center.x - size.width / 2, center.y - size.height / 2, size.width, size.height };
}

}

double LayoutEngine::toPixels(double value)
{
    double scale = UIScreen::main()->scale();
    if (!(scale > 0))
        scale = 1;
    double rounded = std::round(value * scale) / scale;
    // Rounding a small negative value gives -0.0; since it compares equal to zero, plain 0 is
    // returned instead.
    return rounded == 0 ? 0.0 : rounded;
}

LayoutEngine& LayoutEngine::shared()
{
    // Never destroyed, like the views' hold on it: views that outlive main still call it as they go.
    static auto* engine = new std::shared_ptr<LayoutEngine>(std::make_shared<LayoutEngine>());
    // The engine is reinstalled whenever the view class holds a different one, so each call leaves
    // the two in agreement.
    if (UIView::layoutEngine() != engine->get())
        UIView::setLayoutEngine(*engine);
    return **engine;
}

LayoutItemRecord& LayoutEngine::record(LayoutItem& item)
{
    // A record is made once per item. It holds the item weakly, so a departed item shows as an
    // expired record; listing it in m_fresh makes the next solve reconcile it even when its tree
    // is not marked as changed.
    if (auto& existing = item.layoutRecord())
        return *existing;
    auto created = std::make_shared<LayoutItemRecord>();
    created->item = item.weakItem();
    item.setLayoutRecord(created);
    m_records.push_back(created);
    m_fresh.push_back(created);
    return *created;
}

layout::Variable& LayoutEngine::contentVariable(LayoutItemRecord& record, bool horizontal)
{
    // Both axes are made together, so contentHeight exists whenever contentWidth does
    // (markMovedViews relies on this); each is kept non-negative by a system constraint in
    // contentFloor.
    if (!record.contentWidth) {
        record.contentWidth.emplace("contentWidth");
        record.contentHeight.emplace("contentHeight");
        addSystemConstraint(record.contentFloor, Expression(*record.contentWidth) >= 0);
        addSystemConstraint(record.contentFloor, Expression(*record.contentHeight) >= 0);
    }
    return horizontal ? *record.contentWidth : *record.contentHeight;
}

void LayoutEngine::addSystemConstraint(std::vector<layout::Constraint>& into, const layout::Constraint& constraint)
{
    layout::Result result = m_solver.addConstraint(constraint);
    // A constraint the solver refuses is logged and not recorded, so a record's lists hold only
    // constraints that went into the solver.
    if (result != layout::Result::Ok) {
        print("LayoutEngine: constraint of the engine left out:", layout::describe(result));
        return;
    }
    into.push_back(constraint);
}

void LayoutEngine::removeFromSolver(const layout::Constraint& constraint)
{
    // Checking first makes removing a refused or already removed constraint do nothing.
    if (m_solver.hasConstraint(constraint))
        m_solver.removeConstraint(constraint);
}

bool LayoutEngine::activate(NSLayoutConstraint& constraint)
{
    // Activating an active constraint does nothing and succeeds.
    if (constraint.m_active)
        return true;
    // The entry keeps a strong reference, so an active constraint stays alive while in m_active;
    // one not owned by a shared_ptr cannot be activated.
    auto self = constraint.weak_from_this().lock();
    auto first = constraint.firstItem();
    auto second = constraint.secondItem();
    // Also refused when the constraint had a second item that has since gone.
    if (!self || !constraint.isWellFormed() || !first || (constraint.m_hasSecondItem && !second)) {
        print("NSLayoutConstraint: cannot be activated:", constraint.description());
        return false;
    }
    UIView* firstOwner = first->layoutOwner();
    UIView* secondOwner = second ? second->layoutOwner() : firstOwner;
    // Both items must hang from the same root, since every root is pinned at its own origin 0, 0
    // and positions in different trees are not comparable.
    if (!firstOwner || !secondOwner || rootOf(firstOwner) != rootOf(secondOwner)) {
        print("NSLayoutConstraint: items without a common ancestor:", constraint.description());
        return false;
    }
    Active entry { std::move(self), std::nullopt };
    // A constraint the solver refuses is still recorded as active: addToSolver lists it in
    // m_leftOut, and activate returns true.
    addToSolver(constraint, entry);
    m_active.emplace(&constraint, std::move(entry));
    constraint.m_active = true;
    // Marking the tree and asking the owner and its superview for layout makes the next solve pick
    // the change up.
    firstOwner->layoutTreeDidChange();
    firstOwner->setNeedsLayout();
    if (auto parent = firstOwner->superview())
        parent->setNeedsLayout();
    return true;
}

bool LayoutEngine::addToSolver(NSLayoutConstraint& constraint, Active& entry, bool reportFailure)
{
    auto first = constraint.firstItem();
    auto second = constraint.secondItem();
    // Between a scroll view and what it contains, edges and centres are those of the content.
    auto contentSide = [&](const std::shared_ptr<LayoutItem>& item, const std::shared_ptr<LayoutItem>& other) {
        if (!item->laysOutContentArea())
            return false;
        UIView* owner = item->layoutOwner();
        UIView* otherOwner = other ? other->layoutOwner() : nullptr;
        return owner && otherOwner && otherOwner != owner && otherOwner->isDescendantOfView(owner);
    };
    // Builds the solver expression for one attribute: edges and centres from left and top plus the
    // frame size, or plus the content size when `content` is set. Leading and trailing are taken
    // as left and right.
    auto expression = [&](const std::shared_ptr<LayoutItem>& item, NSLayoutAttribute attribute, bool content) -> Expression {
        LayoutItemRecord& r = record(*item);
        using A = NSLayoutAttribute;
        Expression width = content ? Expression(contentVariable(r, true)) : Expression(r.width);
        Expression height = content ? Expression(contentVariable(r, false)) : Expression(r.height);
        switch (attribute) {
        case A::Left:
        case A::Leading: return r.left;
        case A::Right:
        case A::Trailing: return Expression(r.left) + width;
        case A::Top: return r.top;
        case A::Bottom: return Expression(r.top) + height;
        case A::CenterX: return Expression(r.left) + width * 0.5;
        case A::CenterY: return Expression(r.top) + height * 0.5;
        case A::Width: return r.width;
        case A::Height: return r.height;
        default: return 0;
        }
    };
    using A = NSLayoutAttribute;
    auto isSize = [](A a) { return a == A::Width || a == A::Height; };
    // Width and height always mean the frame size, even against content. Example: with label L
    // inside scroll view S, "L.bottom == S.bottom − 20" reads S.bottom as S.top + contentHeight,
    // so the label decides how tall the content is.
    Expression lhs = expression(first, constraint.m_firstAttribute, !isSize(constraint.m_firstAttribute) && contentSide(first, second));
    // With no second item the right side is the constant alone, as in "width == 100".
    Expression rhs = Expression(constraint.m_constant);
    if (second) {
        bool content = !isSize(constraint.m_secondAttribute) && contentSide(second, first);
        rhs = expression(second, constraint.m_secondAttribute, content) * constraint.m_multiplier + constraint.m_constant;
    }
    layout::Constraint made(lhs, relationOf(constraint.m_relation), rhs, constraint.m_priority);
    layout::Result result = m_solver.addConstraint(made);
    if (result != layout::Result::Ok) {
        // Retries pass false, so a constraint that still conflicts is not logged again on every
        // pass.
        if (reportFailure)
            print("NSLayoutConstraint: unable to satisfy, left out:", constraint.description(), layout::describe(result));
        m_leftOut.insert(&constraint);
        return false;
    }
    // The handle is kept so deactivation and constant or priority changes can find the constraint
    // in the solver.
    entry.inSolver = made;
    m_leftOut.erase(&constraint);
    return true;
}

void LayoutEngine::deactivate(NSLayoutConstraint& constraint)
{
    auto found = m_active.find(&constraint);
    // A constraint that is not active is ignored.
    if (found == m_active.end())
        return;
    if (found->second.inSolver)
        removeFromSolver(*found->second.inSolver);
    constraint.m_active = false;
    // Both items' trees are marked, since the constraint may join two views.
    for (auto& item : { constraint.firstItem(), constraint.secondItem() }) {
        if (UIView* owner = item ? item->layoutOwner() : nullptr)
            owner->layoutTreeDidChange();
    }
    if (auto first = constraint.firstItem(); first && first->layoutOwner())
        first->layoutOwner()->setNeedsLayout();
    // The map entry may hold the last reference to the constraint; keep holds it until the
    // function returns, as `constraint` is still used after the erase.
    auto keep = std::move(found->second.constraint);
    bool wasInSolver = found->second.inSolver.has_value();
    m_active.erase(found);
    m_leftOut.erase(&constraint);
    // Only removing a constraint that was in the solver frees room, so only then are left-out
    // constraints retried.
    if (wasInSolver)
        retryLeftOut();
}

// Required constraints left out for a conflict may fit once something they conflicted with went.
void LayoutEngine::retryLeftOut()
{
    // Copied first because addToSolver inserts into and erases from m_leftOut during the loop.
    std::vector<const NSLayoutConstraint*> waiting(m_leftOut.begin(), m_leftOut.end());
    for (auto* constraint : waiting) {
        auto found = m_active.find(constraint);
        // Constraints deactivated since they were left out are dropped from the list.
        if (found == m_active.end()) {
            m_leftOut.erase(constraint);
            continue;
        }
        if (addToSolver(*found->second.constraint, found->second, false)) {
            if (auto first = constraint->firstItem(); first && first->layoutOwner())
                first->layoutOwner()->layoutTreeDidChange();
        }
    }
}

void LayoutEngine::constantDidChange(NSLayoutConstraint& constraint)
{
    auto found = m_active.find(&constraint);
    // A left-out constraint is skipped here; its new m_constant is read when it is next retried.
    if (found == m_active.end() || !found->second.inSolver)
        return;
    // The constant is passed negated, the same way setPins passes its pin values.
    layout::Result result = m_solver.setConstant(*found->second.inSolver, -constraint.m_constant);
    if (result != layout::Result::Ok)
        print("NSLayoutConstraint: constant not applied:", constraint.description(), layout::describe(result));
    if (auto first = constraint.firstItem(); first && first->layoutOwner()) {
        first->layoutOwner()->layoutTreeDidChange();
        first->layoutOwner()->setNeedsLayout();
    }
}

void LayoutEngine::priorityDidChange(NSLayoutConstraint& constraint)
{
    auto found = m_active.find(&constraint);
    if (found == m_active.end())
        return;
    // Priority is changed by taking the constraint out and adding it again; inSolver is cleared
    // first so a refused re-add leaves no stale handle, and addToSolver then lists it as left out.
    if (found->second.inSolver)
        removeFromSolver(*found->second.inSolver);
    found->second.inSolver.reset();
    addToSolver(constraint, found->second);
    if (auto first = constraint.firstItem(); first && first->layoutOwner())
        first->layoutOwner()->layoutTreeDidChange();
}

void LayoutEngine::removeSystemConstraints(LayoutItemRecord& record)
{
    // Removes every system constraint of the record; m_loosened tells solve that this may let
    // left-out constraints back in.
    for (auto* list : { &record.pins, &record.intrinsic, &record.contentFloor }) {
        m_loosened = m_loosened || !list->empty();
        for (auto& constraint : *list)
            removeFromSolver(constraint);
        list->clear();
    }
    // Unset anchoring makes the next setPins build the pins from scratch.
    record.anchoring = Anchoring::Unset;
    record.anchoredTo.reset();
}

void LayoutEngine::setPins(LayoutItemRecord& record, Anchoring anchoring, std::shared_ptr<LayoutItemRecord> to,
    const std::array<double, 4>& values)
{
    // Same anchoring, same target and a full set of pins: only the constants that differ are
    // changed, instead of removing and adding four constraints each pass.
    if (record.anchoring == anchoring && record.anchoredTo == to && record.pins.size() == 4) {
        for (std::size_t k = 0; k < 4; ++k) {
            if (values[k] == record.pinValues[k])
                continue;
            if (m_solver.setConstant(record.pins[k], -values[k]) != layout::Result::Ok)
                print("LayoutEngine: position of a view conflicts with required constraints");
        }
        record.pinValues = values;
        return;
    }
    m_loosened = m_loosened || !record.pins.empty();
    for (auto& constraint : record.pins)
        removeFromSolver(constraint);
    record.pins.clear();
    record.anchoring = anchoring;
    record.anchoredTo = to;
    record.pinValues = values;
    // A free item has no pins: only constraints and its intrinsic size place it.
    if (anchoring == Anchoring::Free)
        return;
    layout::Variable* own[4] = { &record.left, &record.top, &record.width, &record.height };
    layout::Variable* other[4] = {};
    // Root has no target, so all four variables are pinned outright; Frame pins left and top
    // relative to the parent and the size outright; SafeArea pins all four relative to the owning
    // view.
    if (to) {
        other[0] = &to->left;
        other[1] = &to->top;
        // A view without Auto Layout keeps its own size; a safe area follows its view's.
        if (anchoring == Anchoring::SafeArea) {
            other[2] = &to->width;
            other[3] = &to->height;
        }
    }
    // Example for a safe area with top inset 47 and bottom inset 34: the height pin reads
    // guide.height − view.height == −81, so an 844-point view gives a 763-point guide.
    for (std::size_t k = 0; k < 4; ++k) {
        Expression expression = other[k] ? Expression(*own[k]) - *other[k] : Expression(*own[k]);
        layout::Constraint pin(expression, layout::Relation::Equal, Expression(values[k]));
        if (m_solver.addConstraint(pin) != layout::Result::Ok) {
            print("LayoutEngine: position of a view conflicts with required constraints");
            // A pin that clashes with required constraints is added one step below required, so it
            // can give way.
            pin = layout::Constraint(expression, layout::Relation::Equal, Expression(values[k]), UILayoutPriorityRequired - 1);
            m_solver.addConstraint(pin);
        }
        record.pins.push_back(pin);
    }
}

void LayoutEngine::reconcileIntrinsicSize(LayoutItemRecord& record, UIView& view, bool applies)
{
    // When intrinsic size no longer applies its constraints go, and the dirty flag gets them
    // rebuilt once it applies again.
    if (!applies) {
        m_loosened = m_loosened || !record.intrinsic.empty();
        for (auto& constraint : record.intrinsic)
            removeFromSolver(constraint);
        record.intrinsic.clear();
        record.intrinsicDirty = true;
        return;
    }
    // Constraints already in place and not marked dirty are kept.
    if (!record.intrinsicDirty)
        return;
    record.intrinsicDirty = false;
    m_loosened = m_loosened || !record.intrinsic.empty();
    for (auto& constraint : record.intrinsic)
        removeFromSolver(constraint);
    record.intrinsic.clear();
    CGSize size = view.intrinsicContentSize();
    auto axis = [&](CGFloat metric, const layout::Variable& variable, UILayoutConstraintAxis which) {
        // A negative, NaN or infinite metric leaves that axis without intrinsic constraints.
        if (!(metric >= 0) || !std::isfinite(metric))
            return;
        // Two inequalities per axis: not larger than the metric at the hugging priority, not
        // smaller at the compression-resistance priority. With hugging 250 and resistance 750, a
        // 120-wide label stretches past 120 more readily than it shrinks below it.
        addSystemConstraint(record.intrinsic,
            layout::Constraint(Expression(variable), layout::Relation::LessOrEqual, Expression(metric), view.contentHuggingPriority(which)));
        addSystemConstraint(record.intrinsic, layout::Constraint(Expression(variable), layout::Relation::GreaterOrEqual,
                                                  Expression(metric), view.contentCompressionResistancePriority(which)));
    };
    axis(size.width, record.width, UILayoutConstraintAxis::Horizontal);
    axis(size.height, record.height, UILayoutConstraintAxis::Vertical);
}

void LayoutEngine::reconcileView(LayoutItemRecord& record, UIView& view)
{
    auto parent = view.superview();
    // A root is pinned at 0, 0 with its bounds size, which makes its top-left the origin for every
    // record in its tree.
    if (!parent) {
        CGSize size = view.bounds().size;
        setPins(record, Anchoring::Root, nullptr, { 0, 0, size.width, size.height });
        reconcileIntrinsicSize(record, view, false);
        return;
    }
    // The parent's record must exist before the child's pins can refer to it; a newly made one is
    // listed in m_fresh, so solve reconciles it in this same pass.
    this->record(*parent);
    auto parentShared = parent->layoutRecord();
    // Such a view is placed by its frame relative to its parent and gets no intrinsic-size
    // constraints.
    if (view.translatesAutoresizingMaskIntoConstraints()) {
        CGRect frame = untransformedFrame(view);
        setPins(record, Anchoring::Frame, parentShared, { frame.origin.x, frame.origin.y, frame.size.width, frame.size.height });
        reconcileIntrinsicSize(record, view, false);
        return;
    }
    // Otherwise the view is free, placed by constraints and its intrinsic size.
    setPins(record, Anchoring::Free, nullptr, {});
    reconcileIntrinsicSize(record, view, true);
}

void LayoutEngine::reconcile(LayoutItemRecord& record, LayoutItem& item)
{
    if (auto* view = dynamic_cast<UIView*>(&item))
        return reconcileView(record, *view);
    auto* guide = dynamic_cast<UILayoutGuide*>(&item);
    auto owner = guide ? guide->owningView() : nullptr;
    // A guide with no owning view, or one that is not a safe-area guide, is left free for
    // constraints alone.
    if (!owner) {
        setPins(record, Anchoring::Free, nullptr, {});
        return;
    }
    this->record(*owner);
    if (!guide->isSafeAreaGuide()) {
        setPins(record, Anchoring::Free, nullptr, {});
        return;
    }
    // On first pinning nothing is solved yet, so the owner's own insets, or zero, seed the pins;
    // afterwards the insets come from the last solution.
    UIEdgeInsets insets = record.anchoring == Anchoring::SafeArea ? insetsFromSolution(*owner) : owner->hostSafeAreaInsets().value_or(UIEdgeInsets {});
    setPins(record, Anchoring::SafeArea, owner->layoutRecord(),
        { insets.left, insets.top, -(insets.left + insets.right), -(insets.top + insets.bottom) });
}

UIEdgeInsets LayoutEngine::insetsFromSolution(UIView& view)
{
    // Finds the nearest view, this one or an ancestor, that has its own safe-area insets; for the
    // view itself those are returned directly.
    UIView* host = &view;
    while (host && !host->hostSafeAreaInsets())
        host = host->superview().get();
    if (!host)
        return {};
    if (host == &view)
        return *view.hostSafeAreaInsets();
    auto& own = view.layoutRecord();
    auto& hostRecord = host->layoutRecord();
    if (!own || !hostRecord)
        return {};
    // Otherwise the result is how far the view's solved rectangle reaches into each inset band of
    // the host, never below zero. Example: host top at 0 with top inset 47 and a view at top 20
    // give a top inset of 27; a view at top 100 gets 0.
    UIEdgeInsets hostInsets = *host->hostSafeAreaInsets();
    double safeLeft = hostRecord->left.value() + hostInsets.left;
    double safeTop = hostRecord->top.value() + hostInsets.top;
    double safeRight = hostRecord->left.value() + hostRecord->width.value() - hostInsets.right;
    double safeBottom = hostRecord->top.value() + hostRecord->height.value() - hostInsets.bottom;
    double left = own->left.value(), top = own->top.value();
    double right = left + own->width.value(), bottom = top + own->height.value();
    // UIEdgeInsets are ordered top, left, bottom, right.
    return { std::max(0.0, safeTop - top), std::max(0.0, safeLeft - left), std::max(0.0, bottom - safeBottom),
        std::max(0.0, right - safeRight) };
}

// A safe-area guide whose owner is not the host depends on where the owner was solved, so after
// each solve its insets are recomputed and its pins changed; true means the variables must be
// updated again.
bool LayoutEngine::refreshSafeAreas(const std::vector<std::shared_ptr<LayoutItemRecord>>& records)
{
    bool changed = false;
    for (auto& record : records) {
        if (record->anchoring != Anchoring::SafeArea)
            continue;
        auto item = record->item.lock();
        auto* guide = dynamic_cast<UILayoutGuide*>(item.get());
        auto owner = guide ? guide->owningView() : nullptr;
        if (!owner)
            continue;
        UIEdgeInsets insets = insetsFromSolution(*owner);
        std::array<double, 4> values { insets.left, insets.top, -(insets.left + insets.right), -(insets.top + insets.bottom) };
        if (values == record->pinValues)
            continue;
        setPins(*record, Anchoring::SafeArea, record->anchoredTo, values);
        changed = true;
    }
    return changed;
}

void LayoutEngine::dropInvalidConstraints()
{
    // Collected first because deactivate erases entries from m_active.
    std::vector<NSLayoutConstraint*> invalid;
    for (auto& [key, entry] : m_active) {
        auto first = entry.constraint->firstItem();
        auto second = entry.constraint->secondItem();
        UIView* firstOwner = first ? first->layoutOwner() : nullptr;
        UIView* secondOwner = second ? second->layoutOwner() : firstOwner;
        bool secondGone = entry.constraint->m_hasSecondItem && !second;
        // The same tests as activate: an item or its owner is gone, or the two now sit in
        // different trees.
        if (!firstOwner || !secondOwner || secondGone || rootOf(firstOwner) != rootOf(secondOwner))
            invalid.push_back(entry.constraint.get());
    }
    for (auto* constraint : invalid)
        deactivate(*constraint);
}

void LayoutEngine::markMovedViews(const std::vector<std::shared_ptr<LayoutItemRecord>>& records)
{
    // Content sizes are reported rounded to pixels. For a free view, a solved frame that differs
    // from its current one asks the superview for layout so apply can move it; solvedFrame only
    // returns a frame when there is a superview.
    for (auto& record : records) {
        auto item = record->item.lock();
        if (!item)
            continue;
        if (record->contentWidth)
            item->contentAreaSizeWasSolved({ toPixels(record->contentWidth->value()), toPixels(record->contentHeight->value()) });
        auto* view = dynamic_cast<UIView*>(item.get());
        if (!view || record->anchoring != Anchoring::Free)
            continue;
        auto solved = solvedFrame(*view);
        if (solved && !sameRect(*solved, untransformedFrame(*view)))
            view->superview()->setNeedsLayout();
    }
}

void LayoutEngine::sweepDepartedItems()
{
    // When the departed-item count matches the one seen at the last sweep, there is nothing to
    // sweep.
    if (LayoutItem::departedItemsWithRecords() == m_departedSeen)
        return;
    m_departedSeen = LayoutItem::departedItemsWithRecords();
    for (auto& record : m_records) {
        if (record->item.expired())
            removeSystemConstraints(*record);
    }
    // Expired records leave both lists after their system constraints are removed; the all-ones
    // generation below makes the next solve, seeing a different generation, run
    // dropInvalidConstraints.
    std::erase_if(m_records, [](const auto& record) { return record->item.expired(); });
    std::erase_if(m_fresh, [](const auto& record) { return record->item.expired(); });
    // Their constraints go with them.
    m_structureSeen = ~std::size_t { 0 };
}

// The records of one tree, parents before children, a view's guides after it.
std::vector<std::shared_ptr<LayoutItemRecord>> LayoutEngine::treeRecords(UIView& root)
{
    std::vector<std::shared_ptr<LayoutItemRecord>> records;
    std::vector<UIView*> pending { &root };
    while (!pending.empty()) {
        UIView* view = pending.back();
        pending.pop_back();
        if (auto& own = view->layoutRecord())
            records.push_back(own);
        for (auto& guide : view->layoutGuides()) {
            if (auto& guideRecord = guide->layoutRecord())
                records.push_back(guideRecord);
        }
        auto& children = view->subviews();
        // Children are pushed in reverse so they come off the stack in subview order.
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            pending.push_back(child->get());
    }
    return records;
}

void LayoutEngine::solve(UIView& view)
{
    UIView* root = rootOf(&view);
    sweepDepartedItems();
    // When nothing in this tree changed and no record waits to be reconciled, the last solution
    // stands.
    if (!root->layoutTreeChanged() && m_fresh.empty())
        return;
    root->clearLayoutTreeChange();
    auto records = treeRecords(*root);
    // Views that derive constraints from their state update them first; when they do, the tree
    // is marked again and read again.
    for (auto& record : records) {
        if (auto item = record->item.lock(); auto* owned = dynamic_cast<UIView*>(item.get()))
            owned->layoutEngineWillSolve();
    }
    if (root->layoutTreeChanged()) {
        root->clearLayoutTreeChange();
        records = treeRecords(*root);
    }
    // Constraints between trees that came apart go before the engine pins the new roots.
    if (m_structureSeen != UIView::layoutStructureGeneration()) {
        m_structureSeen = UIView::layoutStructureGeneration();
        dropInvalidConstraints();
    }
    // Pass numbers mark which records are already listed and reconciled, so each is handled once
    // per pass even when reached twice.
    std::size_t pass = ++m_passes;
    for (auto& record : records)
        record->listedInPass = pass;
    // Reconciling a view makes its superview's record; records made here or since the last pass
    // (items of other trees too) are reconciled as well.
    m_loosened = false;
    auto reconcileAll = [&](std::vector<std::shared_ptr<LayoutItemRecord>>& list) {
        for (auto& record : list) {
            if (record->reconciledInPass == pass)
                continue;
            record->reconciledInPass = pass;
            if (auto item = record->item.lock())
                reconcile(*record, *item);
        }
    };
    reconcileAll(records);
    // Reconciling can make further records (a parent's, a guide owner's), so the loop runs until
    // none are fresh; those of this tree join records so their safe areas and moves are checked
    // too.
    while (!m_fresh.empty()) {
        auto fresh = std::move(m_fresh);
        m_fresh.clear();
        reconcileAll(fresh);
        for (auto& record : fresh) {
            auto item = record->item.lock();
            if (record->listedInPass != pass && item && item->layoutOwner() && rootOf(item->layoutOwner()) == root) {
                record->listedInPass = pass;
                records.push_back(record);
            }
        }
    }
    // Only when system constraints were removed in this pass can a left-out constraint now fit.
    if (m_loosened && !m_leftOut.empty())
        retryLeftOut();
    // Retried constraints mark their trees, this one included: it is solved now.
    root->clearLayoutTreeChange();
    m_solver.updateVariables();
    // Each round can move views and so change insets again; at most four extra rounds bound this
    // feedback.
    for (int round = 0; round < 4 && refreshSafeAreas(records); ++round)
        m_solver.updateVariables();
    markMovedViews(records);
}

std::optional<CGRect> LayoutEngine::solvedFrame(UIView& view)
{
    auto& own = view.layoutRecord();
    auto parent = view.superview();
    // Only a free view whose parent has a record has a solved frame; others keep the frame they
    // were given.
    if (!own || !parent || !parent->layoutRecord() || own->anchoring != Anchoring::Free)
        return std::nullopt;
    auto& parentRecord = parent->layoutRecord();
    double left = own->left.value() - parentRecord->left.value();
    double top = own->top.value() - parentRecord->top.value();
    // Each edge is rounded separately, so views sharing an edge share a pixel. At scale 2, left
    // 10.3 and width 20.4 give minX 10.5 and a right edge of round(61.4) / 2 = 30.5, so width 20.
    double minX = toPixels(left), minY = toPixels(top);
    return CGRect { minX, minY, toPixels(left + own->width.value()) - minX, toPixels(top + own->height.value()) - minY };
}

UIEdgeInsets LayoutEngine::solvedSafeAreaInsets(UIView& view)
{
    UIEdgeInsets insets = insetsFromSolution(view);
    // Insets are rounded to pixels like frames.
    return { toPixels(insets.top), toPixels(insets.left), toPixels(insets.bottom), toPixels(insets.right) };
}

void LayoutEngine::apply(UIView& view)
{
    // The loop runs over a copy of the subview list, so it is unaffected if the list changes
    // meanwhile.
    auto children = view.subviews();
    for (auto& child : children) {
        auto solved = solvedFrame(*child);
        if (!solved || sameRect(*solved, untransformedFrame(*child)))
            continue;
        // The solved frame is applied through bounds size and centre, keeping the bounds origin
        // and leaving any transform as it is.
        CGRect bounds = child->bounds();
        child->setBounds({ bounds.origin, solved->size });
        child->setCenter({ solved->midX(), solved->midY() });
    }
}
