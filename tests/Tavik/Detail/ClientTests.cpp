/*
 * Tests the Detail module's web API client against a local HTTP server, and its validate, makeURL
 * and Photo coding pieces directly. requestAndWait sends one request, captures standard output
 * while it runs, and copies the completion's result, call count and thread into an Answer. The
 * WebAPIClient fixture installs a manual clock and answers every path from a table that tests fill
 * with serve(). A test may register its own handlers first and then call startServer. The tables
 * check how statuses, bodies and transport failures turn into success, APIError::parsing or
 * APIError::network, and which line the client prints for each.
 */
#include "WebAPIFixtures.h"

#include "Tavik/Modules/Detail/Client.h"

#include "Foundation/Clock.h"
#include "Foundation/NSThread.h"
#include "Foundation/NSURLComponents.h"
#include "Foundation/NSURLError.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace tavik;

namespace {

// Returns the object with `key` erased from its dictionary; the tables use it to build a photo or
// statistics object that lacks one member.
Value without(Value object, const std::string& key)
{
    object.dictionary()->erase(key);
    return object;
}

// Sets or replaces `key`; the tables use it to give one member a null, a wrong type or another
// date.
Value with(Value object, const std::string& key, Value member)
{
    (*object.dictionary())[key] = std::move(member);
    return object;
}

// One completion's outcome and the log lines printed while the request ran.
template<typename T>
struct Answer {
    // Stays empty when the completion never ran, which the tests assert against before reading it.
    std::optional<Result<T>> result;
    // Counts completions, so a test can tell one call from a repeated one.
    int calls {0};
    bool onMainThread {false};
    std::string log;
};

// Sends one request and blocks until its completion runs or waitFor gives up. The log holds what
// was printed between the request and the drain.
template<typename T>
Answer<T> requestAndWait(const std::string& path, std::function<void()> whileWaiting = nullptr)
{
    auto answer = std::make_shared<Answer<T>>();
    std::mutex mutex;
    std::atomic<bool> done {false};
    // Capture starts before the request, so every line the client prints for it lands in
    // answer->log.
    testing::internal::CaptureStdout();
    Client().request<T>(path, [&, answer](Result<T> result) {
        std::lock_guard lock(mutex);
        answer->result = std::move(result);
        ++answer->calls;
        answer->onMainThread = NSThread::isMainThread();
        done = true;
    });
    // Runs after the request is sent but before the wait, so a test can act on a request in
    // flight, as the timeout test advances the clock.
    if (whileWaiting)
        whileWaiting();
    // The wait's outcome is only asserted after the capture has ended, so a failed wait still
    // restores standard output.
    bool finished = waitFor([&] { return done.load(); });
    drainDelegateQueue();
    answer->log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(finished) << path;
    // Locked again so the returned copy is not taken while a completion is still writing.
    std::lock_guard lock(mutex);
    return *answer;
}

// Each test gets its own server and a manual clock installed at construction. `answers` maps a
// request path, without its query, to a status and a JSON body.
class WebAPIClient : public testing::Test {
protected:
    // Serves what serve() set, after any handler a test registered of its own.
    void startServer()
    {
        // A catch-all pattern, registered after any handler the test added, so those keep their
        // paths.
        server.server().Get(R"(/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
            std::lock_guard lock(mutex);
            std::string target = request.path;
            // Rebuilds the target with its query: '?' before the first parameter, '&' before the
            // rest, e.g. /photos with client_id=k gives /photos?client_id=k.
            for (const auto& [name, value] : request.params)
                target += (target == request.path ? "?" : "&") + name + "=" + value;
            seenTargets.push_back(target);
            // Holds the count for the latest request only; each request overwrites it.
            seenQueryItems = request.params.size();
            // Looked up by path alone, so query items never change which answer is served.
            auto found = answers.find(request.path);
            if (found == answers.end()) {
                response.status = 404;
                response.set_content("{\"errors\":[\"Couldn't find Photo\"]}", "application/json");
                return;
            }
            response.status = found->second.first;
            response.set_content(found->second.second, "application/json");
        });
        server.start();
        useWebAPIAt(server);
    }

