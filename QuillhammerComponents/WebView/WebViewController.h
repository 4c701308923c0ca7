#pragma once

#include "Foundation/NSURL.h"
#include "UIKit/Navigation/UIBarButtonItem.h"
#include "UIKit/ViewControllers/UIViewController.h"
#include "UIKit/WebView/UIWebView.h"

namespace quillhammer {

// A web page shown modally, with a Done button that dismisses it.
class WebViewController : public UIViewController {
    struct Token {
        explicit Token() = default;
    };

public:
    // Starts loading at once (the protocol's cache policy, 60 s timeout).
    static std::shared_ptr<WebViewController> make(const NSURL& url);
    WebViewController(Token, const NSURL& url);

    const std::shared_ptr<UIWebView>& webView() const { return m_webView; }
    const UIBarButtonItemRef& doneButton();

    void viewDidLoad() override;
    void didTapDoneButton(UIBarButtonItem& sender);

    static constexpr double timeoutInterval = 60;

private:
    std::shared_ptr<UIWebView> m_webView { UIWebView::make() };
    UIBarButtonItemRef m_doneButton;
};

}
