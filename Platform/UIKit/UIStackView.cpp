/*
 * Builds the stack's row or column layout as constraints and layout guides that the stack owns and
 * replaces as a whole. Every change to the arranged list, axis, spacing, alignment or distribution
 * calls rearrange. rearrange deactivates the previous set and builds a new one from the arranged
 * views that are shown and still subviews. Before each solve, layoutEngineWillSolve compares the
 * visibility recorded at the last arrangement with the current one, so hiding or showing an
 * arranged view rebuilds the chain. The anchor helpers map along and across the axis onto concrete
 * anchors, so the same rules serve both directions.
 */
#include "UIKit/UIStackView.h"

#include "UIKit/LayoutEngine.h"

#include <algorithm>
#include <cmath>

namespace {

// Low enough that views keep their intrinsic sizes, high enough to pull an unconstrained stack
// onto its largest view.
constexpr UILayoutPriority stackHuggingPriority = UILayoutPriorityFittingSizeLevel - 1;

// The anchors along and across the axis, so that one set of rules serves both directions.
struct AxisAnchors {
    NSLayoutAnchor start, end, center, length;
};

// Makes an inactive constraint a = b + constant (or ≤, ≥) with multiplier 1; rearrange activates
// the whole set at once.
NSLayoutConstraintRef relate(const NSLayoutAnchor& a, NSLayoutRelation relation, const NSLayoutAnchor& b, CGFloat constant = 0,
    UILayoutPriority priority = UILayoutPriorityRequired)
{
    auto constraint = NSLayoutConstraint::make(a.item(), a.attribute(), relation, b.item(), b.attribute(), 1, constant);
    constraint->setPriority(priority);
    return constraint;
}

AxisAnchors along(LayoutItem& item, UILayoutConstraintAxis axis)
{
    if (axis == UILayoutConstraintAxis::Horizontal)
        return { item.leadingAnchor(), item.trailingAnchor(), item.centerXAnchor(), item.widthAnchor() };
    return { item.topAnchor(), item.bottomAnchor(), item.centerYAnchor(), item.heightAnchor() };
}

UILayoutConstraintAxis across(UILayoutConstraintAxis axis)
{
    return axis == UILayoutConstraintAxis::Horizontal ? UILayoutConstraintAxis::Vertical : UILayoutConstraintAxis::Horizontal;
}

}

UIStackView::UIStackView(const CGRect& frame)
    : UIView(frame)
{
}

// Each view goes through addArrangedSubview, so a view listed twice ends up arranged once, at its
// last position: [A, B, A] gives [B, A].
std::shared_ptr<UIStackView> UIStackView::make(const std::vector<std::shared_ptr<UIView>>& arrangedSubviews)
{
    auto stack = std::make_shared<UIStackView>();
    for (auto& view : arrangedSubviews)
        stack->addArrangedSubview(view);
    return stack;
}

void UIStackView::addArrangedSubview(const std::shared_ptr<UIView>& view) { insertArrangedSubview(view, m_arranged.size()); }

void UIStackView::insertArrangedSubview(const std::shared_ptr<UIView>& given, std::size_t index)
{
    std::shared_ptr<UIView> view = given;
    // Rejects null, the stack itself and any view that contains the stack, which would make the
    // tree a cycle.
    if (!view || view.get() == this || isDescendantOfView(view.get()))
        return;
    auto found = std::find(m_arranged.begin(), m_arranged.end(), view);
    if (found != m_arranged.end()) {
        // Erasing an earlier entry shifts the later ones down, so the index drops by one: moving A
        // to 2 in [A, B, C] inserts at 1 into [B, C], giving [B, A, C].
        if (static_cast<std::size_t>(found - m_arranged.begin()) < index)
            --index;
        m_arranged.erase(found);
    }
    // An index past the end appends.
    index = std::min(index, m_arranged.size());
    m_arranged.insert(m_arranged.begin() + static_cast<std::ptrdiff_t>(index), view);
    // The stack's own constraints place the view, so constraints from its autoresizing mask would
    // conflict with them.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    // A view that is already a subview keeps its place among the subviews.
    if (view->superview().get() != this)
        addSubview(view);
    rearrange();
}

// Does nothing for a view that is not arranged; otherwise the rebuilt set simply leaves it out.
void UIStackView::removeArrangedSubview(const UIView* view)
{
    auto found = std::find_if(m_arranged.begin(), m_arranged.end(), [&](const auto& v) { return v.get() == view; });
    if (found == m_arranged.end())
        return;
    m_arranged.erase(found);
    rearrange();
}

void UIStackView::willRemoveSubview(UIView* subview)
{
    UIView::willRemoveSubview(subview);
    auto found = std::find_if(m_arranged.begin(), m_arranged.end(), [&](const auto& v) { return v.get() == subview; });
    if (found == m_arranged.end())
        return;
    m_arranged.erase(found);
    // The view is still a subview here; its constraints go with the next arrangement.
    rearrange();
}

void UIStackView::setAxis(UILayoutConstraintAxis axis)
{
    m_axis = axis;
    rearrange();
}

void UIStackView::setSpacing(CGFloat spacing)
{
    // NaN or infinite spacing is ignored and the previous spacing stays, since it becomes a
    // constraint constant.
    if (!std::isfinite(spacing))
        return;
    m_spacing = spacing;
    rearrange();
}

