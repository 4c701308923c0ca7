#pragma once

#include "Foundation/NSError.h"
#include "Foundation/NSURLRequest.h"
#include "UIKit/UIScrollView.h"

#include <map>
#include <optional>
#include <vector>

class UIWebView;
class WebPageView;
class NSURLSessionDataTask;

enum class UIWebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// What a web view asks and tells about its loads. Held weakly.
class UIWebViewDelegate {
public:
    virtual ~UIWebViewDelegate() = default;
    virtual bool webViewShouldStartLoadWithRequest(UIWebView&, const NSURLRequest&, UIWebViewNavigationType) { return true; }
    virtual void webViewDidStartLoad(UIWebView&) { }
    virtual void webViewDidFinishLoad(UIWebView&) { }
    // The page could not be loaded (no answer, a time-out, an HTTP error status, a missing file);
    // the view shows an error page (or the server's own page for an error status).
    virtual void webViewDidFailLoadWithError(UIWebView&, const NSError&) { }
};

// A web page: http(s) through the URL session, file URLs read directly, laid out with litehtml
// and drawn into a scroll view. A tap on a link loads it (asking the delegate first); "#name"
// links scroll within the page. Style sheets and images of the page load too, then the page is
// laid out again with them.
class UIWebView : public UIView {
public:
    static std::shared_ptr<UIWebView> make(const CGRect& frame = {});
    explicit UIWebView(const CGRect& frame = {});
    ~UIWebView() override;

    std::shared_ptr<UIWebViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<UIWebViewDelegate>& delegate) { m_delegate = delegate; }
    UIScrollView& scrollView();

    void loadRequest(const NSURLRequest& request);
    void loadHTMLString(const std::string& html, const std::optional<NSURL>& baseURL);
    void reload();
    void stopLoading();
    bool canGoBack() const { return !m_back.empty(); }
    bool canGoForward() const { return !m_forward.empty(); }
    void goBack();
    void goForward();

    bool isLoading() const { return m_task != nullptr || m_loadingResources; }
    const std::optional<NSURLRequest>& request() const { return m_request; }
    // The title of the page shown, empty without one.
    std::string title() const;
    // The page's address as shown, the error page's too.
    std::string currentURL() const { return m_pageURL; }

    // Follows the link at a point of the view, as a tap does; false when there is none.
    bool activateLinkAt(CGPoint point);

    void layoutSubviews() override;

private:
    friend class WebPageView;
    void navigate(const NSURLRequest& request, UIWebViewNavigationType type, bool remember);
    void start(const NSURLRequest& request);
    void received(std::uint64_t load, std::optional<std::string> body, long status, std::optional<NSError> error);
    void show(const std::string& html, const std::string& baseURL);
    void showErrorPage(const std::string& url, const std::string& reason);
    void fetchPendingResources(std::uint64_t load);
    std::optional<std::string> resource(const std::string& url);
    void finish(std::optional<NSError> error);

    std::weak_ptr<UIWebViewDelegate> m_delegate;
    std::shared_ptr<WebPageView> m_page;
    std::optional<NSURLRequest> m_request;
    std::string m_pageURL;
    std::string m_html;
    std::vector<std::string> m_back;
    std::vector<std::string> m_forward;
    std::shared_ptr<NSURLSessionDataTask> m_task;
    std::uint64_t m_load { 0 };
    bool m_loadingResources { false };
    int m_resourceRounds { 0 };
    std::optional<NSError> m_pendingError;
    // Style sheets and images by address; nullopt when they could not be had.
    std::map<std::string, std::optional<std::string>> m_resources;
    std::vector<std::string> m_missingResources;
};

using UIWebViewRef = std::shared_ptr<UIWebView>;
