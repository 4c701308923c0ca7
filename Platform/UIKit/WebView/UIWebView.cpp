/*
 * Loads pages for a web view and keeps its history. A request passes through navigate, which asks
 * the delegate, records history and handles same-page fragment scrolls, then through start. start
 * reads a file or runs a URL session task and hands the answer back on the main queue to received.
 * received shows the page or an error page, then fetchPendingResources downloads the style sheets
 * and images the document asked resource for, showing the page again after each round. Every
 * answer carries the load number it started under and is dropped once m_load has moved on, which
 * stopLoading and each new load cause.
 */
#include "UIKit/WebView/UIWebView.h"

#include "Foundation/Dispatch.h"
#include "Foundation/NSURLError.h"
#include "Foundation/NSURLSession.h"
#include "Foundation/Print.h"
#include "UIKit/WebView/URLResolution.h"
#include "UIKit/WebView/WebPageView.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Rounds of loading what a page names (style sheets can name images): enough, and finite.
constexpr int maximumResourceRounds = 3;

// Example: a<b&c becomes a&lt;b&amp;c, so URL and reason text appear literally on the error page.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

bool isHTTP(const std::string& url) { return url.starts_with("http://") || url.starts_with("https://"); }

// Gives nothing when the path is missing, is not a regular file or cannot be opened; the
// error_code overload keeps the check from throwing.
std::optional<std::string> readFile(const NSURL& url)
{
    std::error_code error;
    std::string path = url.path();
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// For 404 the description reads "The server answered with HTTP status 404." and userInfo keeps 404
// under statusCode.
NSError statusError(long status, const std::string& url)
{
    NSError error = makeURLError(NSURLErrorBadServerResponse, url);
    error.userInfo[NSLocalizedDescriptionKey] = Value("The server answered with HTTP status " + std::to_string(status) + ".");
    error.userInfo["statusCode"] = Value(status);
    return error;
}

}

std::shared_ptr<UIWebView> UIWebView::make(const CGRect& frame) { return std::make_shared<UIWebView>(frame); }

UIWebView::UIWebView(const CGRect& frame)
    : UIView(frame)
    , m_page(std::make_shared<WebPageView>(*this))
{
    UIView::performWithoutAnimation([&] {
        m_page->setFrame(bounds());
        addSubview(m_page);
    });
}

// The delivery holds the view only weakly, so only the running task needs stopping.
UIWebView::~UIWebView()
{
    if (m_task)
        m_task->cancel();
}

UIScrollView& UIWebView::scrollView() { return *m_page; }

void UIWebView::layoutSubviews()
{
    UIView::layoutSubviews();
    UIView::performWithoutAnimation([&] { m_page->setFrame(bounds()); });
}

std::string UIWebView::title() const { return m_page->document() ? m_page->document()->title() : std::string(); }

void UIWebView::loadRequest(const NSURLRequest& request) { navigate(request, UIWebViewNavigationType::Other, true); }

// keep holds the view alive while the delegate runs, in case the delegate drops the last
// reference.
void UIWebView::navigate(const NSURLRequest& request, UIWebViewNavigationType type, bool remember)
{
    auto keep = shared_from_this();
    if (auto delegate = m_delegate.lock(); delegate && !delegate->webViewShouldStartLoadWithRequest(*this, request, type))
        return;
    std::string url = request.URL().absoluteString();
    // History is recorded before the same-page check, so fragment jumps can be gone back from;
    // remember is false for reload and back/forward, which keep the lists themselves.
    if (remember && !m_pageURL.empty()) {
        m_back.push_back(m_pageURL);
        m_forward.clear();
    }
    // A link to a part of the page shown scrolls there.
    bool samePage = !m_pageURL.empty() && withoutFragment(url) == withoutFragment(m_pageURL) && request.URL().fragment()
        && m_page->document() && type == UIWebViewNavigationType::LinkClicked;
    if (samePage) {
        m_pageURL = url;
        if (auto top = m_page->document()->anchorTop(*request.URL().fragment())) {
            CGFloat y = std::clamp(*top, m_page->minimumContentOffset().y, m_page->maximumContentOffset().y);
            m_page->setContentOffset({ m_page->contentOffset().x, y });
        }
        return;
    }
    start(request);
}

