/*
 * Shows the web view's document inside a scroll view. setDocument scrolls to the top and lays out
 * at once. layoutSubviews lays out again only when the width changes and redraws when the offset
 * moves. Touches that stay within a small radius become a link activation on the owner.
 */
#include "UIKit/WebView/WebPageView.h"

#include "UIKit/Events/UITouch.h"
#include "UIKit/UIGraphics.h"
#include "UIKit/WebView/UIWebView.h"

#include <cmath>

namespace {

constexpr CGFloat tapSlop = 10;

}

WebPageView::WebPageView(UIWebView& owner)
    : UIScrollView(CGRect {})
    , m_owner(owner)
{
    setBackgroundColor(UIColor::white());
    setAlwaysBounceVertical(true);
}

void WebPageView::setDocument(std::unique_ptr<HTMLDocument> document)
{
    m_document = std::move(document);
    m_laidOutWidth = -1;
    setContentOffset(minimumContentOffset());
    relayout();
}

void WebPageView::relayout()
{
    // Recording the width lets layoutSubviews skip layout when only the height or the offset
    // changes.
    m_laidOutWidth = bounds().width();
    CGSize size = m_document ? m_document->layout(bounds().width(), bounds().height()) : CGSize {};
    setContentSize(size);
    setNeedsDisplay();
}

void WebPageView::layoutSubviews()
{
    UIScrollView::layoutSubviews();
    if (bounds().width() != m_laidOutWidth)
        relayout();
    // Only the part in the bounds is drawn: a scroll shows another part.
    if (contentOffset() != m_drawnOffset) {
        m_drawnOffset = contentOffset();
        setNeedsDisplay();
    }
}

void WebPageView::draw(const CGRect&)
{
    auto context = UIGraphicsGetCurrentContext();
    if (context && m_document)
        m_document->draw(*context, bounds(), CGPointZero);
}

void WebPageView::touchesBegan(const UITouchSet& touches, UIEvent*)
{
    if (auto touch = touches.anyObject())
        m_tapStart = touch->locationInView(nullptr);
}

void WebPageView::touchesMoved(const UITouchSet& touches, UIEvent*)
{
    auto touch = touches.anyObject();
    if (!touch || !m_tapStart)
        return;
    CGPoint now = touch->locationInView(nullptr);
    // Moving more than tapSlop points from the start cancels the tap; a move of (6, 8) is exactly
    // 10 and still counts as a tap.
    if (std::hypot(now.x - m_tapStart->x, now.y - m_tapStart->y) > tapSlop)
        m_tapStart.reset();
}

void WebPageView::touchesEnded(const UITouchSet& touches, UIEvent*)
{
    auto touch = touches.anyObject();
    if (!touch || !m_tapStart)
        return;
    m_tapStart.reset();
    // The location is given in the owner's coordinates, as activateLinkAt expects.
    m_owner.activateLinkAt(touch->locationInView(&m_owner));
}
