/*
 * Drives the statistics detail module end to end against a local HTTP server whose two routes each
 * block until the test opens a named gate, so each test decides which answer reaches the module
 * first. Stage points the web API at that server, wires a presenter and interactor to each other,
 * and gives the presenter a RecordingView that turns every show call into a line of text.
 * waitForAnswers runs the main run loop until the presenter's answersDidArrive callback fires,
 * then drains the shared session's delegate queue. The tests check the order of what is shown,
 * what the presenter keeps after a failed answer, that a view is optional, and that a released
 * interactor's answers never arrive.
 */
#include "WebAPIFixtures.h"

#include "Tavik/Modules/Detail/StatisticsInteractor.h"
#include "Tavik/Modules/Detail/StatisticsPresenter.h"

#include "Foundation/NSThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace tavik;

namespace {

// Records what the presenter shows, in order, as text.
class RecordingView final : public DetailsView {
public:
    void show(const std::vector<Photo>& photos) override
    {
        // Joins the ids with commas between them, so photos p1 and p2 record as photos[p1,p2] and
        // an empty vector as photos[].
        std::string ids;
        for (const auto& photo : photos)
            ids += (ids.empty() ? "" : ",") + photo.id;
        record("photos[" + ids + "]");
    }

    void show(const PhotoStatistic& statistic) override
    {
        // Only the views total is recorded, cut to int; statisticsJSON(56, 1234, 7) gives views
        // 1234, so this records statistic 1234.
        record("statistic " + std::to_string(static_cast<int>(statistic.views.total)));
    }

    std::vector<std::string> calls() const
    {
        // The copy is taken under the lock because record may run on another thread while the test
        // polls.
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

    // Once any call arrives on the main thread the flag stays true, so false means that no call so
    // far did.
    bool calledOnMainThread() const { return m_onMain; }

private:
    void record(std::string call)
    {
        if (NSThread::isMainThread())
            m_onMain = true;
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
    }

    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
    std::atomic<bool> m_onMain {false};
};

Photo todayPhoto()
{
    Photo photo;
    photo.id = "today";
    photo.user.username = "ada";
    return photo;
}

// The web API on a local server: the author's photos and the photo's statistics, each answer
// held back until the test opens its gate; and one assembled module.
struct Stage {
    void serve(int photosStatus, int statisticsStatus)
    {
        // The body is sent whatever the status, so the cases differ only in status. Each handler
        // blocks a server thread on its gate until the test opens it.
        local.server().Get("/users/ada/photos", [this, photosStatus](const httplib::Request&, httplib::Response& response) {
            local.gate("photos").wait();
            response.status = photosStatus;
            response.set_content(Value::array({photoJSON("p1"), photoJSON("p2")}).toJSON(), "application/json");
        });
        local.server().Get("/photos/today/statistics", [this, statisticsStatus](const httplib::Request&, httplib::Response& response) {
            local.gate("statistics").wait();
            response.status = statisticsStatus;
            response.set_content(statisticsJSON(56, 1234, 7).toJSON(), "application/json");
        });
        local.start();
        useWebAPIAt(local);
    }

    void assemble(bool withView = true)
    {
        presenter = StatisticsPresenter::make();
        interactor = StatisticsInteractor::make();
        // Only Stage and the presenter hold the interactor, which the released-interactor test
        // relies on when it resets both.
        interactor->output = presenter;
        presenter->interactor = interactor;
        presenter->todayPhoto = todayPhoto();
        // Without a view the presenter is left with no view set.
        if (withView)
            presenter->view = view;
        // The callback sets a flag that waitForAnswers polls from the main run loop.
        presenter->answersDidArrive = [this] { answered = true; };
    }

    // Waits for the answers, and for the delegate queue to have run everything queued with them.
    bool waitForAnswers()
    {
        // The drain runs even if waitFor gave up, so the result still reports whether the answers
        // came.
        bool arrived = waitFor([&] { return answered.load(); });
        drainDelegateQueue();
        return arrived;
    }

