/*
 * Keeps a stack of child controllers, shows the top one's view under a navigation bar, and
 * animates changes to the stack. Each mutator updates `m_stack` first and then calls `transition`,
 * which records an id-tagged `Transition`, adds children, starts the appearance callbacks and
 * slides the views. `finishTransition` then removes old views, ends the appearance callbacks and
 * completes the parent-child moves. Any new operation first forces a running transition to
 * complete through `finishRunningTransition`. The edge swipe drives the same record through
 * `beginInteractivePop`, `updateInteractivePop` and `endInteractivePop`, and a cancelled swipe
 * puts the popped controller back. `NavigationContainerView` sends its layout to `layoutContent`
 * and decides whether the swipe may begin.
 */
#include "UIKit/Navigation/UINavigationController.h"

#include "Foundation/NSThread.h"
#include "Foundation/Print.h"
#include "UIKit/UIScreen.h"

#include <algorithm>

namespace {

// The navigation controller's view: lays out the bar and the top controller's view.
class NavigationContainerView : public UIView {
public:
    // The owner is held weakly, so the view never keeps its controller alive.
    explicit NavigationContainerView(const CGRect& frame, std::weak_ptr<UINavigationController> owner)
        : UIView(frame)
        , m_owner(std::move(owner))
    {
    }

    void layoutSubviews() override
    {
        UIView::layoutSubviews();
        if (auto owner = m_owner.lock())
            owner->layoutContent();
    }

    // The platform's own rule for the swipe back, which a delegate of the recogniser replaces.
    bool gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) override
    {
        auto owner = m_owner.lock();
        // Other recognisers, and a pop recogniser that has a delegate, are not restricted here.
        if (!owner || &recognizer != owner->interactivePopGestureRecognizer().get() || recognizer.delegate())
            return true;
        // The swipe begins only when there is something above the root and no transition is
        // running.
        return owner->viewControllers().size() > 1 && !owner->isTransitioning();
    }

private:
    std::weak_ptr<UINavigationController> m_owner;
};

// Dropping running animations leaves the view at the frame last set on it, that is, where the
// animation was heading.
void snapToModel(const UIViewRef& view)
{
    if (view)
        view->layer()->removeAllAnimations();
}

}

std::shared_ptr<UINavigationController> UINavigationController::make(UIViewControllerRef root)
{
    auto controller = std::make_shared<UINavigationController>();
    // A null root leaves the stack empty.
    if (root)
        controller->setViewControllers({ std::move(root) }, false);
    return controller;
}

UINavigationController::UINavigationController()
    : UINavigationController(UINavigationBar::make())
{
}

UINavigationController::UINavigationController(UINavigationBarRef navigationBar)
    : m_navigationBar(navigationBar ? std::move(navigationBar) : UINavigationBar::make())
{
    // This is a provisional frame; `layoutContent` sets the real one once the view exists.
    m_navigationBar->setFrame({ 0, 0, UIScreen::main()->bounds().width(), UINavigationBar::height });
    m_popRecognizer = UIScreenEdgePanGestureRecognizer::make();
    m_popRecognizer->setEdges(UIRectEdgeLeft);
}

UINavigationController::~UINavigationController() = default;

const UINavigationBarRef& UINavigationController::navigationBar()
{
    return m_navigationBar;
}

UIViewControllerRef UINavigationController::visibleViewController() const
{
    if (auto presented = presentedViewController())
        return presented;
    return topViewController();
}

UIViewControllerRef UINavigationController::transitionFromViewController() const
{
    return m_transition ? m_transition->from : nullptr;
}

UIViewControllerRef UINavigationController::transitionToViewController() const
{
    return m_transition ? m_transition->to : nullptr;
}

void UINavigationController::loadView()
{
    setView(std::make_shared<NavigationContainerView>(UIScreen::main()->bounds(), self<UINavigationController>()));
}