    // Replaces any earlier answer for the path, so a table loop can reuse one path per case;
    // locked because the handler reads it on the server's thread.
    void serve(const std::string& path, int status, const std::string& body)
    {
        std::lock_guard lock(mutex);
        answers[path] = {status, body};
    }

    // Uninstalls the clock the fixture installed, so the next test starts without it.
    void TearDown() override { Clock::setCurrent(nullptr); }

    std::shared_ptr<ManualClock> clock = ManualClock::install();
    LocalHTTPServer server;
    std::mutex mutex;
    std::map<std::string, std::pair<int, std::string>> answers;
    std::vector<std::string> seenTargets;
    std::size_t seenQueryItems {0};
};

}

// Each case must complete exactly once and off the main thread. One bad photo fails the whole list
// with a parsing error, and any status other than 200 is a network error.
TEST_F(WebAPIClient, DecodesAnAuthorsPhotosOrFailsTheWholeList)
{
    startServer();
    auto photo = photoJSON("p1");
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::optional<APIError> error;
        std::size_t count;
        std::optional<std::string> firstDescription;
        std::string log;
    };
    // The log column stays empty for parsing errors. Each non-200 status prints one 'Response
    // error:' line quoting the body, or nil when the body is no UTF-8; 204 fails even with an
    // empty body.
    const Case cases[] = {
        {"an empty list", 200, "[]", {}, 0, {}, ""},
        {"full photos with members the records do not list", 200, Value::array({photo, photoJSON("p2")}).toJSON(), {}, 2, "A quiet lake", ""},
        {"no description", 200, Value::array({without(photo, "description")}).toJSON(), {}, 1, {}, ""},
        {"a null description", 200, Value::array({with(photo, "description", nullptr)}).toJSON(), {}, 1, {}, ""},
        {"fractional seconds", 200, Value::array({with(photo, "created_at", "2019-05-01T16:34:56.250Z")}).toJSON(), {}, 1, "A quiet lake", ""},
        {"one photo without likes", 200, Value::array({photo, without(photo, "likes")}).toJSON(), APIError::parsing, 0, {}, ""},
        {"likes as text", 200, Value::array({with(photo, "likes", "117")}).toJSON(), APIError::parsing, 0, {}, ""},
        {"a date without zone", 200, Value::array({with(photo, "created_at", "2019-05-01T12:34:56")}).toJSON(), APIError::parsing, 0, {}, ""},
        {"a date with a space for T", 200, Value::array({with(photo, "created_at", "2019-05-01 12:34:56Z")}).toJSON(), APIError::parsing, 0, {}, ""},
        {"a description of the wrong type", 200, Value::array({with(photo, "description", 3)}).toJSON(), APIError::parsing, 0, {}, ""},
        {"an object instead of a list", 200, photo.toJSON(), APIError::parsing, 0, {}, ""},
        {"200 with an empty body", 200, "", APIError::parsing, 0, {}, ""},
        {"404 with an error body", 404, "{\"errors\":[\"Not found\"]}", APIError::network, 0, {},
         "Response error:Optional(\"{\"errors\":[\"Not found\"]}\")\n"},
        {"500", 500, "oops\nsecond line", APIError::network, 0, {}, "Response error:Optional(\"oops\\nsecond line\")\n"},
        {"204 without content", 204, "", APIError::network, 0, {}, "Response error:Optional(\"\")\n"},
        {"a body that is no UTF-8", 403, "\xff\xfe", APIError::network, 0, {}, "Response error:nil\n"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Every case reuses one path; serve replaces the previous case's answer.
        serve("/users/ada/photos", test.status, test.body);
        auto answer = requestAndWait<std::vector<Photo>>("users/ada/photos");
        ASSERT_TRUE(answer.result);
        EXPECT_EQ(answer.calls, 1);
        EXPECT_FALSE(answer.onMainThread);
        EXPECT_EQ(answer.log, test.log);
        if (test.error) {
            ASSERT_FALSE(answer.result->isSuccess());
            EXPECT_EQ(answer.result->errorValue(), *test.error);
            continue;
        }
        ASSERT_TRUE(answer.result->isSuccess());
        const auto& photos = answer.result->value();
        ASSERT_EQ(photos.size(), test.count);
        if (photos.empty())
            continue;
        EXPECT_EQ(photos[0].description, test.firstDescription);
        EXPECT_EQ(photos[0].id, "p1");
        // Only the fractional-seconds case carries .250; the other successful cases keep the
        // fixture's date, which reads back with .000.
        EXPECT_EQ(photos[0].createdDate.iso8601(), std::string(test.name) == std::string("fractional seconds") ? "2019-05-01T16:34:56.250Z" : "2019-05-01T16:34:56.000Z");
        EXPECT_EQ(photos[0].urls.small, "https://images.example/p1?small");
        EXPECT_EQ(photos[0].user.username, "ada");
        EXPECT_EQ(photos[0].user.profileImage.large, "https://p.example/l");
        EXPECT_EQ(photos[0].likes, 117);
    }
}

