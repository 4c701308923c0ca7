/*
 * Runs modal presentation and dismissal for view controllers, and picks which controller sets the
 * status bar. Presentation state always lives on the outermost parent container: `present` and
 * `dismiss` climb to it, record the links between presenter and presented, and drive appearance
 * callbacks. They then move the presented view in or out of the presenter's root view, either at
 * once or through an animation whose completion handler calls `finishPresentation` or
 * `finishDismissal`. A transition flag on the host blocks a second present or dismiss until that
 * finisher runs. One process-wide observer hears status bar update requests.
 */
#include "UIKit/ViewControllers/UIViewController.h"

#include "Foundation/NSThread.h"
#include "Foundation/Print.h"

#include <sstream>

namespace {

// Identifies a controller only by its address, for the diagnostic messages printed when a request
// is refused.
std::string describe(const UIViewController* controller)
{
    std::ostringstream text;
    text << "<UIViewController: " << static_cast<const void*>(controller) << '>';
    return text.str();
}

// Climbs superviews to the topmost ancestor. A null view gives null, and a view with no superview
// gives itself.
UIViewRef rootOf(UIViewRef view)
{
    while (view && view->superview())
        view = view->superview();
    return view;
}

// Every style except `overFullScreen` hides the presenter completely. The presenter then gets
// disappear/appear callbacks and its view is taken out of or put back into the hierarchy.
bool covers(UIModalPresentationStyle style) { return style != UIModalPresentationStyle::overFullScreen; }

// A function-local static holds one observer for the whole process, so a new registration replaces
// the previous one.
std::function<void(UIViewController&)>& statusBarObserver()
{
    static std::function<void(UIViewController&)> observer;
    return observer;
}

}

// Presentation links are stored on the topmost parent, so a child presenting or dismissing acts on
// behalf of its outermost container.
UIViewController* UIViewController::outermostContainer()
{
    UIViewController* controller = this;
    while (auto* parent = controller->parentViewController())
        controller = parent;
    return controller;
}

// Checks this controller and then each parent in turn, returning the first presented controller
// found. A child therefore reports what its container presents.
std::shared_ptr<UIViewController> UIViewController::presentedViewController() const
{
    for (const UIViewController* controller = this; controller; controller = controller->parentViewController()) {
        if (controller->m_presented)
            return controller->m_presented;
    }
    return nullptr;
}

// The presenter link is weak, so a presenter that has been destroyed reads as absent and the
// search moves on to the parents.
std::shared_ptr<UIViewController> UIViewController::presentingViewController() const
{
    for (const UIViewController* controller = this; controller; controller = controller->parentViewController()) {
        if (auto presenting = controller->m_presenting.lock())
            return presenting;
    }
    return nullptr;
}