void UINavigationController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    std::weak_ptr<UINavigationController> weakSelf = self<UINavigationController>();
    m_navigationBar->setBackAction([weakSelf] {
        if (auto self = weakSelf.lock())
            self->popViewController(true);
    });
    // This applies a hidden flag that was set before the view loaded.
    m_navigationBar->setHidden(m_navigationBarHidden);
    view()->addSubview(m_navigationBar);
    m_popRecognizer->addTarget([weakSelf](UIGestureRecognizer& recognizer) {
        if (auto self = weakSelf.lock())
            self->handlePopGesture(static_cast<UIPanGestureRecognizer&>(recognizer));
    });
    view()->addGestureRecognizer(m_popRecognizer);
    // A root set before loading had its transition finished without a view, and `finishTransition`
    // skipped `didMoveToParentViewController` for that top controller, so it is inserted and told
    // here.
    if (auto top = topViewController()) {
        UIView::performWithoutAnimation([&] { view()->insertSubviewBelow(top->view(), m_navigationBar.get()); });
        top->didMoveToParentViewController(this);
    }
    updateBarItems();
    layoutContent();
}

bool UINavigationController::isShown() const
{
    auto state = appearanceState();
    // Appearing counts as shown, so stack changes made while the view is still appearing get
    // appearance callbacks and animation.
    return state == AppearanceState::appeared || state == AppearanceState::appearing;
}

CGRect UINavigationController::contentFrame() const
{
    CGRect bounds = viewIfLoaded() ? viewIfLoaded()->bounds() : UIScreen::main()->bounds();
    // Behind a hidden or translucent bar, the content takes the whole view. Under an opaque bar it
    // starts at the bar's bottom: with bounds 800 high and bar maxY 91, it gets y 91 and height
    // 709.
    if (m_navigationBarHidden || m_navigationBar->isTranslucent())
        return bounds;
    CGFloat barBottom = m_navigationBar->frame().maxY();
    return { bounds.minX(), barBottom, bounds.width(), std::max<CGFloat>(bounds.height() - barBottom, 0) };
}

void UINavigationController::layoutContent()
{
    auto& view = viewIfLoaded();
    if (!view)
        return;
    // The bar grows by the host's top inset so that it covers the status area: with an inset of 47
    // the bar is 91 tall at y 0, or at y -91 when hidden.
    UIEdgeInsets outer = view->hostSafeAreaInsets() ? *view->hostSafeAreaInsets() : UIEdgeInsets {};
    CGRect bounds = view->bounds();
    // While a transition runs and the bar is still animating, its frame is left alone so an
    // animated show or hide is not cut short.
    if (!m_transition || !m_navigationBar->layer()->animationKeys().size())
        m_navigationBar->setFrame({ 0, m_navigationBarHidden ? -(outer.top + UINavigationBar::height) : 0, bounds.width(),
                                                 outer.top + UINavigationBar::height });
    // During a transition, the content views' frames belong to the transition.
    if (m_transition)
        return;
    auto top = topViewController();
    if (!top || !top->isViewLoaded())
        return;
    UIEdgeInsets inner = outer;
    CGRect frame = contentFrame();
    if (!m_navigationBarHidden)
        inner.top = m_navigationBar->isTranslucent() ? m_navigationBar->frame().maxY() : 0;
    top->view()->setHostSafeAreaInsets(inner);
    top->view()->setFrame(frame);
}

void UINavigationController::updateBarItems()
{
    std::vector<UINavigationItemRef> items;
    for (auto& controller : m_stack)
        items.push_back(controller->navigationItem());
    m_navigationBar->setItems(std::move(items));
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool animated)
{
    if (hidden == m_navigationBarHidden)
        return;
    m_navigationBarHidden = hidden;
    if (!isViewLoaded() || !animated) {
        m_navigationBar->setHidden(hidden);
        if (isViewLoaded())
            view()->setNeedsLayout();
        return;
    }
    CGRect shown = m_navigationBar->frame();
    shown.origin.y = 0;
    CGRect away = shown.offsetBy(0, -shown.height());
    // The bar stays visible while it slides; the completion re-reads the flag, so a later toggle's
    // value wins.
    m_navigationBar->setHidden(false);
    UIView::performWithoutAnimation([&] { m_navigationBar->setFrame(hidden ? shown : away); });
    std::weak_ptr<UINavigationController> weakSelf = self<UINavigationController>();
    // The duration is 0.2 seconds, because the bar height is 44.
    UIView::animate(UINavigationBar::height > 0 ? 0.2 : 0, [&] { m_navigationBar->setFrame(hidden ? away : shown); },
        [weakSelf](bool) {
            if (auto self = weakSelf.lock())
                self->m_navigationBar->setHidden(self->m_navigationBarHidden);
        });
    view()->setNeedsLayout();
}

