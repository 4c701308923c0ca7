/*
 * Checks that UIWebView loads local files with their style sheets, follows an activated link
 * through its delegate, shows an error page or the server's own page when a load fails, recovers
 * from malformed HTML, reports a time-out, and resolves relative URL references. Recorder is the
 * delegate and logs each navigation and outcome. Page pairs a view with its recorder and turns the
 * main run loop until the recorder has seen a finish or a failure.
 */
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURLError.h"
#include "LocalHTTPServer.h"
#include "TemporaryDirectory.h"
#include "UIKit/WebView/UIWebView.h"
#include "UIKit/WebView/URLResolution.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Logs each decision and outcome as a string and keeps the last error for the tests to inspect.
class Recorder : public UIWebViewDelegate {
public:
    std::vector<std::string> events;
    std::optional<NSError> error;
    bool refuseLinks { false };
    bool webViewShouldStartLoadWithRequest(UIWebView&, const NSURLRequest& request, UIWebViewNavigationType type) override
    {
        // Link clicks are logged as "link" and every other kind of navigation as "load", each
        // followed by the last path component.
        bool link = type == UIWebViewNavigationType::LinkClicked;
        events.push_back(std::string(link ? "link " : "load ") + request.URL().lastPathComponent());
        // A navigation is refused only when it is a link click and refuseLinks is set.
        return !(link && refuseLinks);
    }
    void webViewDidFinishLoad(UIWebView&) override { events.push_back("finished"); }
    void webViewDidFailLoadWithError(UIWebView&, const NSError& failure) override
    {
        events.push_back("failed");
        // Keeps only the latest failure, so a test can read its code after the page has settled.
        error = failure;
    }
    // False while no event has been logged, so a cleared log waits for the new load to end.
    bool settled() const { return !events.empty() && (events.back() == "finished" || events.back() == "failed"); }
};

// The temporary stream is flushed and closed at the end of the statement, before the page is
// loaded.
void write(const std::filesystem::path& path, const std::string& text) { std::ofstream(path) << text; }

struct Page {
    std::shared_ptr<UIWebView> view = UIWebView::make({ 0, 0, 390, 600 });
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    // Set in the constructor, so every load made through a Page is reported to its recorder.
    Page() { view->setDelegate(recorder); }
    bool load(const std::string& url)
    {
        // Clears the log so that settle does not stop on the end of an earlier load.
        recorder->events.clear();
        // Uses a 5-second request time-out, well inside the 10-second wait in settle.
        view->loadRequest(NSURLRequest(*NSURL::URLWithString(url), NSURLRequestCachePolicy::UseProtocolCachePolicy, 5));
        return settle();
    }
    // Turns the main run loop until the recorder has settled or 10 seconds pass; the tests treat a
    // false result as a page that never settled.
    bool settle() { return NSRunLoop::main()->runUntil([&] { return recorder->settled(); }, 10); }
};

}

TEST(UIWebView, FollowsATappedLinkBetweenLocalPages)
{
    TemporaryDirectory folder;
    write(folder.path() / "index.html",
        "<html><head><title>Start</title><link rel=stylesheet href=style.css></head>"
        "<body><h1>Hello</h1><p><a href=\"second.html\">Next page</a></p></body></html>");
    write(folder.path() / "style.css", "h1 { color: #ff0000; margin: 0 } body { margin: 0 }");
    write(folder.path() / "second.html", "<title>Second</title><p>There");
    Page page;
    ASSERT_TRUE(page.load(NSURL::fileURLWithPath((folder.path() / "index.html").string()).absoluteString()));
    EXPECT_EQ(page.recorder->events, (std::vector<std::string> { "load index.html", "finished" }));
    EXPECT_EQ(page.view->title(), "Start");
    // The style sheet applies: the heading is red at the top left.
    auto image = page.view->renderImage(1);
    // Scans the top-left 60 by 40 pixels for any strongly red pixel, since the exact place of the
    // heading's text is not fixed.
    bool red = false;
    for (std::size_t x = 0; x < 60 && !red; ++x) {
        for (std::size_t y = 0; y < 40 && !red; ++y) {
            auto p = image->pixelAt(x, y);
            red = p.r > 200 && p.g < 60 && p.b < 60;
        }
    }
    EXPECT_TRUE(red);

    // Tapping beside the link does nothing; on it, the next page loads.
    EXPECT_FALSE(page.view->activateLinkAt({ 380, 590 }));
    page.recorder->events.clear();
    CGFloat linkY = 32 + 16 + 10; // heading of 32, paragraph margin 16, into the line
    ASSERT_TRUE(page.view->activateLinkAt({ 20, linkY }));
    // The link's page loads through the run loop, so the test must wait again before checking the
    // events.
    ASSERT_TRUE(page.settle());
    EXPECT_EQ(page.recorder->events, (std::vector<std::string> { "link second.html", "finished" }));
    EXPECT_EQ(page.view->title(), "Second");
    EXPECT_TRUE(page.view->canGoBack());
}

