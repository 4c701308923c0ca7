/*
 * Starts both fetches from the main thread when the view loads, then, on the session's delegate
 * queue, stores each answer, passes it to the view if that still exists and counts it.
 */
#include "Tavik/Modules/Detail/StatisticsPresenter.h"

#include "Tavik/Modules/Detail/StatisticsInteractor.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/NSThread.h"
#include "Foundation/NSURLSession.h"

#include <cassert>

namespace tavik {

namespace {

// The outputs' queue, where this presenter's fields live once the view has loaded.
void assertOnAnswerQueue()
{
    assert(NSURLSession::sharedSession()->delegateQueue()->isCurrent() && "web answers arrive on the session's queue");
}

}

void StatisticsPresenter::viewDidLoad()
{
    NSThread::assertMainThread();
    assert(interactor && todayPhoto && "the module is assembled before its view loads");
    interactor->fetchPhotos(todayPhoto->user.username);
    interactor->fetchStatistics(todayPhoto->id);
}

void StatisticsPresenter::didFetch(const std::vector<Photo>& delivered)
{
    assertOnAnswerQueue();
    photos = delivered;
    if (auto shown = view.lock())
        shown->show(photos);
    answerArrived();
}

void StatisticsPresenter::didFetch(const PhotoStatistic& statistic)
{
    assertOnAnswerQueue();
    statistics = statistic;
    if (auto shown = view.lock())
        shown->show(statistic);
    answerArrived();
}

void StatisticsPresenter::didFailFetching()
{
    assertOnAnswerQueue();
    // A failure of either request empties the photo list and shows that empty list; stored
    // statistics are left as they were.
    photos.clear();
    if (auto shown = view.lock())
        shown->show(photos);
    answerArrived();
}

void StatisticsPresenter::answerArrived()
{
    // Fires only when the count reaches exactly 2, e.g. photos then a failure; any later answer
    // takes the count past 2 and fires nothing.
    if (++m_answers == 2 && answersDidArrive)
        answersDidArrive();
}

}
