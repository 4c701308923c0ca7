/*
 * Lays out a list of views in a horizontal stack inside a scroll view, and settles the scroll on
 * one arranged view when a drag, deceleration, tap, zoom or animation ends; it is its scroll
 * view's own delegate. make constructs the object and then calls setUp, which needs
 * shared_from_this and so cannot run in the constructor. Drag callbacks record the start offset,
 * velocity and distance. settle passes these to nearestIndex to choose an index, animates there
 * through scrollToIndex and then resets the drag state. m_isAnimating marks scrolls started here,
 * so their end does not trigger another settle.
 */
#include "QuillhammerComponents/UI/Controls/ScrollableStackView.h"

#include "UIKit/Gestures/UITapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace quillhammer {

namespace {

// A drag shorter than this settles on the nearest view even when paginating.
constexpr CGFloat pageFlickDistance = 5;

}

ScrollableStackView::ScrollableStackView(Token, std::vector<std::shared_ptr<UIView>> views, UIEdgeInsets margins, CGFloat spacing,
    UIStackViewAlignment alignment, Mode pageContentMode)
    : m_views(std::move(views))
    , m_pageContentMode(pageContentMode)
    , m_margins(margins)
{
    m_stackView->setAxis(UILayoutConstraintAxis::Horizontal);
    m_stackView->setSpacing(spacing);
    m_stackView->setAlignment(alignment);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
}

std::shared_ptr<ScrollableStackView> ScrollableStackView::make(std::vector<std::shared_ptr<UIView>> views, UIEdgeInsets margins, CGFloat spacing,
    UIStackViewAlignment alignment, Mode pageContentMode)
{
    // Token is protected, so only make and subclasses can construct; the object must be owned by a
    // shared_ptr before setUp runs.
    auto view = std::make_shared<ScrollableStackView>(Token {}, std::move(views), margins, spacing, alignment, pageContentMode);
    view->setUp();
    return view;
}

void ScrollableStackView::setUp()
{
    addTapRecognizer();
    // With autoresizing masks off, the anchor constraints below alone decide the layout of both
    // views.
    m_stackView->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_scrollView->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_scrollView->addSubview(m_stackView);
    addSubview(m_scrollView);
    // Views are arranged before the stack is pinned, so Full mode's size constraints are active
    // from the first layout.
    arrange();
    // The stack's height equals the scroll view's height minus the vertical margins, so only
    // horizontal scrolling is possible. For example, a height of 200 with margins of 10 and 20
    // gives a stack of 170. The leading and trailing pins make the content width the stack width
    // plus the left and right margins.
    NSLayoutConstraint::activateConstraints({
        m_stackView->topAnchor().constraintEqualTo(m_scrollView->topAnchor(), m_margins.top),
        m_stackView->bottomAnchor().constraintEqualTo(m_scrollView->bottomAnchor(), -m_margins.bottom),
        m_stackView->leadingAnchor().constraintEqualTo(m_scrollView->leadingAnchor(), m_margins.left),
        m_stackView->trailingAnchor().constraintEqualTo(m_scrollView->trailingAnchor(), -m_margins.right),
        m_stackView->heightAnchor().constraintEqualTo(m_scrollView->heightAnchor(), 1, -(m_margins.top + m_margins.bottom)),
        m_scrollView->topAnchor().constraintEqualTo(topAnchor()),
        m_scrollView->bottomAnchor().constraintEqualTo(bottomAnchor()),
        m_scrollView->leadingAnchor().constraintEqualTo(leadingAnchor()),
        m_scrollView->trailingAnchor().constraintEqualTo(trailingAnchor()),
    });
    // The delegate is set last, after the subviews and constraints exist.
    m_scrollView->setDelegate(std::static_pointer_cast<ScrollableStackView>(shared_from_this()));
}

void ScrollableStackView::addTapRecognizer()
{
    // The closure holds only a weak pointer, so the recogniser does not keep this view alive; a
    // tap after destruction does nothing.
    std::weak_ptr<ScrollableStackView> weakSelf = std::static_pointer_cast<ScrollableStackView>(shared_from_this());
    m_tapGestureRecognizer = UITapGestureRecognizer::make([weakSelf](UIGestureRecognizer& recognizer) {
        if (auto self = weakSelf.lock())
            self->scrollableStackViewDidTap(recognizer);
    });
    addGestureRecognizer(m_tapGestureRecognizer);
}