TEST(UIWebView, PagesThatCannotBeLoadedShowAnErrorPage)
{
    LocalHTTPServer server;
    // A 404 with no body gets the view's own error page, titled "Cannot open page".
    server.server().Get("/missing", [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
    server.server().Get("/gone", [](const httplib::Request&, httplib::Response& response) {
        response.status = 410;
        // A 410 with a body still reports an error, but the server's page and title are shown.
        response.set_content("<title>Gone</title><p>Our own page", "text/html");
    });
    server.server().Get("/broken", [](const httplib::Request&, httplib::Response& response) {
        // Unclosed tags and invalid bytes load without any error being reported.
        response.set_content("<title>Broken</title><div><p>unclosed <b>tags <table><tr><td>cell</div>\xFF\xFE", "text/html");
    });
    server.server().Get("/slow", [&](const httplib::Request&, httplib::Response& response) {
        // Blocks the handler until the gate is opened, so the request outlives its time-out.
        server.gate("slow").wait();
        response.set_content("late", "text/plain");
    });
    server.start();
    TemporaryDirectory folder;

    struct Case {
        std::string url;
        std::optional<long> errorCode;
        std::string title;
    };
    const Case cases[] = {
        { server.url("/missing"), NSURLErrorBadServerResponse, "Cannot open page" },
        { server.url("/gone"), NSURLErrorBadServerResponse, "Gone" },
        { server.url("/broken"), std::nullopt, "Broken" },
        { NSURL::fileURLWithPath((folder.path() / "nothing.html").string()).absoluteString(), NSURLErrorFileDoesNotExist, "Cannot open page" },
        { "ftp://127.0.0.1/file", NSURLErrorUnsupportedURL, "Cannot open page" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        Page page;
        ASSERT_TRUE(page.load(c.url));
        // A missing error is compared as nullopt, so a case with no expected error fails if any
        // error was reported.
        EXPECT_EQ(page.recorder->error ? std::optional(page.recorder->error->code) : std::nullopt, c.errorCode);
        EXPECT_EQ(page.view->title(), c.title);
        // Every outcome, error pages included, has content of some height.
        EXPECT_GT(page.view->scrollView().contentSize().height, 0);
    }

    // No answer within the request's time-out.
    Page page;
    page.recorder->events.clear();
    // A 1-second time-out makes the slow handler's wait exceed it.
    page.view->loadRequest(NSURLRequest(*NSURL::URLWithString(server.url("/slow")), NSURLRequestCachePolicy::UseProtocolCachePolicy, 1));
    ASSERT_TRUE(page.settle());
    ASSERT_TRUE(page.recorder->error);
    EXPECT_EQ(page.recorder->error->code, NSURLErrorTimedOut);
    EXPECT_EQ(page.view->title(), "Cannot open page");
    // Releases the blocked handler so that the server can finish the request.
    server.gate("slow").open();
}

TEST(URLResolution, MakesReferencesAbsolute)
{
    const std::pair<std::string, std::string> cases[] = {
        { "b.html", "http://h/a/b.html" },
        { "../c.css", "http://h/c.css" },
        { "/d?q=1", "http://h/d?q=1" },
        { "//other/e", "http://other/e" },
        { "#part", "http://h/a/page.html#part" },
        { "https://x/y", "https://x/y" },
        { "./f/./g/../h", "http://h/a/f/h" },
    };
    // The base carries a fragment: "#part" replaces it, "../" climbs from /a/ to the root, and
    // "//" keeps only the scheme.
    for (const auto& [reference, expected] : cases)
        EXPECT_EQ(resolveURLReference("http://h/a/page.html#top", reference), expected) << reference;
    EXPECT_EQ(resolveURLReference("file:///tmp/site/index.html", "img/p.png"), "file:///tmp/site/img/p.png");
}
