/*
 * Builds one Share module: the view owns the presenter, the presenter holds the view weakly and
 * owns the router, the router holds the view weakly, and the returned navigation controller holds
 * the view.
 */
#include "Tavik/Modules/Share/ShareRouter.h"

#include "Foundation/NSThread.h"
#include "Tavik/Modules/Share/SharePresenter.h"
#include "Tavik/Modules/Share/ShareViewController.h"

#include <cassert>

namespace tavik {

UINavigationControllerRef ShareRouter::createModule(const NSURL& videoURL, std::shared_ptr<const VSScript> script)
{
    NSThread::assertMainThread();
    auto presenter = SharePresenter::make(videoURL, std::move(script));
    auto view = ShareViewController::make(presenter);
    auto router = std::make_shared<ShareRouter>();
    auto navigation = UINavigationController::make(view);
    presenter->setViewController(view);
    presenter->setRouter(router);
    router->setViewController(view);
    return navigation;
}

}