void ScrollableStackView::arrange()
{
    // Earlier full-size constraints are dropped first, so repeated calls from setViews do not pile
    // up constraints on old views.
    NSLayoutConstraint::deactivateConstraints(m_fullSizeConstraints);
    m_fullSizeConstraints.clear();
    for (const auto& view : m_views) {
        m_stackView->addArrangedSubview(view);
        // In Intrinsic mode, views keep whatever sizing they bring.
        if (m_pageContentMode != Mode::Full)
            continue;
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Each view's width and height are tied to this whole view, not the scroll view, so one
        // view fills the visible area.
        m_fullSizeConstraints.push_back(view->widthAnchor().constraintEqualTo(widthAnchor()));
        m_fullSizeConstraints.push_back(view->heightAnchor().constraintEqualTo(heightAnchor()));
    }
    NSLayoutConstraint::activateConstraints(m_fullSizeConstraints);
}

void ScrollableStackView::setViews(std::vector<std::shared_ptr<UIView>> views)
{
    // Every arranged subview is removed from the stack and from the hierarchy, not only the ones
    // in m_views.
    auto previous = m_stackView->arrangedSubviews();
    for (const auto& arranged : previous) {
        m_stackView->removeArrangedSubview(arranged.get());
        arranged->removeFromSuperview();
    }
    m_views = std::move(views);
    arrange();
    setNeedsDisplay();
    setNeedsLayout();
}

void ScrollableStackView::addGestureRecognizerToDeactivate(const std::shared_ptr<UIGestureRecognizer>& recognizer)
{
    m_gestureRecognizersToDeactivate.push_back(recognizer);
}

void ScrollableStackView::removeGestureRecognizersToDeactivate() { m_gestureRecognizersToDeactivate.clear(); }

void ScrollableStackView::scrollViewDidScroll(UIScrollView& scrollView)
{
    if (auto delegate = m_delegate.lock())
        delegate->scrollableStackViewDidScroll(scrollView);
}

void ScrollableStackView::scrollViewWillBeginDragging(UIScrollView& scrollView)
{
    // The start offset is kept so that scrollViewWillEndDragging can compute the drag distance.
    m_draggingBeganContentOffset = scrollView.contentOffset();
    // Switching a recogniser off and on again cancels the gesture it is in the middle of.
    for (const auto& recognizer : m_gestureRecognizersToDeactivate) {
        recognizer->setEnabled(false);
        recognizer->setEnabled(true);
    }
}

void ScrollableStackView::scrollViewWillEndDragging(UIScrollView& scrollView, CGPoint velocity, CGPoint& targetContentOffset)
{
    // Only Paginate records velocity and distance; in Snap they stay zeroed from the last settle,
    // so nearestIndex returns the plain nearest view.
    if (m_scrollBehavior != ScrollBehavior::Paginate)
        return;
    CGPoint offset = scrollView.contentOffset();
    // Setting the target to the current offset stops the scroll view's own deceleration, leaving
    // the choice of page to settle.
    targetContentOffset = offset;
    m_draggingVelocity = velocity;
    // For example, a drag from x 100 to x 160 gives a distance of 60.
    m_draggingDistance = { offset.x - m_draggingBeganContentOffset.x, offset.y - m_draggingBeganContentOffset.y };
}

void ScrollableStackView::scrollViewDidEndDragging(UIScrollView&, bool willDecelerate)
{
    // Paginate always settles here, since its deceleration was cancelled. Snap settles here only
    // if no deceleration follows; otherwise it settles in scrollViewDidEndDecelerating.
    if (m_scrollBehavior == ScrollBehavior::Paginate || (m_scrollBehavior == ScrollBehavior::Snap && !willDecelerate))
        settle();
}

void ScrollableStackView::scrollViewDidEndDecelerating(UIScrollView&)
{
    // With None, the scroll is never settled.
    if (m_scrollBehavior != ScrollBehavior::None)
        settle();
}

void ScrollableStackView::scrollViewDidEndScrollingAnimation(UIScrollView&)
{
    // This is the end of a scroll started by scrollToIndex; clearing the flag and returning keeps
    // settle from starting again in a loop.
    if (m_isAnimating) {
        m_isAnimating = false;
        return;
    }
    if (m_scrollBehavior == ScrollBehavior::Paginate)
        settle();
}

void ScrollableStackView::scrollViewDidEndZooming(UIScrollView&, UIView*, CGFloat)
{
    if (m_scrollBehavior == ScrollBehavior::Paginate)
        settle();
}

void ScrollableStackView::scrollableStackViewDidTap(UIGestureRecognizer&)
{
    // A tap settles in both Snap and Paginate.
    if (m_scrollBehavior != ScrollBehavior::None)
        settle();
}