// Refuses the request, printing a message and leaving all state untouched, if the controller is
// null or is the host itself. It also refuses if the controller already has a presenter or parent,
// if the host is already presenting, if the host is mid-transition, or if the host's view is not
// loaded or has no superview.
void UIViewController::present(const std::shared_ptr<UIViewController>& controller, bool animated, std::function<void()> completion)
{
    NSThread::assertMainThread();
    if (!controller)
        return;
    UIViewController* host = outermostContainer();
    if (controller.get() == host || controller->m_presenting.lock() || controller->parentViewController()) {
        print("Application tried to present modally a view controller", describe(controller.get()),
            "that is already presented or has a parent view controller", describe(host) + ".");
        return;
    }
    if (host->m_presented) {
        print("Attempt to present", describe(controller.get()), "on", describe(host), "which is already presenting",
            describe(host->m_presented.get()));
        return;
    }
    if (host->m_transitionInProgress || host->m_beingPresented || host->m_beingDismissed) {
        print("Attempt to present", describe(controller.get()), "on", describe(host), "while a presentation is in progress!");
        return;
    }
    // The container is the root of the host's view hierarchy. If the host's view is its own root,
    // it is not attached anywhere and nothing can be shown.
    UIViewRef container = rootOf(host->isViewLoaded() ? host->view() : nullptr);
    if (!container || container == host->view()) {
        print("Attempt to present", describe(controller.get()), "on", describe(host), "whose view is not in the window hierarchy!");
        return;
    }

    // Links and flags are set before any appearance callback runs, so code inside those callbacks
    // already sees the presentation in progress.
    auto self = host->shared_from_this();
    host->m_presented = controller;
    host->m_transitionInProgress = true;
    controller->m_presenting = self;
    controller->m_presentationContainer = container;
    controller->m_beingPresented = true;

    bool coversPresenter = covers(controller->modalPresentationStyle());
    UIViewRef view = controller->view();
    CGRect finalFrame = container->bounds();
    // A presenter that stays visible under an `overFullScreen` controller gets no disappear
    // callbacks, and its view stays in place.
    if (coversPresenter)
        host->beginAppearanceTransition(false, animated);
    controller->beginAppearanceTransition(true, animated);
    bool dissolves = controller->modalTransitionStyle() == UIModalTransitionStyle::crossDissolve;
    // The start state is applied without animation. For example, with 390×844 container bounds, a
    // sliding presentation starts at y = 844, just below the container. A cross-dissolve starts in
    // place at alpha 0.
    UIView::performWithoutAnimation([&] {
        view->setFrame(animated && !dissolves ? finalFrame.offsetBy(0, finalFrame.height()) : finalFrame);
        view->setAlpha(animated && dissolves ? 0 : 1);
        container->addSubview(view);
        view->layoutIfNeeded();
    });
    // Without animation, the presentation finishes before `present` returns, and so does the
    // completion.
    if (!animated) {
        host->finishPresentation(controller, coversPresenter, std::move(completion));
        return;
    }
    // The animation completion holds only weak references. If the host or the presented controller
    // is gone by then, nothing finishes and the caller's completion never runs.
    std::weak_ptr<UIViewController> weakHost = self;
    std::weak_ptr<UIViewController> weakPresented = controller;
    UIView::animate(presentationDuration, [&] {
        view->setFrame(finalFrame);
        view->setAlpha(1);
    },
        [weakHost, weakPresented, coversPresenter, completion = std::move(completion)](bool) mutable {
            auto host = weakHost.lock();
            auto presented = weakPresented.lock();
            if (host && presented)
                host->finishPresentation(presented, coversPresenter, std::move(completion));
        });
}

// Ends a presentation that `present` started. It does nothing if the host has since stopped
// presenting this controller or presents a different one, so a late animation callback cannot
// finish the wrong presentation.
void UIViewController::finishPresentation(const std::shared_ptr<UIViewController>& presented, bool coversPresenter,
    std::function<void()> completion)
{
    if (m_presented != presented)
        return;
    m_transitionInProgress = false;
    presented->m_beingPresented = false;
    // A covered presenter leaves the window until it shows again.
    if (coversPresenter && isViewLoaded())
        m_view->removeFromSuperview();
    // The presenter's disappearance ends only after its view has left the window, then the
    // presented controller's appearance ends, and the caller's completion runs last.
    if (coversPresenter)
        endAppearanceTransition();
    presented->endAppearanceTransition();
    if (completion)
        completion();
}

