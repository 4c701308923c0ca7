/*
 * Keeps one-shot callbacks keyed by view controller: push and present store them, and pop, dismiss
 * or the delegate methods take each one out and run it once. Pops started by the platform, such as
 * the back button or the swipe back, are handled in two steps. willShow remembers the leaving
 * controller, and didShow fires its callback once the controller is really off the stack. Only
 * hiddenOnRoot makes the bar follow the stack depth.
 */
#include "QuillhammerComponents/Navigation/Navigation.h"

#include "Foundation/NSThread.h"

#include <algorithm>
#include <cassert>

namespace quillhammer {

// The delegate is set here and not in the constructor, because it needs the shared pointer that
// exists only once make_shared returns.
std::shared_ptr<Navigation> Navigation::make(std::shared_ptr<NavigationController> navigationController, BarBehaviour barBehaviour)
{
    auto navigation = std::make_shared<Navigation>(Token {}, std::move(navigationController), barBehaviour);
    navigation->m_navigationController->setDelegate(navigation);
    return navigation;
}

Navigation::Navigation(Token, std::shared_ptr<NavigationController> navigationController, BarBehaviour barBehaviour)
    : m_navigationController(std::move(navigationController))
    , m_barBehaviour(barBehaviour)
{
    assert(m_navigationController);
    // With hidden, the bar is hidden once and without animation, and updateBar never touches it
    // again.
    if (m_barBehaviour == BarBehaviour::hidden)
        m_navigationController->setNavigationBarHidden(true, false);
}

bool Navigation::isOnStack(const UIViewController* controller) const
{
    const auto& stack = m_navigationController->viewControllers();
    return std::any_of(stack.begin(), stack.end(), [&](const auto& entry) { return entry.get() == controller; });
}

void Navigation::updateBar()
{
    if (m_barBehaviour != BarBehaviour::hiddenOnRoot)
        return;
    // With hiddenOnRoot, a stack of zero or one screens hides the bar and two or more show it,
    // animated.
    m_navigationController->setNavigationBarHidden(m_navigationController->viewControllers().size() < 2, true);
}

void Navigation::firePop(const UIViewControllerRef& controller)
{
    auto found = m_onPops.find(controller);
    if (found == m_onPops.end())
        return;
    // Removed before it runs, so that a callback that pushes or pops again cannot fire it twice.
    auto callback = std::move(found->second);
    m_onPops.erase(found);
    if (callback)
        callback();
}

void Navigation::push(const Showable& showable, bool animated, std::function<void()> onPop)
{
    NSThread::assertMainThread();
    auto controller = showable.showableViewController();
    // A showable without a controller, or one that is itself a navigation controller, is dropped
    // silently.
    if (!controller || std::dynamic_pointer_cast<UINavigationController>(controller))
        return;
    // Pushing the same controller again with a callback replaces its earlier callback.
    if (onPop)
        m_onPops[controller] = std::move(onPop);
    m_navigationController->pushViewController(controller, animated);
    // A refused push (the controller is already shown elsewhere) keeps no callback.
    if (!isOnStack(controller.get()))
        m_onPops.erase(controller);
    updateBar();
}

void Navigation::pop(const Showable& showable, bool animated)
{
    NSThread::assertMainThread();
    auto controller = showable.showableViewController();
    auto stack = m_navigationController->viewControllers();
    auto found = std::find(stack.begin(), stack.end(), controller);
    if (!controller || found == stack.end() || found == stack.begin())
        return;
    // Callbacks fire from the popped screen upwards, while the stack is still intact. For example,
    // with stack A, B, C, popping B fires B and then C, and then pops to A.
    for (auto it = found; it != stack.end(); ++it)
        firePop(*it);
    m_navigationController->popToViewController((found - 1)->get(), animated);
    updateBar();
}

void Navigation::present(const Showable& showable, bool animated, std::function<void()> onDismiss)
{
    NSThread::assertMainThread();
    auto controller = showable.showableViewController();
    if (!controller)
        return;
    if (onDismiss)
        m_onDismisses[controller] = std::move(onDismiss);
    m_navigationController->present(controller, animated);
}

void Navigation::dismiss(bool animated, std::function<void()> completion)
{
    NSThread::assertMainThread();
    auto presented = m_navigationController->presentedViewController();
    if (!presented)
        return;
    auto found = m_onDismisses.find(presented);
    if (found == m_onDismisses.end())
        return;
    auto callback = std::move(found->second);
    m_onDismisses.erase(found);
    if (callback)
        callback();
    m_navigationController->dismiss(animated, std::move(completion));
}

void Navigation::navigationControllerWillShow(UINavigationController& navigationController, UIViewController&, bool)
{
    auto from = navigationController.transitionFromViewController();
    // Held weakly so that remembering it does not keep a popped screen alive until didShow.
    m_leaving = from;
    // An interactive pop may still go back; the bar waits for didShow then.
    if (from && !isOnStack(from.get()) && navigationController.viewControllers().size() == 1
        && !navigationController.isInteractivelyPopping())
        updateBar();
}

void Navigation::navigationControllerDidShow(UINavigationController& navigationController, UIViewController&, bool)
{
    auto from = m_leaving.lock();
    m_leaving.reset();
    // A leaving controller that is still on the stack means the transition was a push or a
    // cancelled swipe back, so nothing fires.
    if (!from || isOnStack(from.get()))
        return;
    // This handles the return to the root that willShow held back during an interactive pop.
    if (navigationController.viewControllers().size() == 1)
        updateBar();
    firePop(from);
    // Screens that left with it in one step (a pop to the root) fire too.
    std::vector<UIViewControllerRef> gone;
    // The controllers are collected first because firePop erases from m_onPops, which would
    // invalidate this loop's iterator.
    for (const auto& [controller, callback] : m_onPops) {
        if (!isOnStack(controller.get()))
            gone.push_back(controller);
    }
    for (const auto& controller : gone)
        firePop(controller);
}

}