void UINavigationController::setViewControllers(std::vector<UIViewControllerRef> controllers, bool animated)
{
    NSThread::assertMainThread();
    finishRunningTransition();
    // Null entries are dropped, and the list is reduced to the first copy of each controller,
    // excluding this controller itself: [A, B, A] becomes [A, B].
    std::erase(controllers, nullptr);
    // A controller may be on the stack once only; a later copy wins nothing.
    std::vector<UIViewControllerRef> unique;
    for (auto& controller : controllers) {
        if (std::find(unique.begin(), unique.end(), controller) == unique.end() && controller.get() != this)
            unique.push_back(controller);
    }
    auto from = topViewController();
    std::vector<UIViewControllerRef> removed;
    std::vector<UIViewControllerRef> added;
    for (auto& old : m_stack) {
        if (std::find(unique.begin(), unique.end(), old) == unique.end())
            removed.push_back(old);
    }
    for (auto& controller : unique) {
        if (std::find(m_stack.begin(), m_stack.end(), controller) == m_stack.end())
            added.push_back(controller);
    }
    // The new top slides in from the right only if it was not already on the stack. Going from [A,
    // B, C] to [A, B] is pop-styled, with C removed.
    bool push = !unique.empty() && std::find(m_stack.begin(), m_stack.end(), unique.back()) == m_stack.end();
    m_stack = std::move(unique);
    transition(from, std::move(removed), std::move(added), push, animated);
}

void UINavigationController::pushViewController(const UIViewControllerRef& controller, bool animated)
{
    NSThread::assertMainThread();
    if (!controller || controller.get() == this)
        return;
    // A duplicate is rejected before any running transition is finished.
    if (std::find(m_stack.begin(), m_stack.end(), controller) != m_stack.end()) {
        print("Pushing the same view controller instance more than once is not supported; the push is ignored.");
        return;
    }
    if (controller->parentViewController() || controller->presentingViewController()) {
        print("Pushing a view controller that already has a parent or is presented is not supported; the push is ignored.");
        return;
    }
    finishRunningTransition();
    auto from = topViewController();
    m_stack.push_back(controller);
    transition(from, {}, { controller }, true, animated);
}

UIViewControllerRef UINavigationController::popViewController(bool animated)
{
    NSThread::assertMainThread();
    finishRunningTransition();
    // With zero or one controller nothing is popped, so the root always stays.
    if (m_stack.size() < 2)
        return nullptr;
    auto popped = m_stack.back();
    m_stack.pop_back();
    transition(popped, { popped }, {}, false, animated);
    return popped;
}

std::vector<UIViewControllerRef> UINavigationController::popToRootViewController(bool animated)
{
    if (m_stack.empty())
        return {};
    return popToViewController(m_stack.front().get(), animated);
}

std::vector<UIViewControllerRef> UINavigationController::popToViewController(const UIViewController* controller, bool animated)
{
    NSThread::assertMainThread();
    finishRunningTransition();
    // The controller is matched by pointer. For stack [A, B, C, D] and target B, C and D are
    // popped and the animation leaves from D.
    auto it = std::find_if(m_stack.begin(), m_stack.end(), [&](auto& entry) { return entry.get() == controller; });
    // A target that is absent or already on top pops nothing.
    if (it == m_stack.end() || it + 1 == m_stack.end())
        return {};
    std::vector<UIViewControllerRef> popped(it + 1, m_stack.end());
    auto from = m_stack.back();
    m_stack.erase(it + 1, m_stack.end());
    transition(from, popped, {}, false, animated);
    return popped;
}