// Dismissing from a presented controller that presents nothing itself dismisses it: the request
// moves to its presenter. A controller that neither presents nor is presented only prints a
// message.
void UIViewController::dismiss(bool animated, std::function<void()> completion)
{
    NSThread::assertMainThread();
    UIViewController* host = outermostContainer();
    if (!host->m_presented) {
        auto presenting = host->m_presenting.lock();
        if (!presenting) {
            print("Attempt to dismiss", describe(host), "which presents nothing and is not presented; nothing to dismiss.");
            return;
        }
        host = presenting.get();
    }
    if (host->m_transitionInProgress) {
        print("Attempt to dismiss from view controller", describe(host), "while a presentation or dismiss is in progress!");
        return;
    }

    // Collects the whole stack above the host: `front` is the controller presented directly by the
    // host, and `back` is the topmost one. Every entry is dismissed together.
    std::vector<std::shared_ptr<UIViewController>> chain;
    for (auto presented = host->m_presented; presented; presented = presented->m_presented)
        chain.push_back(presented);
    // Any controller in the stack that is mid-transition blocks the dismissal, just as the host
    // does.
    for (auto& presented : chain) {
        if (presented->m_transitionInProgress) {
            print("Attempt to dismiss from view controller", describe(host), "while a presentation or dismiss is in progress!");
            return;
        }
    }
    host->m_transitionInProgress = true;
    // Only the bottom controller's style decides whether the host was hidden and must reappear.
    bool uncoversPresenter = covers(chain.front()->modalPresentationStyle());
    for (auto& presented : chain)
        presented->m_beingDismissed = true;
    // The top one leaves last-in first: it disappears, then whatever was under it.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->beginAppearanceTransition(false, animated);

    // Puts a removed presenter view back into the container it was presented from, sized to the
    // container and placed below the bottom presented view, so it is already there while the stack
    // animates away.
    auto container = chain.front()->m_presentationContainer.lock();
    if (uncoversPresenter && host->isViewLoaded() && container && !host->m_view->superview()) {
        UIView::performWithoutAnimation([&] {
            host->m_view->setFrame(container->bounds());
            container->insertSubviewBelow(host->m_view, chain.front()->viewIfLoaded().get());
            host->m_view->layoutIfNeeded();
        });
    }
    if (uncoversPresenter)
        host->beginAppearanceTransition(true, animated);

    // Finishes at once when there is no animation, or when the top view is unloaded or detached
    // and so has nothing visible to animate.
    UIViewRef topView = chain.back()->viewIfLoaded();
    if (!animated || !topView || !topView->superview()) {
        host->finishDismissal(std::move(chain), uncoversPresenter, std::move(completion));
        return;
    }
    // Views between the presenter and the top one would show through the moving top view.
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        if (chain[i]->isViewLoaded())
            chain[i]->m_view->setHidden(true);
    }
    // The top view slides down by its superview's height, for example from y = 0 to y = 844 in an
    // 844-point container. With cross-dissolve it keeps its frame and fades to alpha 0.
    bool dissolves = chain.back()->modalTransitionStyle() == UIModalTransitionStyle::crossDissolve;
    CGRect away = dissolves ? topView->frame() : topView->frame().offsetBy(0, topView->superview()->bounds().height());
    // As in `present`, only a weak host reference is kept. The chain's strong references keep the
    // dismissed controllers alive until the finisher runs.
    std::weak_ptr<UIViewController> weakHost = host->shared_from_this();
    UIView::animate(presentationDuration, [&] {
        topView->setFrame(away);
        if (dissolves)
            topView->setAlpha(0);
    },
        [weakHost, chain = std::move(chain), uncoversPresenter, completion = std::move(completion)](bool) mutable {
            if (auto host = weakHost.lock())
                host->finishDismissal(std::move(chain), uncoversPresenter, std::move(completion));
        });
}

// Tears down the stack from the top down: it detaches each view, resets its hidden and alpha state
// for later reuse, clears its links and flags, and ends its disappearance. It then clears the
// host's own link and flag, ends the host's appearance if the host was uncovered, and runs the
// completion.
void UIViewController::finishDismissal(std::vector<std::shared_ptr<UIViewController>> chain, bool uncoversPresenter,
    std::function<void()> completion)
{
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        auto& presented = *it;
        if (presented->isViewLoaded()) {
            presented->m_view->removeFromSuperview();
            presented->m_view->setHidden(false);
            presented->m_view->setAlpha(1);
        }
        presented->m_beingDismissed = false;
        presented->m_presenting.reset();
        presented->m_presented.reset();
        presented->m_transitionInProgress = false;
        presented->endAppearanceTransition();
    }
    m_presented.reset();
    m_transitionInProgress = false;
    if (uncoversPresenter)
        endAppearanceTransition();
    if (completion)
        completion();
}

// Follows fully presented controllers that cover their presenter, then any child that supplies the
// status bar style, repeating until neither applies. For example, a root presenting A full-screen,
// where A names child B, resolves to B. An `overFullScreen` controller, or one still being
// presented, leaves the decision with its presenter.
std::shared_ptr<UIViewController> UIViewController::statusBarAppearanceController()
{
    auto controller = shared_from_this();
    for (;;) {
        auto presented = controller->m_presented;
        if (presented && !presented->m_beingPresented && covers(presented->modalPresentationStyle())) {
            controller = presented;
            continue;
        }
        if (auto child = controller->childForStatusBarStyle()) {
            controller = child;
            continue;
        }
        return controller;
    }
}

// Passes this controller, not the resolved appearance controller, to the observer. Without an
// observer the call does nothing.
void UIViewController::setNeedsStatusBarAppearanceUpdate()
{
    if (auto& observer = statusBarObserver())
        observer(*this);
}

void UIViewController::setStatusBarAppearanceObserver(std::function<void(UIViewController&)> observer)
{
    statusBarObserver() = std::move(observer);
}
