/*
 * Tests the shared NSURLSession against local HTTP servers. Answers of any status arrive as data
 * plus an HTTP response, and header lookups ignore case. Transport failures become URL errors,
 * timeouts follow the installed manual clock, cancel completes a task once, and many parallel
 * tasks each complete once. Each test resumes a task, turns the main loop until its Outcome sees a
 * call, then drains the delegate queue so a second call would be counted before the checks.
 * Handlers must never run on the main thread.
 */
#include "Foundation/Clock.h"
#include "Foundation/DispatchQueue.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSThread.h"
#include "Foundation/NSURLError.h"
#include "Foundation/NSURLSession.h"

#include "LocalHTTPServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Real-time bound for waiting on the network thread; reaching it means the test failed.
constexpr double generousWait = 10;

// Uses a marker for absent data, so a missing body and an empty one read differently in failure
// messages.
std::string text(const std::optional<Value::Data>& data)
{
    return data ? std::string(data->begin(), data->end()) : "<none>";
}

// What one completion handler saw. Written on the delegate queue, read once `calls` says so.
struct Outcome {
    std::atomic<int> calls {0};
    std::atomic<bool> onMainThread {false};
    std::optional<Value::Data> data;
    std::shared_ptr<NSURLResponse> response;
    std::optional<NSError> error;

    // The handler captures this, so the Outcome must outlive the task. Each test keeps it alive
    // through the wait and the drain.
    NSURLSessionDataTask::CompletionHandler handler()
    {
        return [this](std::optional<Value::Data> data, std::shared_ptr<NSURLResponse> response, std::optional<NSError> error) {
            this->data = std::move(data);
            this->response = std::move(response);
            this->error = std::move(error);
            // onMainThread is only ever set, so one call on the main thread is enough to fail the
            // check.
            if (NSThread::isMainThread())
                onMainThread = true;
            // calls is incremented last, after the fields are written. A reader that sees it above
            // zero through the atomic load also sees the stored result.
            ++calls;
        };
    }

    bool waitForCompletion() const
    {
        // Turns the main loop until the first call, with a real-time bound, because the manual
        // clock stands still.
        return NSRunLoop::main()->runUntil([this] { return calls > 0; }, generousWait);
    }

    // Null when there is no response or it is not an HTTP one, so tests assert on it before use.
    const NSHTTPURLResponse* http() const { return dynamic_cast<const NSHTTPURLResponse*>(response.get()); }
};

class URLSession : public testing::Test {
protected:
    void TearDown() override { Clock::setCurrent(nullptr); }

    // Completions that would come twice are queued behind the first one.
    void drainDelegateQueue() { session->delegateQueue()->sync([] { }); }

    // With a manual clock installed, request timeouts pass only when a test calls advance.
    std::shared_ptr<ManualClock> clock = ManualClock::install();
    std::shared_ptr<NSURLSession> session = NSURLSession::sharedSession();
};

}

TEST_F(URLSession, AnswersCarryStatusHeadersAndBodyWhateverTheStatus)
{
    // Each route is registered before start is called.
    LocalHTTPServer local;
    local.server().Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
        response.status = 201;
        response.set_header("X-Method", request.method);
        response.set_header("X-Token", request.get_header_value("x-token"));
        response.set_content(request.body, "text/plain");
    });
    // Sets only a status, so this answer carries no body.
    local.server().Get("/empty", [](const httplib::Request&, httplib::Response& response) { response.status = 200; });
    local.server().Get("/broken", [](const httplib::Request&, httplib::Response& response) {
        response.status = 500;
        response.set_content("{\"errors\":[\"boom\"]}", "application/json");
    });
    // The server answers with a 301 pointing to /new/place, and the session is expected to follow
    // it.
    local.server().Get("/old", [](const httplib::Request&, httplib::Response& response) { response.set_redirect("/new/place", 301); });
    local.server().Get("/new/place", [](const httplib::Request&, httplib::Response& response) { response.set_content("moved here", "text/plain"); });
    local.start();

    NSMutableURLRequest post(*NSURL::URLWithString(local.url("/echo")));
    post.setHTTPMethod("POST");
    // The value comes first and the header name second.
    post.setValueForHTTPHeaderField("secret", "X-Token");
    post.setHTTPBody(Value::Data {'h', 'i'});

    struct Case {
        const char* name;
        NSURLRequest request;
        long status;
        std::string body, finalPath;
    };
    // Every case expects data and an HTTP response with no error, even the 500. An answer without
    // a body still gives present, empty data.
    const Case cases[] = {
        {"method, header and body travel", post, 201, "hi", "/echo"},
        {"200 without a body gives an empty body, not none", NSURLRequest(*NSURL::URLWithString(local.url("/empty"))), 200, "", "/empty"},
        {"a server error is an answer, not a transport failure", NSURLRequest(*NSURL::URLWithString(local.url("/broken"))), 500, "{\"errors\":[\"boom\"]}", "/broken"},
        {"a 301 is followed to the other path", NSURLRequest(*NSURL::URLWithString(local.url("/old"))), 200, "moved here", "/new/place"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Outcome outcome;
        session->dataTaskWithRequest(test.request, outcome.handler())->resume();
        ASSERT_TRUE(outcome.waitForCompletion());
        // Drained before counting, so a second completion would already show in calls.
        drainDelegateQueue();
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_FALSE(outcome.onMainThread);
        EXPECT_FALSE(outcome.error) << outcome.error->localizedDescription();
        ASSERT_TRUE(outcome.data);
        EXPECT_EQ(text(outcome.data), test.body);
        ASSERT_TRUE(outcome.http());
        EXPECT_EQ(outcome.http()->statusCode(), test.status);
        // After the redirect, the response URL reports the path that answered, not the one
        // requested.
        EXPECT_EQ(outcome.http()->URL().path(), test.finalPath);
    }
}