void UIStackView::setAlignment(UIStackViewAlignment alignment)
{
    m_alignment = alignment;
    rearrange();
}

void UIStackView::setDistribution(UIStackViewDistribution distribution)
{
    m_distribution = distribution;
    rearrange();
}

// One flag per arranged view, in list order, whether or not it is still a subview.
std::vector<bool> UIStackView::visibility() const
{
    std::vector<bool> shown;
    for (auto& view : m_arranged)
        shown.push_back(!view->isHidden());
    return shown;
}

void UIStackView::layoutEngineWillSolve()
{
    // Rebuilds only when some arranged view's hidden state differs from the one recorded by the
    // last rearrange.
    if (visibility() != m_arrangedVisibility)
        rearrange();
}

void UIStackView::rearrange()
{
    // Every arrangement starts from nothing; old chains left active would fight the new ones.
    NSLayoutConstraint::deactivateConstraints(m_constraints);
    m_constraints.clear();
    for (auto& spacer : m_spacers)
        removeLayoutGuide(spacer.get());
    m_spacers.clear();
    // Recorded over all arranged views, as layoutEngineWillSolve computes it, before the hidden
    // ones are filtered out.
    m_arrangedVisibility = visibility();
    setNeedsLayout();

    std::vector<std::shared_ptr<UIView>> shown;
    for (auto& view : m_arranged) {
        if (!view->isHidden() && view->superview().get() == this)
            shown.push_back(view);
    }
    // With no view shown, the stack adds no constraints at all.
    if (shown.empty())
        return;
    auto add = [&](NSLayoutConstraintRef constraint) { m_constraints.push_back(std::move(constraint)); };
    using R = NSLayoutRelation;
    AxisAnchors stack = along(*this, m_axis);
    AxisAnchors stackAcross = along(*this, across(m_axis));

    // Along the axis: a chain from the stack's start to its end.
    AxisAnchors first = along(*shown.front(), m_axis);
    // Pinning the first start and the last end makes the stack's length the views' lengths plus
    // the gaps: 40 and 60 with spacing 8 give 108.
    add(relate(first.start, R::Equal, stack.start));
    for (std::size_t i = 1; i < shown.size(); ++i) {
        AxisAnchors previous = along(*shown[i - 1], m_axis);
        AxisAnchors current = along(*shown[i], m_axis);
        // Each gap is a layout guide at least `spacing` long and equal to the first guide. Three
        // views of 30 in a stack of 150 get gaps of (150 − 90) / 2 = 30.
        if (m_distribution == UIStackViewDistribution::EqualSpacing) {
            auto spacer = UILayoutGuide::make();
            addLayoutGuide(spacer);
            m_spacers.push_back(spacer);
            AxisAnchors gap = along(*spacer, m_axis);
            add(relate(gap.start, R::Equal, previous.end));
            add(relate(current.start, R::Equal, gap.end));
            add(NSLayoutConstraint::make(spacer, gap.length.attribute(), R::GreaterThanOrEqual, nullptr, NSLayoutAttribute::NotAnAttribute, 1,
                m_spacing));
            if (m_spacers.size() > 1) {
                auto& firstSpacer = m_spacers.front();
                add(NSLayoutConstraint::make(spacer, gap.length.attribute(), R::Equal, firstSpacer, gap.length.attribute(), 1, 0));
            }
        } else {
            add(relate(current.start, R::Equal, previous.end, m_spacing));
        }
        // Each view after the first is as long as the first.
        if (m_distribution == UIStackViewDistribution::FillEqually)
            add(relate(current.length, R::Equal, first.length));
    }
    add(relate(along(*shown.back(), m_axis).end, R::Equal, stack.end));

    // Across the axis.
    for (auto& view : shown) {
        AxisAnchors cross = along(*view, across(m_axis));
        switch (m_alignment) {
        case UIStackViewAlignment::Fill:
            add(relate(cross.start, R::Equal, stackAcross.start));
            add(relate(cross.end, R::Equal, stackAcross.end));
            // Both edges are pinned, so the stack already matches the view and the hugging
            // constraint below is skipped.
            continue;
        case UIStackViewAlignment::Leading:
            add(relate(cross.start, R::Equal, stackAcross.start));
            // The view may be smaller than the stack across the axis, never larger.
            add(relate(cross.end, R::LessThanOrEqual, stackAcross.end));
            break;
        case UIStackViewAlignment::Trailing:
            add(relate(cross.end, R::Equal, stackAcross.end));
            add(relate(cross.start, R::GreaterThanOrEqual, stackAcross.start));
            break;
        case UIStackViewAlignment::Center:
            add(relate(cross.center, R::Equal, stackAcross.center));
            // With the centres equal, the start bound also bounds the end.
            add(relate(cross.start, R::GreaterThanOrEqual, stackAcross.start));
            break;
        }
        // The required bounds keep the stack at least as large as each view, so among these
        // low-priority equalities only the one for the largest view can hold.
        add(relate(stackAcross.length, R::Equal, cross.length, 0, stackHuggingPriority));
    }
    NSLayoutConstraint::activateConstraints(m_constraints);
}