void ScrollableStackView::settle()
{
    CGFloat offset = m_scrollView->contentOffset().x;
    CGFloat visible = m_scrollView->bounds().width();
    CGFloat content = m_scrollView->contentSize().width;
    // Settling is skipped while the offset is past either end, as during a bounce. With content
    // 1000 and visible 300, only offsets from 0 to 700 settle; the drag state is reset either way.
    if (offset >= 0 && offset <= content - visible) {
        int index = nearestIndex();
        scrollToIndex(index);
        // The delegate is told the index even when scrollToIndex did not move because the view was
        // already there.
        if (auto delegate = m_delegate.lock())
            delegate->scrollableStackViewDidSnap(*this, index);
    }
    // The reset makes the next settle without a drag, such as after a tap, pick the plain nearest
    // view.
    m_draggingBeganContentOffset = {};
    m_draggingVelocity = {};
    m_draggingDistance = {};
}

int ScrollableStackView::nearestIndex() const
{
    const auto& arranged = m_stackView->arrangedSubviews();
    int count = static_cast<int>(arranged.size());
    // With no arranged views or with ScrollPosition None, the result is 0.
    if (count == 0 || m_scrollPosition == ScrollPosition::None)
        return 0;
    CGFloat offset = m_scrollView->contentOffset().x;
    CGFloat visible = m_scrollView->bounds().width();
    int nearest = 0;
    CGFloat nearestDistance = 0;
    for (int k = 0; k < count; ++k) {
        CGRect frame = arranged[k]->frame();
        CGFloat distance = 0;
        switch (m_scrollPosition) {
        // Frames are in stack coordinates and the stack sits margins.left into the content, hence
        // the added margin. A positive distance means the viewport's reference point lies past the
        // view's.
        case ScrollPosition::Leading: distance = offset - (frame.minX() + m_margins.left); break;
        case ScrollPosition::Trailing: distance = (offset + visible) - (frame.maxX() + m_margins.left); break;
        case ScrollPosition::Center: distance = (offset + visible / 2) - (frame.midX() + m_margins.left); break;
        case ScrollPosition::None: break;
        }
        // The first view seeds the search; the strict comparison keeps the earlier index on ties.
        if (k == 0 || std::abs(distance) < std::abs(nearestDistance)) {
            nearest = k;
            nearestDistance = distance;
        }
    }
    // Drags of at most 5 points return the nearest view whatever the velocity.
    if (std::abs(m_draggingDistance.x) <= pageFlickDistance)
        return nearest;
    // Take visible 300, Center, 300-wide views, no spacing or margins, and offset 200. The centre
    // is 350, view 0 gives 200 and view 1 gives -100, so view 1 is nearest. A flick toward smaller
    // offsets then moves back to 0, and one toward larger offsets keeps 1.
    if (nearestDistance > 0 && m_draggingVelocity.x > 0)
        return std::min(nearest + 1, count - 1);
    if (nearestDistance < 0 && m_draggingVelocity.x < 0)
        return std::max(nearest - 1, 0);
    return nearest;
}

void ScrollableStackView::scrollToIndex(int index)
{
    const auto& arranged = m_stackView->arrangedSubviews();
    // Out-of-range indices and ScrollPosition None are ignored without scrolling.
    if (index < 0 || index >= static_cast<int>(arranged.size()) || m_scrollPosition == ScrollPosition::None)
        return;
    CGRect frame = arranged[index]->frame();
    CGFloat visible = m_scrollView->bounds().width();
    CGFloat content = m_scrollView->contentSize().width;
    CGFloat x = 0;
    switch (m_scrollPosition) {
    case ScrollPosition::Leading: x = frame.minX(); break;
    case ScrollPosition::Trailing: x = frame.maxX() - visible; break;
    case ScrollPosition::Center: x = frame.midX() + m_margins.left - visible / 2; break;
    case ScrollPosition::None: return;
    }
    // The offset is clamped to 0…content−visible, so content 1000, visible 300 and x 800 give 700.
    // Content narrower than the view gives 0.
    x = std::min(std::max(x, 0.0), std::max(content - visible, 0.0));
    // When already there, no scroll starts, so the flag is not raised.
    if (x == m_scrollView->contentOffset().x)
        return;
    // The flag is raised before the call so that scrollViewDidEndScrollingAnimation recognises
    // this scroll as its own.
    m_isAnimating = true;
    m_scrollView->setContentOffset({ x, 0 }, true);
}

}
