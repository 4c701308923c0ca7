#include "WebAPIFixtures.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/NSRunLoop.h"
#include "Foundation/NSURLSession.h"

#include <cstdlib>

// The user's display name is fixed whatever username is passed; only the ids and urls depend on
// the arguments.
Value photoJSON(const std::string& id, const std::string& username)
{
    auto urls = Value::dictionary({
        {"raw", "https://images.example/" + id + "?raw"},
        {"full", "https://images.example/" + id + "?full"},
        {"regular", "https://images.example/" + id + "?regular"},
        {"small", "https://images.example/" + id + "?small"},
        {"thumb", "https://images.example/" + id + "?thumb"},
    });
    auto user = Value::dictionary({
        {"id", "u-" + username},
        {"username", username},
        {"name", "Ada L."},
        {"profile_image", Value::dictionary({{"small", "https://p.example/s"}, {"medium", "https://p.example/m"}, {"large", "https://p.example/l"}})},
    });
    return Value::dictionary({
        {"id", id},
        {"created_at", "2019-05-01T12:34:56-04:00"},
        {"updated_at", "2020-01-01T00:00:00Z"},
        {"width", 4000},
        {"color", "#60544D"},
        {"description", "A quiet lake"},
        {"urls", urls},
        {"links", Value::dictionary({{"html", "https://example/photo"}})},
        {"user", user},
        {"likes", 117},
        {"liked_by_user", false},
    });
}

Value statisticsJSON(double downloads, double views, double likes)
{
    auto statistic = [](double total) {
        // Every statistic has the same history, a change of 12 and no values; only the total
        // varies.
        return Value::dictionary({{"total", total}, {"historical", Value::dictionary({{"change", 12}, {"values", Value::array({})}})}});
    };
    // The id is always p1, whatever photo asked for it.
    return Value::dictionary({{"id", "p1"}, {"downloads", statistic(downloads)}, {"views", statistic(views)}, {"likes", statistic(likes)}});
}

void useWebAPIAt(const LocalHTTPServer& server)
{
    // Overwriting is on, so the stage served last sets the URL that every client in the process
    // uses from then on.
    setenv("TAVIK_UNSPLASH_URL", server.url("/").c_str(), 1);
    setenv("TAVIK_UNSPLASH_ACCESS_KEY", testAccessKey.c_str(), 1);
}

bool waitFor(const std::function<bool()>& predicate)
{
    // Runs the main run loop until the predicate holds, with a limit of 10, and returns false if
    // the limit passes first.
    return NSRunLoop::main()->runUntil(predicate, 10);
}

void drainDelegateQueue()
{
    // An empty block is queued synchronously, so the call returns only once the queue has reached
    // it.
    NSURLSession::sharedSession()->delegateQueue()->sync([] { });
}

tavik::Photo photoWithID(const std::string& id)
{
    tavik::Photo photo;
    photo.id = id;
    return photo;
}