TEST_F(URLSession, ResponseHeadersAreFoundWhateverTheirCase)
{
    LocalHTTPServer local;
    local.server().Get("/headers", [](const httplib::Request& request, httplib::Response& response) {
        response.set_header("X-Seen-Token", request.get_header_value("X-Token"));
        response.set_content("{}", "application/json");
    });
    local.start();

    NSMutableURLRequest request(*NSURL::URLWithString(local.url("/headers")));
    // The same header is set twice with different case, so the second value replaces the first and
    // the server sees only "second".
    request.setValueForHTTPHeaderField("first", "x-token");
    request.setValueForHTTPHeaderField("second", "X-TOKEN");
    Outcome outcome;
    session->dataTaskWithRequest(request, outcome.handler())->resume();
    ASSERT_TRUE(outcome.waitForCompletion());
    ASSERT_TRUE(outcome.http());
    // Lookup ignores case both for the echoed header and for the standard Content-Type.
    EXPECT_EQ(outcome.http()->valueForHTTPHeaderField("x-seen-token"), "second");
    EXPECT_EQ(outcome.http()->valueForHTTPHeaderField("CONTENT-TYPE"), "application/json");
}

TEST_F(URLSession, TransportFailuresArriveOnceAsURLErrorsWithoutBodyOrResponse)
{
    RefusingPort refusing;
    LocalHTTPServer local;
    local.server().Get("/truncated", [](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(1000, "application/json", [](size_t, size_t, httplib::DataSink& sink) {
            sink.write("[{\"id\":", 7);
            return false; // hangs up 993 bytes short
        });
    });
    local.start();
    // Serves HTTPS with a self-signed certificate from the fixtures, which the session must reject
    // as untrusted.
    LocalHTTPServer secure(FOUNDATION_FIXTURES_DIR "/self-signed.crt", FOUNDATION_FIXTURES_DIR "/self-signed.key");
    secure.server().Get("/", [](const httplib::Request&, httplib::Response& response) { response.set_content("secret", "text/plain"); });
    secure.start();

    NSMutableURLRequest cacheOnly(*NSURL::URLWithString(local.url("/truncated")));
    // This policy forbids loading, and nothing is cached, so the task must fail without an answer.
    cacheOnly.setCachePolicy(NSURLRequestCachePolicy::ReturnCacheDataDontLoad);

    struct Case {
        const char* name;
        NSURLRequest request;
        long code;
        std::string description;
    };
    // Each failure must arrive once, with no data and no response, in NSURLErrorDomain. Its
    // userInfo must hold the failing URL string, and the task must end in the Completed state.
    const Case cases[] = {
        {"connection refused", NSURLRequest(*NSURL::URLWithString("http://127.0.0.1:" + std::to_string(refusing.port()) + "/")),
         NSURLErrorCannotConnectToHost, "Could not connect to the server."},
        {"body cut short", NSURLRequest(*NSURL::URLWithString(local.url("/truncated"))), NSURLErrorNetworkConnectionLost,
         "The network connection was lost."},
        {"certificate nobody vouches for", NSURLRequest(*NSURL::URLWithString(secure.url("/"))), NSURLErrorServerCertificateUntrusted,
         "The certificate for this server is invalid. You might be connecting to a server that is pretending to be “127.0.0.1” which could put your confidential information at risk."},
        {"scheme the session does not speak", NSURLRequest(*NSURL::URLWithString("gopher://127.0.0.1/")), NSURLErrorUnsupportedURL, "unsupported URL"},
        {"cache only, and no cache", cacheOnly, NSURLErrorResourceUnavailable, "resource unavailable"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        Outcome outcome;
        auto task = session->dataTaskWithRequest(test.request, outcome.handler());
        task->resume();
        ASSERT_TRUE(outcome.waitForCompletion());
        drainDelegateQueue();
        EXPECT_EQ(outcome.calls, 1);
        EXPECT_FALSE(outcome.onMainThread);
        EXPECT_FALSE(outcome.data) << text(outcome.data);
        EXPECT_FALSE(outcome.response);
        ASSERT_TRUE(outcome.error);
        EXPECT_EQ(outcome.error->domain, NSURLErrorDomain);
        EXPECT_EQ(outcome.error->code, test.code);
        EXPECT_EQ(outcome.error->localizedDescription(), test.description);
        // The failing URL is compared as a Value built from the request's absolute URL string.
        EXPECT_EQ(outcome.error->userInfo[NSURLErrorFailingURLStringErrorKey], Value(test.request.URL().absoluteString()));
        EXPECT_EQ(task->state(), NSURLSessionDataTask::State::Completed);
    }
}

TEST_F(URLSession, AStalledServerTimesOutWhenTheClockPassesTheTimeout)
{
    std::atomic<bool> arrived {false};
    LocalHTTPServer local;
    Gate& stall = local.gate();
    local.server().Get("/stall", [&](const httplib::Request&, httplib::Response& response) {
        arrived = true;
        stall.wait();
        response.set_content("too late", "text/plain");
    });
    local.start();

    NSMutableURLRequest request(*NSURL::URLWithString(local.url("/stall")));
    // A 2-second timeout, measured on the manual clock.
    request.setTimeoutInterval(2);
    Outcome outcome;
    session->dataTaskWithRequest(request, outcome.handler())->resume();
    // Waits until the server handler sits in its stall, so the request is known to be outstanding
    // before the clock moves.
    ASSERT_TRUE(NSRunLoop::main()->runUntil([&] { return arrived.load(); }, generousWait));
    // 1.9 seconds is inside the 2-second timeout, so no completion may arrive yet. The drain makes
    // an early one visible.
    clock->advance(1.9);
    drainDelegateQueue();
    EXPECT_EQ(outcome.calls, 0) << "still inside its time-out";

    // Reaching exactly 2 seconds must end the request with the timeout error.
    clock->advance(0.1);
    ASSERT_TRUE(outcome.waitForCompletion());
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, NSURLErrorTimedOut);
    EXPECT_EQ(outcome.error->localizedDescription(), "The request timed out.");
    // Opening the gate lets the stalled server answer at last. The drain then shows the late
    // answer adds no second completion.
    stall.open();
    drainDelegateQueue();
    EXPECT_EQ(outcome.calls, 1);
}