// stopLoading invalidates the previous load before this one takes the next number; the resource
// cache and round count start empty for the new page.
void UIWebView::start(const NSURLRequest& request)
{
    stopLoading();
    m_request = request;
    std::uint64_t load = ++m_load;
    m_resources.clear();
    m_resourceRounds = 0;
    m_pendingError.reset();
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidStartLoad(*this);
    const NSURL& url = request.URL();
    std::weak_ptr<UIWebView> weakSelf = std::static_pointer_cast<UIWebView>(shared_from_this());
    // Even a file read goes through the main queue, so received runs after start returns, on the
    // main thread, and only while the view exists.
    auto deliver = [weakSelf, load](std::optional<std::string> body, long status, std::optional<NSError> error) {
        dispatch_get_main_queue()->async([weakSelf, load, body = std::move(body), status, error = std::move(error)] {
            if (auto self = weakSelf.lock())
                self->received(load, body, status, error);
        });
    };
    if (url.isFileURL()) {
        auto body = readFile(url);
        if (!body)
            return deliver(std::nullopt, 0, makeURLError(NSURLErrorFileDoesNotExist, url.absoluteString()));
        return deliver(std::move(body), 200, std::nullopt);
    }
    if (!isHTTP(url.absoluteString()))
        return deliver(std::nullopt, 0, makeURLError(NSURLErrorUnsupportedURL, url.absoluteString()));
    m_task = NSURLSession::sharedSession()->dataTaskWithRequest(request,
        [deliver](std::optional<Value::Data> data, std::shared_ptr<NSURLResponse> response, std::optional<NSError> error) {
            // Status stays 0 for a response that is not an HTTP one.
            long status = 0;
            if (auto http = std::dynamic_pointer_cast<NSHTTPURLResponse>(response))
                status = http->statusCode();
            std::optional<std::string> body;
            if (data)
                body = std::string(data->begin(), data->end());
            deliver(std::move(body), status, std::move(error));
        });
    m_task->resume();
}

void UIWebView::received(std::uint64_t load, std::optional<std::string> body, long status, std::optional<NSError> error)
{
    // Answers of a stopped or superseded load are ignored.
    if (load != m_load)
        return;
    auto keep = shared_from_this();
    m_task.reset();
    std::string url = m_request ? m_request->URL().absoluteString() : std::string();
    // A transport error or a missing body is logged, shown on the built-in error page and
    // reported; no resources are fetched for it.
    if (error || !body) {
        NSError failure = error.value_or(makeURLError(NSURLErrorUnknown, url));
        print("UIWebView: cannot load", url, "-", failure.localizedDescription());
        showErrorPage(url, failure.localizedDescription());
        finish(failure);
        return;
    }
    // A status of 400 or more fails the load; a body with anything but whitespace is shown as the
    // page, and a blank one gets the built-in page.
    if (status >= 400) {
        NSError failure = statusError(status, url);
        print("UIWebView:", url, "answered", status);
        // Like a browser: the server's own error page when it sent one.
        if (body->find_first_not_of(" \t\r\n") != std::string::npos)
            show(*body, url);
        else
            showErrorPage(url, failure.localizedDescription());
        finish(failure);
        return;
    }
    show(*body, url);
    if (auto fragment = m_request->URL().fragment(); fragment && m_page->document()) {
        if (auto top = m_page->document()->anchorTop(*fragment))
            m_page->setContentOffset({ 0, std::clamp(*top, m_page->minimumContentOffset().y, m_page->maximumContentOffset().y) });
    }
    // The delegate hears of success only when resource loading ends.
    fetchPendingResources(load);
}

void UIWebView::loadHTMLString(const std::string& html, const std::optional<NSURL>& baseURL)
{
    stopLoading();
    m_request.reset();
    std::uint64_t load = ++m_load;
    m_resources.clear();
    m_resourceRounds = 0;
    m_pendingError.reset();
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidStartLoad(*this);
    show(html, baseURL ? baseURL->absoluteString() : "about:blank");
    fetchPendingResources(load);
}

// Each resource the parse needs is asked of resource; the fetch callback holds the view weakly
// because the document lives inside the view's own page view.
void UIWebView::show(const std::string& html, const std::string& baseURL)
{
    m_html = html;
    m_pageURL = baseURL;
    m_missingResources.clear();
    std::weak_ptr<UIWebView> weakSelf = std::static_pointer_cast<UIWebView>(shared_from_this());
    auto document = HTMLDocument::make(html, baseURL, [weakSelf](const std::string& url) -> std::optional<std::string> {
        auto self = weakSelf.lock();
        return self ? self->resource(url) : std::nullopt;
    });
    m_page->setDocument(std::move(document));
    setNeedsLayout();
}

void UIWebView::showErrorPage(const std::string& url, const std::string& reason)
{
    std::string page = "<html><head><title>Cannot open page</title></head>"
                       "<body style=\"font-family: sans-serif; margin: 24px; color: #333\">"
                       "<h2 style=\"color: #b00020\">This page could not be loaded</h2>"
                       "<p style=\"color: #666; word-wrap: break-word\">"
        + escaped(url) + "</p><p>" + escaped(reason) + "</p></body></html>";
    show(page, url.empty() ? "about:blank" : url);
}

// Answers during parsing. Cached entries, failures included, come back as they are. File URLs are
// read now and cached. An http(s) address not yet fetched is queued once and answered with nothing
// for now. Any other address is cached as unavailable.
std::optional<std::string> UIWebView::resource(const std::string& url)
{
    if (auto found = m_resources.find(url); found != m_resources.end())
        return found->second;
    auto parsed = NSURL::URLWithString(url);
    if (parsed && parsed->isFileURL())
        return m_resources[url] = readFile(*parsed);
    if (isHTTP(url)) {
        if (std::find(m_missingResources.begin(), m_missingResources.end(), url) == m_missingResources.end())
            m_missingResources.push_back(url);
        return std::nullopt;
    }
    return m_resources[url] = std::nullopt;
}

