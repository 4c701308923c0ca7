/*
 * Loads the Share screen from its interface file. The constructor registers the file's custom
 * classes once per process and names the file. The loader hands each outlet to setOutletNamed and
 * each action selector to actionNamed. viewDidLoad checks every outlet, styles the preview, shadow
 * and buttons, then tells the presenter, which starts the export. The buttons stay disabled and
 * the spinner runs until exportFinished. Outlets are weak; the view hierarchy owns the views.
 */
#include "Tavik/Modules/Share/ShareViewController.h"

#include "Foundation/DispatchQueue.h"
#include "Foundation/NSThread.h"
#include "Foundation/Print.h"
#include "Tavik/Modules/Home/NavigationControllerOf.h"
#include "Tavik/Modules/Home/View/TavikStyle.h"
#include "Tavik/Modules/Share/PreviewFrameView.h"
#include "UIKit/InterfaceFiles/UINib.h"
#include "UIKit/SystemScreens/UIActivityViewController.h"
#include "UIKit/UIScreen.h"

#include <cassert>
#include <cstdlib>

namespace tavik {

namespace {

// The interface file's own classes: a Metal view (drawn only when told, once paused) and the
// preview's frame.
void registerInterfaceClasses()
{
    // A process-wide flag, so that constructing a second screen does not register the classes
    // again.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    UINib::registerClass("PreviewFrameView", "UIView", [] { return std::make_shared<PreviewFrameView>(); });
    UINib::registerClass("MTKView", "UIView", [] { return MTKView::make({}, nullptr); });
    UINib::registerProperty("MTKView", "paused", [](UIView& view, const Value& value) {
        // Only a boolean value is applied; any other value reports the property as unhandled.
        auto paused = value.boolValue();
        if (!paused)
            return false;
        static_cast<MTKView&>(view).setPaused(*paused);
        return true;
    });
}

template<typename View>
bool store(std::weak_ptr<View>& outlet, const UIViewRef& view)
{
    // A view of the wrong type leaves the outlet unchanged and reports false, just like an unknown
    // name.
    auto typed = std::dynamic_pointer_cast<View>(view);
    if (!typed)
        return false;
    outlet = typed;
    return true;
}

}

std::shared_ptr<ShareViewController> ShareViewController::make(std::shared_ptr<SharePresenterContract> presenter)
{
    return std::make_shared<ShareViewController>(std::move(presenter));
}

ShareViewController::ShareViewController(std::shared_ptr<SharePresenterContract> presenter)
    : presenter(std::move(presenter))
{
    registerInterfaceClasses();
    setNibName("ShareViewController");
}

bool ShareViewController::setOutletNamed(const std::string& name, const UIViewRef& view)
{
    if (name == "metalViewContainer")
        return store(m_metalViewContainer, view);
    if (name == "metalView")
        return store(m_metalView, view);
    if (name == "instagramButton")
        return store(m_instagramButton, view);
    if (name == "shareButton")
        return store(m_shareButton, view);
    if (name == "closeButton")
        return store(m_closeButton, view);
    if (name == "indicatorView")
        return store(m_indicatorView, view);
    // Names the file uses that this screen does not know are reported as unhandled.
    return false;
}

std::function<void(UIView&)> ShareViewController::actionNamed(const std::string& selector)
{
    void (ShareViewController::*action)() = nullptr;
    if (selector == "exportButtonTapped:")
        action = &ShareViewController::exportButtonTapped;
    else if (selector == "didTapShareOnInstagram:")
        action = &ShareViewController::didTapShareOnInstagram;
    else if (selector == "didTapCloseButton:")
        action = &ShareViewController::didTapCloseButton;
    // Unknown selectors get an empty action.
    if (!action)
        return {};
    std::weak_ptr<ShareViewController> weakSelf = self<ShareViewController>();
    // Weak capture: a button never keeps the controller alive, and after the controller is gone a
    // tap does nothing.
    return [weakSelf, action](UIView&) {
        if (auto strong = weakSelf.lock())
            ((*strong).*action)();
    };
}

void ShareViewController::viewDidLoad()
{
    NSThread::assertMainThread();
    auto container = metalViewContainer();
    auto preview = metalView();
    auto instagram = instagramButton();
    auto share = shareButton();
    auto close = closeButton();
    auto spinner = indicatorView();
    // Every outlet is required; the screen stops the process rather than run with part of its
    // interface missing.
    if (!container || !preview || !instagram || !share || !close || !spinner) {
        print("ShareViewController: the interface file ShareViewController.interface.json lacks an outlet");
        std::abort();
    }
    if (auto* navigation = navigationControllerOf(*this))
        navigation->setNavigationBarHidden(true, true);

    preview->layer()->setCornerRadius(previewCornerRadius);
    // One physical pixel wide: at scale 3 the border is 1/3 point.
    preview->layer()->setBorderWidth(1 / UIScreen::main()->scale());
    preview->layer()->setBorderColor(borderGrey()->cgColor());
    preview->setClipsToBounds(true);
    container->layer()->setShadowColor(shadowGrey()->cgColor());
    container->layer()->setShadowOffset({ 2, 6 });
    container->layer()->setShadowRadius(6);
    container->layer()->setShadowOpacity(1);
    // This path matches the preview's bounds at load time; only a PreviewFrameView container keeps
    // it current through later layouts.
    container->layer()->setShadowPath(CGPath::roundedRect(preview->bounds(), previewCornerRadius));
    // The preview fills its frame, which keeps the shadow's path in step with the layout.
    if (auto frame = std::dynamic_pointer_cast<PreviewFrameView>(container))
        frame->setShadowCornerRadius(previewCornerRadius);

    for (auto& button : { instagram, share }) {
        applySharedButtonStyle(*button);
        // Greyed while the export runs, so that the buttons look as unavailable as they are.
        button->setTitleColor(shadowGrey(), UIControlStateDisabled);
    }
    close->setBackgroundColor(UIColor::white());
    close->layer()->setCornerRadius(closeButtonCornerRadius);

    // The presenter starts the export here, after the views are styled, and the export draws into
    // the preview.
    presenter->viewDidLoad();

    spinner->setHidden(false);
    std::weak_ptr<UIActivityIndicatorView> weakSpinner = spinner;
    // The spinner is shown now, but its animation starts on the next turn of the main queue.
    DispatchQueue::main()->async([weakSpinner] {
        if (auto strong = weakSpinner.lock())
            strong->startAnimating();
    });
    // Both targets stay disabled until exportFinished, so a tap cannot start a second export while
    // the first runs.
    instagram->setEnabled(false);
    share->setEnabled(false);
}

std::vector<std::shared_ptr<UIKeyCommand>> ShareViewController::keyCommands() const
{
    // shared_from_this needs the controller to be owned by a shared_ptr, as make provides.
    std::weak_ptr<ShareViewController> weakSelf
        = std::static_pointer_cast<ShareViewController>(const_cast<ShareViewController*>(this)->shared_from_this());
    return { UIKeyCommand::make(UIKeyInputEscape, UIKeyModifierNone, [weakSelf](UIKeyCommand&) {
        if (auto strong = weakSelf.lock())
            strong->didTapCloseButton();
    }) };
}

void ShareViewController::exportButtonTapped()
{
    presenter->exportOrShare();
}

void ShareViewController::didTapShareOnInstagram()
{
    presenter->shareOnInstagram();
}

void ShareViewController::didTapCloseButton()
{
    // Dismissal alone does not cancel the export; the presenter's destructor does that once the
    // presenter goes.
    dismiss(true);
}

void ShareViewController::showShareSheet(const NSURL& url)
{
    NSThread::assertMainThread();
    // This platform has no popover: the sheet always comes up from the bottom of the screen.
    present(UIActivityViewController::make({ url }), true);
}

void ShareViewController::exportFinished()
{
    NSThread::assertMainThread();
    // Reached only after a successful export. Each outlet is checked again because the views may
    // already be gone.
    auto spinner = indicatorView();
    if (spinner)
        spinner->stopAnimating();
    if (auto button = instagramButton())
        button->setEnabled(true);
    if (auto button = shareButton())
        button->setEnabled(true);
    if (spinner)
        spinner->setHidden(true);
}

}