TEST_F(URLSession, CancelEndsATaskOnceWhetherItRanOrNot)
{
    std::atomic<bool> arrived {false};
    LocalHTTPServer local;
    Gate& stall = local.gate();
    local.server().Get("/stall", [&](const httplib::Request&, httplib::Response& response) {
        arrived = true;
        stall.wait();
    });
    local.start();
    auto url = *NSURL::URLWithString(local.url("/stall"));

    Outcome running, neverStarted;
    auto task = session->dataTaskWithURL(url, running.handler());
    task->resume();
    ASSERT_TRUE(NSRunLoop::main()->runUntil([&] { return arrived.load(); }, generousWait));
    // A second cancel, and another after the server answers, must still leave one completion.
    task->cancel();
    task->cancel();
    // Cancelled before it was ever resumed, this task still completes once with the cancel error,
    // and resuming it afterwards brings no second call.
    auto suspended = session->dataTaskWithURL(url, neverStarted.handler());
    suspended->cancel();
    suspended->resume();

    for (Outcome* outcome : {&running, &neverStarted}) {
        ASSERT_TRUE(outcome->waitForCompletion());
        ASSERT_TRUE(outcome->error);
        EXPECT_EQ(outcome->error->code, NSURLErrorCancelled);
        EXPECT_EQ(outcome->error->localizedDescription(), "cancelled");
    }
    stall.open();
    task->cancel();
    drainDelegateQueue();
    EXPECT_EQ(running.calls, 1);
    EXPECT_EQ(neverStarted.calls, 1);
    EXPECT_EQ(suspended->state(), NSURLSessionDataTask::State::Completed);
}

TEST_F(URLSession, FiftyConcurrentRequestsEachCompleteOnceOffTheMainThread)
{
    LocalHTTPServer local;
    // The route captures the item number and echoes it as the body, so each task can check it got
    // its own answer.
    local.server().Get(R"(/item/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(request.matches[1].str(), "text/plain");
    });
    local.start();

    constexpr int count = 50;
    std::mutex mutex;
    std::vector<int> calls(count, 0);
    std::vector<std::string> bodies(count);
    std::atomic<int> finished {0};
    std::atomic<bool> onMain {false};
    for (int i = 0; i < count; ++i) {
        auto url = *NSURL::URLWithString(local.url("/item/" + std::to_string(i)));
        // The mutex guards the shared vectors, because completions arrive on threads other than
        // the test's own.
        session->dataTaskWithURL(url, [&, i](std::optional<Value::Data> data, std::shared_ptr<NSURLResponse>, std::optional<NSError>) {
            if (NSThread::isMainThread())
                onMain = true;
            std::lock_guard lock(mutex);
            ++calls[i];
            bodies[i] = text(data);
            ++finished;
        })->resume();
    }
    // finished is atomic, so the main loop can poll it without taking the mutex.
    ASSERT_TRUE(NSRunLoop::main()->runUntil([&] { return finished == count; }, generousWait));
    // Drained so that any duplicate completion is counted before the per-item checks.
    drainDelegateQueue();
    EXPECT_FALSE(onMain);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(calls[i], 1) << i;
        EXPECT_EQ(bodies[i], std::to_string(i));
    }
}
