#pragma once

#include "UIKit/UIScrollView.h"
#include "UIKit/WebView/HTMLDocument.h"

class UIWebView;

// The scroll view of a web view: draws the part of the page in its bounds, lays the page out
// again when its width changes, and turns a tap into a link activation.
class WebPageView : public UIScrollView {
public:
    explicit WebPageView(UIWebView& owner);

    HTMLDocument* document() const { return m_document.get(); }
    void setDocument(std::unique_ptr<HTMLDocument> document);

    void layoutSubviews() override;
    void draw(const CGRect& rect) override;
    void touchesBegan(const UITouchSet& touches, UIEvent* event) override;
    void touchesMoved(const UITouchSet& touches, UIEvent* event) override;
    void touchesEnded(const UITouchSet& touches, UIEvent* event) override;

private:
    void relayout();

    UIWebView& m_owner;
    std::unique_ptr<HTMLDocument> m_document;
    CGFloat m_laidOutWidth { -1 };
    CGPoint m_drawnOffset {};
    std::optional<CGPoint> m_tapStart;
};