// Extra members are ignored, but a missing total in any counter, or a missing counter, fails with
// a parsing error. statisticsJSON(56, 1234, 7) decodes to the three values in that order.
TEST_F(WebAPIClient, DecodesStatisticsWhateverElseTheyCarry)
{
    startServer();
    auto full = statisticsJSON(56, 1234, 7);
    struct Case {
        const char* name;
        std::string body;
        std::optional<PhotoStatistic> expected;
    };
    const Case cases[] = {
        {"totals beside history", full.toJSON(), PhotoStatistic {{56}, {1234}, {7}}},
        {"likes without a total", with(full, "likes", Value::dictionary({{"historical", 1}})).toJSON(), {}},
        {"views missing", without(full, "views").toJSON(), {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        serve("/photos/p1/statistics", 200, test.body);
        auto answer = requestAndWait<PhotoStatistic>("photos/p1/statistics");
        ASSERT_TRUE(answer.result);
        if (!test.expected) {
            ASSERT_FALSE(answer.result->isSuccess());
            EXPECT_EQ(answer.result->errorValue(), APIError::parsing);
            continue;
        }
        ASSERT_TRUE(answer.result->isSuccess());
        EXPECT_EQ(answer.result->value(), *test.expected);
    }
}

// The base address carries its own ?lang=en, yet each request arrives with exactly one query item,
// client_id set to the test key. The base query is replaced, not merged.
TEST_F(WebAPIClient, EveryRequestCarriesTheKeyAsItsOnlyQueryItem)
{
    startServer();
    setenv("TAVIK_UNSPLASH_URL", (server.url("/") + "?lang=en").c_str(), 1);
    serve("/users/ada/photos", 200, "[]");
    serve("/photos/p1/statistics", 200, statisticsJSON(1, 2, 3).toJSON());
    requestAndWait<std::vector<Photo>>("users/ada/photos");
    EXPECT_EQ(seenQueryItems, 1u);
    requestAndWait<PhotoStatistic>("photos/p1/statistics");
    EXPECT_EQ(seenQueryItems, 1u);
    EXPECT_EQ(seenTargets, (std::vector<std::string> {"/users/ada/photos?client_id=" + testAccessKey, "/photos/p1/statistics?client_id=" + testAccessKey}));
}

// Registered before startServer, so this path bypasses the catch-all. The 301 keeps the first
// query parameter, the client_id, and the client follows it and decodes p9; photoWithID compares
// equal because Photo equality goes by id.
TEST_F(WebAPIClient, FollowsARedirectToAnotherPath)
{
    server.server().Get("/users/renamed/photos", [](const httplib::Request& request, httplib::Response& response) {
        response.set_redirect("/users/ada/photos?" + request.params.begin()->first + "=" + request.params.begin()->second, 301);
    });
    startServer();
    serve("/users/ada/photos", 200, Value::array({photoJSON("p9")}).toJSON());
    auto answer = requestAndWait<std::vector<Photo>>("users/renamed/photos");
    ASSERT_TRUE(answer.result && answer.result->isSuccess());
    EXPECT_EQ(answer.result->value(), std::vector<Photo> {photoWithID("p9")});
}

TEST_F(WebAPIClient, TransportFailuresAreNetworkErrorsLoggedByTheirDescription)
{
    // The provider writes the first 11 bytes of a photo list and returns false, ending the
    // connection mid-body. The 500 status never reaches validation; the client logs the transport
    // error's description instead.
    server.server().Get("/cut", [](const httplib::Request&, httplib::Response& response) {
        response.set_content_provider(500, "application/json", [](size_t, size_t, httplib::DataSink& sink) {
            sink.write("[{\"id\":\"p1\"", 11);
            return false;
        });
    });
    // Blocks on a gate this test never opens, so only the timeout can end the request.
    server.server().Get("/stall", [this](const httplib::Request&, httplib::Response& response) {
        server.gate("stall").wait();
        response.set_content("[]", "application/json");
    });
    startServer();

    auto cut = requestAndWait<std::vector<Photo>>("cut");
    ASSERT_TRUE(cut.result && !cut.result->isSuccess());
    EXPECT_EQ(cut.result->errorValue(), APIError::network);
    EXPECT_EQ(cut.log, "The network connection was lost.\n");

    auto stalled = requestAndWait<std::vector<Photo>>("stall", [&] {
        // Advancing the manual clock by exactly requestTimeout is enough to fire the timeout;
        // calls == 1 below checks that it completes once.
        clock->advance(Client::requestTimeout);
    });
    ASSERT_TRUE(stalled.result && !stalled.result->isSuccess());
    EXPECT_EQ(stalled.result->errorValue(), APIError::network);
    EXPECT_EQ(stalled.log, "The request timed out.\n");
    EXPECT_EQ(stalled.calls, 1);

    RefusingPort refusing;
    // Points the client at a port that refuses connections; this happens after startServer, so it
    // overrides the fixture's address for the last request.
    setenv("TAVIK_UNSPLASH_URL", ("http://127.0.0.1:" + std::to_string(refusing.port()) + "/").c_str(), 1);
    auto refused = requestAndWait<PhotoStatistic>("photos/p1/statistics");
    ASSERT_TRUE(refused.result && !refused.result->isSuccess());
    EXPECT_EQ(refused.result->errorValue(), APIError::network);
    EXPECT_EQ(refused.log, "Could not connect to the server.\n");
}

// validate is called directly; an empty outcome means success. An error wins over any body or
// status and logs its description. A body passes with no response or a non-HTTP one, and an HTTP
// status passes only when exactly 200. No body at all fails without a log line.
TEST(WebAPIValidate, DecidesFromBodyErrorAndStatusAlone)
{
    auto url = *NSURL::URLWithString("https://api.example/photos");
    auto http = [&](long status) { return std::make_shared<NSHTTPURLResponse>(url, status, NSHTTPURLResponse::Headers {}, -1); };
    auto plain = std::make_shared<NSURLResponse>(url, 2);
    Value::Data body {'{', '}'};
    auto lost = makeURLError(NSURLErrorNetworkConnectionLost, url.absoluteString());
    struct Case {
        const char* name;
        std::optional<Value::Data> data;
        std::shared_ptr<NSURLResponse> response;
        std::optional<NSError> error;
        std::optional<APIError> outcome;
        std::string log;
    };
    const Case cases[] = {
        {"nothing at all", {}, http(200), {}, APIError::network, ""},
        {"an error with a body logs the error, not the body", body, http(200), lost, APIError::network, "The network connection was lost.\n"},
        {"an error alone", {}, {}, lost, APIError::network, "The network connection was lost.\n"},
        {"200 with a body", body, http(200), {}, {}, ""},
        {"201 is not 200", body, http(201), {}, APIError::network, "Response error:Optional(\"{}\")\n"},
        {"304 is not 200", body, http(304), {}, APIError::network, "Response error:Optional(\"{}\")\n"},
        {"a response without a status", body, plain, {}, {}, ""},
        {"a body without any response", body, {}, {}, {}, ""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        testing::internal::CaptureStdout();
        auto outcome = Client::validate(test.data, test.response, test.error);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), test.log);
        EXPECT_EQ(outcome, test.outcome);
    }
}

// Strings become name=value and other values bare names. A missing dictionary adds no '?', while
// an empty one leaves a trailing '?'. Spaces and '?' in the path and '&' in a value are
// percent-escaped.
TEST(WebAPIMakeURL, AppendsThePathAndMakesOneQueryItemPerParameter)
{
    setenv("TAVIK_UNSPLASH_URL", "https://api.example/v1/", 1);
    Client client;
    struct Case {
        const char* name;
        std::string path;
        std::optional<Value::Dictionary> parameters;
        std::string url;
    };
    const Case cases[] = {
        {"no parameters leave the query alone", "users/ada/photos", std::nullopt, "https://api.example/v1/users/ada/photos"},
        {"an empty dictionary sets an empty query", "photos", Value::Dictionary {}, "https://api.example/v1/photos?"},
        {"strings are values, others bare names", "photos", Value::Dictionary {{"client_id", "k"}, {"page", 2}}, "https://api.example/v1/photos?client_id=k&page"},
        {"names are escaped inside the path", "users/a b?c/photos", Value::Dictionary {{"client_id", "k&x"}}, "https://api.example/v1/users/a%20b%3Fc/photos?client_id=k%26x"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto url = client.makeURL(test.path, test.parameters);
        ASSERT_TRUE(url);
        EXPECT_EQ(url->absoluteString(), test.url);
    }
    setenv("TAVIK_UNSPLASH_URL", "not a url", 1);
    // A base that does not parse yields no URL at all.
    EXPECT_FALSE(client.makeURL("photos", Value::Dictionary {})) << "no base, no URL: the request is never sent";
}

// Equality and hashing of Photo follow the id alone, so changed text and likes still compare
// equal.
TEST(WebAPIRecords, APhotoIsItsIdentifierAndEncodesUnderTheSameKeys)
{
    auto decoded = JSONCoding<Photo>::decode(photoJSON("p1"));
    ASSERT_TRUE(decoded);
    Photo other = *decoded;
    other.description = "another text";
    other.likes = 1;
    EXPECT_EQ(*decoded, other);
    EXPECT_EQ(std::hash<Photo>()(*decoded), std::hash<Photo>()(other));
    other.id = "p2";
    EXPECT_NE(*decoded, other);

    auto json = JSONCoding<Photo>::encode(*decoded);
    std::vector<std::string> keys;
    for (const auto& [key, member] : *json.dictionary())
        keys.push_back(key);
    // Encoding writes the same snake_case keys decoding reads, listed in the order the dictionary
    // yields them.
    EXPECT_EQ(keys, (std::vector<std::string> {"created_at", "description", "id", "likes", "urls", "user"}));
    // The date is written without fractional seconds, although iso8601() above shows .000.
    EXPECT_EQ(json["created_at"], Value("2019-05-01T16:34:56Z"));
    EXPECT_EQ(json["user"]["profile_image"]["medium"], Value("https://p.example/m"));
    // The round trip is checked member by member, since == would only compare ids.
    auto again = JSONCoding<Photo>::decode(json);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->createdDate, decoded->createdDate);
    EXPECT_EQ(again->urls, decoded->urls);
    EXPECT_EQ(again->user, decoded->user);
    EXPECT_EQ(again->description, decoded->description);

    decoded->description.reset();
    EXPECT_FALSE(JSONCoding<Photo>::encode(*decoded).contains("description")) << "written only when present";
}
