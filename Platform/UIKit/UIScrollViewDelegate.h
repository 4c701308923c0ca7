#pragma once

#include "CoreGraphics/CGGeometry.h"

class UIScrollView;
class UIView;

// What a scroll view tells the object that follows it. Velocities are in points per millisecond.
class UIScrollViewDelegate {
public:
    virtual ~UIScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(UIScrollView&) { }
    virtual void scrollViewWillBeginDragging(UIScrollView&) { }
    // `targetContentOffset` is where deceleration will come to rest; the delegate may replace it.
    virtual void scrollViewWillEndDragging(UIScrollView&, CGPoint velocity, CGPoint& targetContentOffset) { }
    virtual void scrollViewDidEndDragging(UIScrollView&, bool willDecelerate) { }
    virtual void scrollViewWillBeginDecelerating(UIScrollView&) { }
    virtual void scrollViewDidEndDecelerating(UIScrollView&) { }
    virtual void scrollViewDidEndScrollingAnimation(UIScrollView&) { }
    virtual void scrollViewDidEndZooming(UIScrollView&, UIView* view, CGFloat scale) { }
};