    LocalHTTPServer local;
    std::shared_ptr<RecordingView> view = std::make_shared<RecordingView>();
    std::shared_ptr<StatisticsPresenter> presenter;
    std::shared_ptr<StatisticsInteractor> interactor;
    std::atomic<bool> answered {false};
};

}

TEST(StatisticsFlow, ShowsWhatArrivesInTheOrderItArrives)
{
    // shown is the exact sequence of recorded calls; photosKept and statisticsKept are what the
    // presenter holds afterwards.
    struct Case {
        const char* name;
        const char* first;
        const char* second;
        int photosStatus, statisticsStatus;
        std::vector<std::string> shown;
        std::size_t photosKept;
        bool statisticsKept;
    };
    // The third case shows that a failed statistics answer empties a grid that already had photos.
    // The fourth shows that a 404 for photos shows an empty grid and the statistics still arrive.
    const Case cases[] = {
        {"photos, then statistics", "photos", "statistics", 200, 200, {"photos[p1,p2]", "statistic 1234"}, 2, true},
        {"statistics, then photos", "statistics", "photos", 200, 200, {"statistic 1234", "photos[p1,p2]"}, 2, true},
        {"photos, then failed statistics empty the grid", "photos", "statistics", 200, 500, {"photos[p1,p2]", "photos[]"}, 0, false},
        {"failed photos, then statistics", "photos", "statistics", 404, 200, {"photos[]", "statistic 1234"}, 0, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case gets a fresh Stage, so the server, gates and module are not shared between
        // cases.
        Stage flow;
        flow.serve(test.photosStatus, test.statisticsStatus);
        flow.assemble();
        testing::internal::CaptureStdout();
        flow.presenter->viewDidLoad();
        // Only the first gate opens, and the test waits for exactly one shown call, so the second
        // answer cannot overtake the first.
        flow.local.gate(test.first).open();
        ASSERT_TRUE(waitFor([&] { return flow.view->calls().size() == 1; }));
        flow.local.gate(test.second).open();
        ASSERT_TRUE(flow.waitForAnswers());
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(flow.view->calls(), test.shown);
        // Passes only if no recorded call ran on the main thread.
        EXPECT_FALSE(flow.view->calledOnMainThread());
        EXPECT_EQ(flow.presenter->photos.size(), test.photosKept);
        EXPECT_EQ(flow.presenter->statistics.has_value(), test.statisticsKept);
    }
}

TEST(StatisticsFlow, APresenterWithoutViewStillKeepsWhatArrives)
{
    Stage stage;
    stage.serve(200, 200);
    // Both gates open before the module exists, so both answers come back as soon as they are
    // asked for.
    stage.local.gate("photos").open();
    stage.local.gate("statistics").open();
    stage.assemble(false);
    stage.presenter->viewDidLoad();
    ASSERT_TRUE(stage.waitForAnswers());
    EXPECT_EQ(stage.presenter->photos, (std::vector<Photo> {photoWithID("p1"), photoWithID("p2")}));
    ASSERT_TRUE(stage.presenter->statistics);
    // 56 is the downloads total passed to statisticsJSON by the server route.
    EXPECT_EQ(stage.presenter->statistics->downloads.total, 56);
    EXPECT_TRUE(stage.view->calls().empty());
}

TEST(StatisticsFlow, AnswersForAReleasedInteractorAreDropped)
{
    Stage released;
    released.serve(200, 200);
    released.assemble();
    released.presenter->viewDidLoad();
    // Both owning references are dropped before any gate opens, so the interactor is gone before
    // its answers exist.
    released.presenter->interactor.reset();
    std::weak_ptr<StatisticsInteractor> gone = released.interactor;
    released.interactor.reset();
    ASSERT_TRUE(gone.expired());
    released.local.gate("photos").open();
    released.local.gate("statistics").open();

    // A second module asks the same server after the first one's answers were let go; once its
    // answers are in, the first module's would have been delivered long since.
    Stage control;
    // control never calls serve. It reaches the released stage's server through the process-wide
    // environment set by useWebAPIAt, and that server's gates are already open.
    control.assemble();
    control.presenter->viewDidLoad();
    ASSERT_TRUE(control.waitForAnswers());
    // Two calls: the photos and the statistic.
    EXPECT_EQ(control.view->calls().size(), 2u);
    EXPECT_TRUE(released.view->calls().empty());
    EXPECT_FALSE(released.answered);
    EXPECT_TRUE(released.presenter->photos.empty());
    EXPECT_FALSE(released.presenter->statistics);
}
