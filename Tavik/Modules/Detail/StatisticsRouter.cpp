/*
 * Builds one Detail module: the presenter holds the interactor and router strongly, while the
 * links from presenter to view, interactor to presenter and router to view are weak references.
 */
#include "Tavik/Modules/Detail/StatisticsRouter.h"

#include "Tavik/Modules/Detail/StatisticsInteractor.h"
#include "Tavik/Modules/Detail/StatisticsPresenter.h"
#include "Tavik/Modules/Detail/View/DetailViewController.h"

namespace tavik {

std::shared_ptr<DetailViewController> StatisticsRouter::assembleModule(const Photo& todayPhoto)
{
    auto view = DetailViewController::make();
    auto presenter = StatisticsPresenter::make();
    auto interactor = StatisticsInteractor::make();
    auto router = std::make_shared<StatisticsRouter>();

    view->presenter = presenter;
    presenter->view = view;
    presenter->interactor = interactor;
    presenter->router = router;
    presenter->todayPhoto = todayPhoto;
    interactor->output = presenter;
    router->viewController = view;
    return view;
}

}