void UINavigationController::transition(UIViewControllerRef from, std::vector<UIViewControllerRef> removed,
    std::vector<UIViewControllerRef> added, bool push, bool animated)
{
    for (auto& controller : added)
        addChildViewController(controller);
    for (auto& controller : removed)
        controller->willMoveToParentViewController(nullptr);
    updateBarItems();
    auto to = topViewController();
    // Stack changes made while off screen never animate.
    animated = animated && isShown();

    unsigned id = m_nextTransitionId++;
    m_transition = Transition { id, from, to, std::move(removed), std::move(added), push, animated, false, isShown() };
    // Without a view, with an unchanged top, or with an empty stack, there is nothing to animate.
    // When the stack was emptied, the old top's view is still taken out.
    if (!isViewLoaded() || from == to || !to) {
        if (isViewLoaded() && from != to && from && from->isViewLoaded() && from->view()->superview() == view())
            from->view()->removeFromSuperview();
        finishTransition(id, true);
        return;
    }
    if (auto delegate = this->delegate())
        delegate->navigationControllerWillShow(*this, *to, animated);
    to->loadViewIfNeeded();
    // The delegate or view loading may have started another operation, which finishes this
    // transition; the appearance calls are made only if this id is still current.
    if (m_transition && m_transition->id == id && m_transition->appearance) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        to->beginAppearanceTransition(true, animated);
    }
    CGRect frame = contentFrame();
    CGFloat width = frame.width();
    auto toView = to->view();
    UIView::performWithoutAnimation([&] {
        // A push starts one full width to the right and a pop starts a third of the width to the
        // left: with width 390, these are x 390 and x -130.
        toView->setFrame(animated ? frame.offsetBy(push ? width : -width / 3, 0) : frame);
        view()->insertSubviewBelow(toView, m_navigationBar.get());
        toView->layoutIfNeeded();
    });
    if (!animated) {
        finishTransition(id, true);
        return;
    }
    auto fromView = from ? from->viewIfLoaded() : nullptr;
    std::weak_ptr<UINavigationController> weakSelf = self<UINavigationController>();
    // The completion carries the id, so a late completion of a transition that was already forced
    // to finish is ignored.
    UIView::animate(transitionDuration, [&] {
        toView->setFrame(frame);
        if (fromView)
            fromView->setFrame(frame.offsetBy(push ? -width / 3 : width, 0));
    }, [weakSelf, id](bool) {
        if (auto self = weakSelf.lock())
            self->finishTransition(id, true);
    });
}

void UINavigationController::finishTransition(unsigned id, bool completed)
{
    if (!m_transition || m_transition->id != id)
        return;
    // The record is cleared before any callbacks run, so code they trigger sees no transition in
    // progress.
    Transition transition = std::move(*m_transition);
    m_transition.reset();
    auto& from = transition.from;
    auto& to = transition.to;
    // Here the appearance is reversed with matching begin and end calls, so both controllers end
    // balanced.
    if (!completed) {
        // The interactive pop went back: the controller it was leaving stays on top.
        m_stack.push_back(from);
        updateBarItems();
        if (to && to->isViewLoaded())
            to->view()->removeFromSuperview();
        if (transition.appearance && to) {
            from->beginAppearanceTransition(true, transition.animated);
            to->beginAppearanceTransition(false, transition.animated);
            to->endAppearanceTransition();
            from->endAppearanceTransition();
        }
        from->didMoveToParentViewController(this);
        if (isViewLoaded())
            view()->setNeedsLayout();
        layoutContent();
        return;
    }
    auto top = topViewController();
    for (auto& controller : transition.removed) {
        if (controller != top && controller->isViewLoaded() && controller->view()->superview() == viewIfLoaded())
            controller->view()->removeFromSuperview();
    }
    if (from && from != top && from->isViewLoaded() && from->view()->superview() == viewIfLoaded())
        from->view()->removeFromSuperview();
    // When the top did not change, no appearance calls were begun, so none are ended.
    if (transition.appearance && from != to) {
        if (from)
            from->endAppearanceTransition();
        if (to)
            to->endAppearanceTransition();
    }
    for (auto& controller : transition.added) {
        // A top controller finished without a view is skipped, because `viewDidLoad` sends it
        // `didMoveToParentViewController` instead.
        if (controller->parentViewController() == this && (isViewLoaded() || controller != top))
            controller->didMoveToParentViewController(this);
    }
    for (auto& controller : transition.removed)
        controller->removeFromParentViewController();
    // With the transition cleared, this places the new top in its final frame and safe area.
    layoutContent();
    if (to && from != to && isViewLoaded()) {
        if (auto delegate = this->delegate())
            delegate->navigationControllerDidShow(*this, *to, transition.animated);
    }
}