// One round downloads the queued addresses; when the last answer is in, the page is shown again,
// which can queue more, such as images named by new style sheets. Success is reported once nothing
// is queued or after three rounds.
void UIWebView::fetchPendingResources(std::uint64_t load)
{
    if (m_missingResources.empty() || m_resourceRounds >= maximumResourceRounds) {
        m_loadingResources = false;
        finish(std::nullopt);
        return;
    }
    ++m_resourceRounds;
    m_loadingResources = true;
    auto missing = std::move(m_missingResources);
    m_missingResources.clear();
    // Shared by the round's callbacks; the answer that takes it to zero shows the page again.
    auto remaining = std::make_shared<std::size_t>(missing.size());
    std::weak_ptr<UIWebView> weakSelf = std::static_pointer_cast<UIWebView>(shared_from_this());
    for (const auto& url : missing) {
        auto parsed = NSURL::URLWithString(url);
        if (!parsed) {
            m_resources[url] = std::nullopt;
            --*remaining;
            continue;
        }
        NSURLRequest request(*parsed, NSURLRequestCachePolicy::UseProtocolCachePolicy,
            m_request ? m_request->timeoutInterval() : NSURLRequest::defaultTimeoutInterval);
        auto task = NSURLSession::sharedSession()->dataTaskWithRequest(request,
            [weakSelf, load, url, remaining](std::optional<Value::Data> data, std::shared_ptr<NSURLResponse> response, std::optional<NSError>) {
                auto http = std::dynamic_pointer_cast<NSHTTPURLResponse>(response);
                std::optional<std::string> body;
                // Data counts only with a status below 400 or with no HTTP response; otherwise
                // nullopt is cached, so the address is not asked for again in this load.
                if (data && (!http || http->statusCode() < 400))
                    body = std::string(data->begin(), data->end());
                dispatch_get_main_queue()->async([weakSelf, load, url, remaining, body = std::move(body)] {
                    auto self = weakSelf.lock();
                    // A dropped answer leaves this round's counter above zero, so a stopped load
                    // never shows its page again.
                    if (!self || load != self->m_load)
                        return;
                    self->m_resources[url] = body;
                    if (--*remaining > 0)
                        return;
                    // Everything arrived: the page again, with them.
                    self->show(self->m_html, self->m_pageURL);
                    self->fetchPendingResources(load);
                });
            });
        task->resume();
    }
    // When no address parsed, no answer will come, so the next step happens here.
    if (*remaining == 0) {
        show(m_html, m_pageURL);
        fetchPendingResources(load);
    }
}

void UIWebView::finish(std::optional<NSError> error)
{
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    if (error)
        delegate->webViewDidFailLoadWithError(*this, *error);
    else
        delegate->webViewDidFinishLoad(*this);
}

// Bumping m_load makes every pending page or resource answer fail its check; only the page task is
// cancelled.
void UIWebView::stopLoading()
{
    ++m_load;
    m_loadingResources = false;
    if (m_task) {
        m_task->cancel();
        m_task.reset();
    }
}

// Goes through the delegate again but leaves history alone; after loadHTMLString there is no
// request and nothing happens.
void UIWebView::reload()
{
    if (m_request)
        navigate(*m_request, UIWebViewNavigationType::Reload, false);
}

// The current address moves to the forward list before the earlier one loads without being
// remembered.
void UIWebView::goBack()
{
    if (m_back.empty())
        return;
    std::string url = m_back.back();
    m_back.pop_back();
    m_forward.push_back(m_pageURL);
    if (auto parsed = NSURL::URLWithString(url))
        navigate(NSURLRequest(*parsed), UIWebViewNavigationType::BackForward, false);
}

void UIWebView::goForward()
{
    if (m_forward.empty())
        return;
    std::string url = m_forward.back();
    m_forward.pop_back();
    m_back.push_back(m_pageURL);
    if (auto parsed = NSURL::URLWithString(url))
        navigate(NSURLRequest(*parsed), UIWebViewNavigationType::BackForward, false);
}

bool UIWebView::activateLinkAt(CGPoint point)
{
    auto* document = m_page->document();
    if (!document)
        return false;
    CGPoint inPage = m_page->convertPointFromView(point, this);
    auto link = document->linkAt(inPage);
    if (!link)
        return false;
    auto url = NSURL::URLWithString(*link);
    // A link that does not parse still counts as handled, without loading anything.
    if (!url) {
        print("UIWebView: the link", *link, "is no address");
        return true;
    }
    navigate(NSURLRequest(*url), UIWebViewNavigationType::LinkClicked, true);
    return true;
}
