#include "QuillhammerComponents/WebView/WebViewController.h"

#include "Foundation/NSURLRequest.h"
#include "UIKit/NSLayoutConstraint.h"

namespace quillhammer {

std::shared_ptr<WebViewController> WebViewController::make(const NSURL& url)
{
    return std::make_shared<WebViewController>(Token {}, url);
}

WebViewController::WebViewController(Token, const NSURL& url)
{
    m_webView->setTranslatesAutoresizingMaskIntoConstraints(false);
    m_webView->loadRequest(NSURLRequest(url, NSURLRequestCachePolicy::UseProtocolCachePolicy, timeoutInterval));
}

const UIBarButtonItemRef& WebViewController::doneButton()
{
    if (!m_doneButton) {
        m_doneButton = UIBarButtonItem::make(UIBarButtonSystemItem::done);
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
    NSLayoutConstraint::activateConstraints({
        m_webView->topAnchor().constraintEqualTo(view()->topAnchor()),
        m_webView->bottomAnchor().constraintEqualTo(view()->bottomAnchor()),
        m_webView->leadingAnchor().constraintEqualTo(view()->leadingAnchor()),
        m_webView->trailingAnchor().constraintEqualTo(view()->trailingAnchor()),
    });
}

void WebViewController::didTapDoneButton(UIBarButtonItem&)
{
    dismiss(true);
}

}
