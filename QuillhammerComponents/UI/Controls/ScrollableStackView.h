#pragma once

#include "UIKit/UIGeometry.h"
#include "UIKit/UIScrollView.h"
#include "UIKit/UIStackView.h"

#include <memory>
#include <vector>

class UIGestureRecognizer;

namespace quillhammer {

class ScrollableStackView;

class ScrollableStackViewDelegate {
public:
    virtual ~ScrollableStackViewDelegate() = default;
    // It settled (or was asked to settle) on the arranged view at `index`.
    virtual void scrollableStackViewDidSnap(ScrollableStackView& stackView, int index) = 0;
    // Every movement of the inner scroll view.
    virtual void scrollableStackViewDidScroll(UIScrollView& scrollView) = 0;
};

// A horizontally scrolling row of views that, after a drag, settles on one of them: the nearest
// ("snap") or, after a flick, the next one in its direction ("paginate"), aligned by
// `scrollPosition` with the visible area.
class ScrollableStackView : public UIView, public UIScrollViewDelegate {
protected:
    struct Token {
        explicit Token() = default;
    };

public:
    enum class ScrollBehavior { None, Paginate, Snap };
    enum class ScrollPosition { None, Leading, Trailing, Center };
    // Intrinsic: views keep their own size; full: each is as large as the whole view.
    enum class Mode { Intrinsic, Full };

    static std::shared_ptr<ScrollableStackView> make(std::vector<std::shared_ptr<UIView>> views, UIEdgeInsets margins, CGFloat spacing,
        UIStackViewAlignment alignment, Mode pageContentMode);
    ScrollableStackView(Token, std::vector<std::shared_ptr<UIView>> views, UIEdgeInsets margins, CGFloat spacing, UIStackViewAlignment alignment,
        Mode pageContentMode);

    std::shared_ptr<ScrollableStackViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<ScrollableStackViewDelegate>& delegate) { m_delegate = delegate; }

    const std::vector<std::shared_ptr<UIView>>& views() const { return m_views; }
    // Rebuilds the row.
    void setViews(std::vector<std::shared_ptr<UIView>> views);

    ScrollBehavior scrollBehavior() const { return m_scrollBehavior; }
    void setScrollBehavior(ScrollBehavior behavior) { m_scrollBehavior = behavior; }
    ScrollPosition scrollPosition() const { return m_scrollPosition; }
    void setScrollPosition(ScrollPosition position) { m_scrollPosition = position; }
    Mode pageContentMode() const { return m_pageContentMode; }
    bool isAnimating() const { return m_isAnimating; }
    CGPoint draggingBeganContentOffset() const { return m_draggingBeganContentOffset; }
    CGPoint draggingVelocity() const { return m_draggingVelocity; }
    CGPoint draggingDistance() const { return m_draggingDistance; }
    const UIEdgeInsets& margins() const { return m_margins; }
    CGPoint contentOffset() const { return m_scrollView->contentOffset(); }

    // Recognisers elsewhere on the screen that a drag here cancels.
    void addGestureRecognizerToDeactivate(const std::shared_ptr<UIGestureRecognizer>& recognizer);
    void removeGestureRecognizersToDeactivate();
    const std::vector<std::shared_ptr<UIGestureRecognizer>>& gestureRecognizersToDeactivate() const { return m_gestureRecognizersToDeactivate; }

    const std::shared_ptr<UIGestureRecognizer>& tapGestureRecognizer() const { return m_tapGestureRecognizer; }
    const std::shared_ptr<UIStackView>& stackView() const { return m_stackView; }
    const std::shared_ptr<UIScrollView>& scrollView() const { return m_scrollView; }

    void scrollViewDidScroll(UIScrollView& scrollView) override;
    void scrollViewWillBeginDragging(UIScrollView& scrollView) override;
    void scrollViewWillEndDragging(UIScrollView& scrollView, CGPoint velocity, CGPoint& targetContentOffset) override;
    void scrollViewDidEndDragging(UIScrollView& scrollView, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(UIScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(UIScrollView& scrollView) override;
    void scrollViewDidEndZooming(UIScrollView& scrollView, UIView* view, CGFloat scale) override;
    void scrollableStackViewDidTap(UIGestureRecognizer& recognizer);

    // The index settling would pick now, and the animated scroll to an index.
    int nearestIndex() const;
    void scrollToIndex(int index);

protected:
    void setUp();

private:
    void addTapRecognizer();
    void arrange();
    void settle();

    std::weak_ptr<ScrollableStackViewDelegate> m_delegate;
    std::vector<std::shared_ptr<UIView>> m_views;
    ScrollBehavior m_scrollBehavior { ScrollBehavior::Snap };
    ScrollPosition m_scrollPosition { ScrollPosition::Center };
    Mode m_pageContentMode;
    bool m_isAnimating { false };
    CGPoint m_draggingBeganContentOffset {};
    CGPoint m_draggingVelocity {};
    CGPoint m_draggingDistance {};
    UIEdgeInsets m_margins;
    std::vector<std::shared_ptr<UIGestureRecognizer>> m_gestureRecognizersToDeactivate;
    std::shared_ptr<UIGestureRecognizer> m_tapGestureRecognizer;
    std::shared_ptr<UIStackView> m_stackView { UIStackView::make() };
    std::shared_ptr<UIScrollView> m_scrollView { UIScrollView::make() };
    std::vector<NSLayoutConstraintRef> m_fullSizeConstraints;
};

}
