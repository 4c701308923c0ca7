/*
 * Builds a web controller that starts loading its URL on construction. When its view loads, the
 * controller fills that view with the web view and puts a lazily made Done button in its
 * navigation item; tapping Done dismisses the controller with animation.
 */
#include "QuillhammerComponents/WebView/WebViewController.h"

#include "QuillhammerComponents/Extensions/UIKitExtensions/UIViewExtensions.h"

#include "Foundation/NSURLRequest.h"

namespace quillhammer {

std::shared_ptr<WebViewController> WebViewController::make(const NSURL& url)
{
    // Token is private with an explicit constructor, so instances are always created here and
    // owned by a shared_ptr.
    return std::make_shared<WebViewController>(Token {}, url);
}

WebViewController::WebViewController(Token, const NSURL& url)
{
    // Auto-resizing is turned off so that the edge constraints from pinEdges in viewDidLoad decide
    // the web view's frame.
    m_webView->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_webView->loadRequest(NSURLRequest(url, NSURLRequestCachePolicy::UseProtocolCachePolicy, timeoutInterval));
}

const UIBarButtonItemRef& WebViewController::doneButton()
{
    if (!m_doneButton) {
        m_doneButton = UIBarButtonItem::make(UIBarButtonSystemItem::done);
        // The button's action holds only a weak pointer, so the button the controller owns does
        // not keep the controller alive.
        std::weak_ptr<WebViewController> weakSelf = self<WebViewController>();
        m_doneButton->setTarget(weakSelf, [weakSelf](UIBarButtonItem& sender) {
            if (auto self = weakSelf.lock())
                self->didTapDoneButton(sender);
        });
    }
    return m_doneButton;
}

void WebViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    navigationItem()->setRightBarButtonItem(doneButton());
    view()->addSubview(m_webView);
    pinEdges(*m_webView, *view());
}

void WebViewController::didTapDoneButton(UIBarButtonItem&)
{
    dismiss(true);
}

}
