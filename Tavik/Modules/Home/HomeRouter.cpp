/*
 * Wires the Home module together and opens the screens Home leads to. The view holds the presenter
 * strongly, while presenter and router hold the view weakly, so the navigation controller returned
 * by createModule keeps the whole module alive. Both presentations go through the navigation
 * controller found above the Home view and do nothing when there is none.
 */
#include "Tavik/Modules/Home/HomeRouter.h"

#include "AVFoundation/AVCaptureDevice.h"
#include "Foundation/Dispatch.h"
#include "Foundation/NSThread.h"
#include "Tavik/Modules/Home/HomeInteractor.h"
#include "Tavik/Modules/Home/HomePresenter.h"
#include "Tavik/Modules/Home/NavigationControllerOf.h"
#include "Tavik/Modules/Home/View/HomeViewController.h"
#include "Tavik/Modules/Share/ShareRouter.h"

#include <cassert>

namespace tavik {

UINavigationControllerRef HomeRouter::createModule()
{
    NSThread::assertMainThread();
    auto router = HomeRouter::make();
    auto interactor = HomeInteractor::make();
    auto presenter = HomePresenter::make(interactor, router);
    auto view = HomeViewController::make(presenter);
    presenter->setViewController(view);
    auto navigation = UINavigationController::make(view);
    router->setViewController(view);
    return navigation;
}

HomeRouter::HomeRouter()
    : m_pickerController(UIImagePickerController::make())
{
}

void HomeRouter::showShare(const NSURL& videoURL, std::shared_ptr<const VSScript> script)
{
    NSThread::assertMainThread();
    auto view = viewController();
    auto* navigation = view ? navigationControllerOf(*view) : nullptr;
    if (!navigation)
        return;
    navigation->present(ShareRouter::createModule(videoURL, std::move(script)), true);
}

// The access callback may arrive off the main thread, so the picker is shown through the main
// queue, and the router is looked up again there because it may be gone by then. A denial shows
// nothing.
void HomeRouter::presentVideoPicker()
{
    NSThread::assertMainThread();
    std::weak_ptr<HomeRouter> weakSelf = weak_from_this();
    AVCaptureDevice::requestAccessForMediaType(AVMediaTypeVideo, [weakSelf](bool granted) {
        if (!granted || weakSelf.expired())
            return;
        dispatch_async(dispatch_get_main_queue(), [weakSelf] {
            if (auto self = weakSelf.lock())
                self->showPicker();
        });
    });
}

// The one picker made with the router is set up again and presented each time; without a photo
// library nothing happens. The delegate is the Home view when it takes picker callbacks, null
// otherwise.
void HomeRouter::showPicker()
{
    if (!UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType::photoLibrary))
        return;
    auto view = viewController();
    auto* navigation = view ? navigationControllerOf(*view) : nullptr;
    if (!navigation)
        return;
    m_pickerController->setSourceType(UIImagePickerControllerSourceType::photoLibrary);
    m_pickerController->setMediaTypes({ kUTTypeMovie, kUTTypeVideo });
    m_pickerController->setDelegate(std::dynamic_pointer_cast<UIImagePickerControllerDelegate>(view));
    navigation->present(m_pickerController, true);
}

}