void UINavigationController::finishRunningTransition()
{
    if (!m_transition)
        return;
    print("Starting a navigation transition while another is in progress: the earlier one finishes at once.");
    // This is a copy, because `finishTransition` moves the record out. A running interactive pop
    // is forced to complete as popped.
    auto transition = *m_transition;
    if (transition.to)
        snapToModel(transition.to->viewIfLoaded());
    if (transition.from)
        snapToModel(transition.from->viewIfLoaded());
    finishTransition(transition.id, true);
}

void UINavigationController::handlePopGesture(UIPanGestureRecognizer& recognizer)
{
    // The width is at least 1, which keeps the division finite for a zero-width view.
    CGFloat width = std::max<CGFloat>(view()->bounds().width(), 1);
    double progress = recognizer.translationInView(view().get()).x / width;
    switch (recognizer.state()) {
    case UIGestureRecognizerState::Began:
        if (beginInteractivePop())
            updateInteractivePop(progress);
        break;
    case UIGestureRecognizerState::Changed:
        updateInteractivePop(progress);
        break;
    case UIGestureRecognizerState::Ended: {
        double velocity = recognizer.velocityInView(view().get()).x;
        // A lift pops if flung right faster than 300 points per second, or if past half the width
        // and not flung left faster than 300. Progress 0.6 at -400 goes back, while progress 0.2
        // at 500 pops.
        endInteractivePop(velocity > 300 || (progress > 0.5 && velocity > -300));
        break;
    }
    case UIGestureRecognizerState::Cancelled:
    case UIGestureRecognizerState::Failed:
        endInteractivePop(false);
        break;
    default:
        break;
    }
}

bool UINavigationController::beginInteractivePop()
{
    if (m_transition || m_stack.size() < 2 || !isViewLoaded())
        return false;
    auto popped = m_stack.back();
    // The stack and bar show the destination at once; a cancelled swipe restores them in
    // `finishTransition`.
    m_stack.pop_back();
    for (auto& item : std::vector { popped })
        item->willMoveToParentViewController(nullptr);
    updateBarItems();
    auto to = topViewController();
    unsigned id = m_nextTransitionId++;
    m_transition = Transition { id, popped, to, { popped }, {}, false, true, true, isShown() };
    if (auto delegate = this->delegate())
        delegate->navigationControllerWillShow(*this, *to, true);
    if (m_transition && m_transition->appearance) {
        popped->beginAppearanceTransition(false, true);
        to->beginAppearanceTransition(true, true);
    }
    CGRect frame = contentFrame();
    auto toView = to->view();
    UIView::performWithoutAnimation([&] {
        toView->setFrame(frame.offsetBy(-frame.width() / 3, 0));
        // The destination is placed under the leaving view, which stays on top while it follows
        // the finger.
        view()->insertSubviewBelow(toView, popped->view().get());
        toView->layoutIfNeeded();
    });
    return true;
}

void UINavigationController::updateInteractivePop(double progress)
{
    if (!isInteractivelyPopping())
        return;
    progress = std::clamp(progress, 0.0, 1.0);
    CGRect frame = contentFrame();
    auto& transition = *m_transition;
    UIView::performWithoutAnimation([&] {
        // At progress 0.5 with width 390, the destination sits at x -65 and the leaving view at x
        // 195.
        transition.to->view()->setFrame(frame.offsetBy(-frame.width() / 3 * (1 - progress), 0));
        transition.from->view()->setFrame(frame.offsetBy(frame.width() * progress, 0));
    });
}

void UINavigationController::endInteractivePop(bool pop)
{
    if (!isInteractivelyPopping())
        return;
    auto& transition = *m_transition;
    // Clearing the interactive flag stops further gesture updates from moving the views during the
    // settle animation.
    transition.interactive = false;
    CGRect frame = contentFrame();
    auto toView = transition.to->view();
    auto fromView = transition.from->view();
    unsigned id = transition.id;
    std::weak_ptr<UINavigationController> weakSelf = self<UINavigationController>();
    UIView::animate(transitionDuration / 2, [&] {
        toView->setFrame(pop ? frame : frame.offsetBy(-frame.width() / 3, 0));
        fromView->setFrame(pop ? frame.offsetBy(frame.width(), 0) : frame);
    }, [weakSelf, id, pop](bool) {
        if (auto self = weakSelf.lock())
            self->finishTransition(id, pop);
    });
}
