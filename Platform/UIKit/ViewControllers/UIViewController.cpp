/*
 * Implements view loading, the responder chain, appearance transitions and child containment for
 * view controllers. view() loads lazily: loadView makes the view from an interface file or as a
 * plain screen-sized view, then viewDidLoad runs, while m_loadingView stops a reentrant load.
 * Appearance moves from disappeared to appearing to appeared to disappearing, with begin and end
 * forwarded to children whose views are in this view's tree. A parent holds its children strongly
 * and each child holds its parent weakly.
 */
#include "UIKit/ViewControllers/UIViewController.h"

#include "Foundation/NSThread.h"
#include "Foundation/Print.h"
#include "UIKit/UIScreen.h"


UIViewController::~UIViewController() = default;

const UIViewRef& UIViewController::view()
{
    NSThread::assertMainThread();
    // A view set during construction could not be linked then; it is linked here on first access.
    if (m_view && !m_view->viewControllerResponder())
        m_view->setViewControllerResponder(UIResponder::shared_from_this());
    // While loadView runs, a reentrant call returns the still-empty view instead of loading again.
    if (m_view || m_loadingView)
        return m_view;
    m_loadingView = true;
    loadView();
    m_loadingView = false;
    // A loadView override that sets no view still leaves a plain screen-sized one.
    if (!m_view)
        m_view = UIView::make(UIScreen::main()->bounds());
    viewDidLoad();
    return m_view;
}

void UIViewController::setView(UIViewRef view)
{
    // The old view is unlinked only when it is being replaced by a different one.
    if (m_view && m_view != view)
        m_view->setViewControllerResponder(nullptr);
    m_view = std::move(view);
    // A controller that is not shared yet (setView in a constructor) is linked on first use.
    if (m_view)
        m_view->setViewControllerResponder(UIResponder::weak_from_this().lock());
}

std::shared_ptr<UIResponder> UIViewController::nextResponder() const
{
    // Order: presenter first, then the view's superview, then the presented controller's
    // container, then the parent controller.
    if (auto presenting = m_presenting.lock())
        return presenting;
    if (m_view && m_view->superview())
        return m_view->superview();
    // A presenter covered by what it presents has left the window, but not the chain: keys on the
    // presented screen still reach the window and the application through it.
    if (m_presented) {
        if (auto container = m_presented->m_presentationContainer.lock())
            return container;
    }
    if (auto* parent = parentViewController())
        return parent->shared_from_this();
    return nullptr;
}

void UIViewController::setNibName(std::optional<std::string> name, std::shared_ptr<NSBundle> bundle)
{
    m_nibName = std::move(name);
    m_nibBundle = std::move(bundle);
}

void UIViewController::loadView()
{
    if (m_nibName) {
        // Preset so a file that cannot be found is reported; instantiate may overwrite it with its
        // own reason.
        std::string error = "no file " + *m_nibName + ".interface.json in the bundle";
        if (auto nib = UINib::make(*m_nibName, m_nibBundle)) {
            if (auto contents = nib->instantiate(this, &error)) {
                setView(contents->topLevelObjects.front());
                // Only a view with neither a positive width nor a positive height is resized to
                // the screen.
                if (m_view->frame().size.width <= 0 && m_view->frame().size.height <= 0)
                    m_view->setFrame(UIScreen::main()->bounds());
                return;
            }
        }
        print("Could not load the interface file of a view controller:", error);
    }
    setView(UIView::make(UIScreen::main()->bounds()));
}

void UIViewController::beginAppearanceTransition(bool isAppearing, bool animated)
{
    NSThread::assertMainThread();
    auto target = isAppearing ? AppearanceState::appearing : AppearanceState::disappearing;
    auto settled = isAppearing ? AppearanceState::appeared : AppearanceState::disappeared;
    // Begin-appearing while appearing or appeared is ignored; while disappearing it switches to
    // appearing.
    if (m_appearance == target || m_appearance == settled)
        return;
    m_appearance = target;
    m_appearanceAnimated = animated;
    if (isAppearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    // Iterates a copy, because the callbacks may add or remove children.
    for (auto& child : std::vector(m_children)) {
        if (childViewIsShown(*child))
            child->beginAppearanceTransition(isAppearing, animated);
    }
}

void UIViewController::endAppearanceTransition()
{
    NSThread::assertMainThread();
    bool animated = m_appearanceAnimated;
    if (m_appearance == AppearanceState::appearing) {
        m_appearance = AppearanceState::appeared;
        viewDidAppear(animated);
    } else if (m_appearance == AppearanceState::disappearing) {
        m_appearance = AppearanceState::disappeared;
        viewDidDisappear(animated);
    } else {
        // An end with no transition in progress does nothing and does not reach the children.
        return;
    }
    for (auto& child : std::vector(m_children)) {
        if (childViewIsShown(*child))
            child->endAppearanceTransition();
    }
}

bool UIViewController::childViewIsShown(const UIViewController& child) const
{
    return m_view && child.m_view && child.m_view->isDescendantOfView(m_view.get());
}

void UIViewController::addChildViewController(const std::shared_ptr<UIViewController>& child)
{
    NSThread::assertMainThread();
    // Null, self and a controller already a child here are ignored.
    if (!child || child.get() == this || child->parentViewController() == this)
        return;
    // Leaves any former parent before willMoveToParentViewController is sent for the new one.
    child->removeFromParentViewController();
    child->willMoveToParentViewController(this);
    child->m_parent = weak_from_this();
    m_children.push_back(child);
}

void UIViewController::removeFromParentViewController()
{
    NSThread::assertMainThread();
    auto parent = m_parent.lock();
    if (!parent)
        return;
    // The parent's list may hold the last reference; this keeps the controller alive through
    // didMoveToParentViewController.
    auto keepAlive = shared_from_this();
    std::erase(parent->m_children, keepAlive);
    m_parent.reset();
    didMoveToParentViewController(nullptr);
}

void UIViewController::setTitle(std::optional<std::string> title)
{
    // Copied into m_title before being moved into the navigation item, so both hold the same
    // title.
    m_title = title;
    m_navigationItem->setTitle(std::move(title));
}
