#include "Tavik/Modules/Detail/StatisticsPresenter.h"

#include "Tavik/Modules/Detail/StatisticsInteractor.h"

#include <cassert>

namespace tavik {

void StatisticsPresenter::viewDidLoad()
{
    assert(interactor && todayPhoto && "the module is assembled before its view loads");
    interactor->fetchPhotos(todayPhoto->user.username);
    interactor->fetchStatistics(todayPhoto->id);
}

void StatisticsPresenter::didFetch(const std::vector<Photo>& delivered)
{
    photos = delivered;
    if (auto shown = view.lock())
        shown->show(photos);
    answerArrived();
}

void StatisticsPresenter::didFetch(const PhotoStatistic& statistic)
{
    statistics = statistic;
    if (auto shown = view.lock())
        shown->show(statistic);
    answerArrived();
}

void StatisticsPresenter::didFailFetching()
{
    photos.clear();
    if (auto shown = view.lock())
        shown->show(photos);
    answerArrived();
}

void StatisticsPresenter::answerArrived()
{
    if (++m_answers == 2 && answersDidArrive)
        answersDidArrive();
}

}
