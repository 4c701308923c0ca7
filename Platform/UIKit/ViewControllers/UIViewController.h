#pragma once

#include "UIKit/Events/UIResponder.h"
#include "UIKit/InterfaceFiles/UINib.h"
#include "UIKit/UIView.h"
#include "UIKit/Navigation/UINavigationItem.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// How a presented controller covers its presenter. `automatic` is `fullScreen` on this platform.
enum class UIModalPresentationStyle { fullScreen, overFullScreen, automatic };
enum class UIModalTransitionStyle { coverVertical, crossDissolve };
enum class UIStatusBarStyle { defaultStyle = 0, lightContent = 1, darkContent = 3 };
enum class UIStatusBarAnimation { none = 0, fade = 1, slide = 2 };

// Manages one screenful of views: loads its view on first use, hears when it appears and
// disappears, contains children and presents other controllers. Main thread only. Make controllers
// with std::make_shared (or a subclass's make()) so that they can refer to themselves.
class UIViewController : public UIResponder, public UINibOwner {
public:
    static std::shared_ptr<UIViewController> make() { return std::make_shared<UIViewController>(); }
    UIViewController() = default;
    virtual ~UIViewController();
    UIViewController(const UIViewController&) = delete;
    UIViewController& operator=(const UIViewController&) = delete;

    // The controller as a shared object (the responder's, typed).
    std::shared_ptr<UIViewController> shared_from_this()
    {
        return std::static_pointer_cast<UIViewController>(UIResponder::shared_from_this());
    }
    std::shared_ptr<const UIViewController> shared_from_this() const
    {
        return std::static_pointer_cast<const UIViewController>(UIResponder::shared_from_this());
    }
    std::weak_ptr<UIViewController> weak_from_this()
    {
        return std::static_pointer_cast<UIViewController>(UIResponder::weak_from_this().lock());
    }
    // Typed for subclasses: self<UINavigationController>().
    template<typename Controller>
    std::shared_ptr<Controller> self() { return std::static_pointer_cast<Controller>(shared_from_this()); }

    // The responder chain goes from the view to its controller, then to the view's superview or,
    // for a presented controller, to the presenter.
    std::shared_ptr<UIResponder> nextResponder() const override;

    // The view, loaded through loadView and viewDidLoad on first use.
    const UIViewRef& view();
    void setView(UIViewRef view);
    bool isViewLoaded() const { return m_view != nullptr; }
    const UIViewRef& viewIfLoaded() const { return m_view; }
    void loadViewIfNeeded() { (void)view(); }

    // Makes the view: the first view of the interface file named nibName() when there is one
    // (outlets and actions go to this controller), else a plain view of the screen's size. A file
    // that cannot be loaded is reported with a log line and gives the plain view.
    virtual void loadView();
    const std::optional<std::string>& nibName() const { return m_nibName; }
    void setNibName(std::optional<std::string> name, std::shared_ptr<NSBundle> bundle = nullptr);
    virtual void viewDidLoad() { }

    // The appearance life cycle: will-appear, did-appear, will-disappear, did-disappear, always in
    // pairs and in that order.
    virtual void viewWillAppear(bool animated) { }
    virtual void viewDidAppear(bool animated) { }
    virtual void viewWillDisappear(bool animated) { }
    virtual void viewDidDisappear(bool animated) { }
    virtual void viewWillLayoutSubviews() { }
    virtual void viewDidLayoutSubviews() { }

    // Containers and windows drive the life cycle through these. A transition that does not change
    // the state (appearing while appeared) is ignored; children whose views are in this view's tree
    // follow.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    enum class AppearanceState { disappeared, appearing, appeared, disappearing };
    AppearanceState appearanceState() const { return m_appearance; }
    bool isAppeared() const { return m_appearance == AppearanceState::appeared; }

    // Containment. addChildViewController calls willMoveToParentViewController; the container adds
    // the child's view and then calls didMoveToParentViewController. removeFromParentViewController
    // calls didMoveToParentViewController(nullptr) after the container called willMove(nullptr).
    UIViewController* parentViewController() const { return m_parent.lock().get(); }
    const std::vector<std::shared_ptr<UIViewController>>& childViewControllers() const { return m_children; }
    void addChildViewController(const std::shared_ptr<UIViewController>& child);
    void removeFromParentViewController();
    virtual void willMoveToParentViewController(UIViewController* parent) { }
    virtual void didMoveToParentViewController(UIViewController* parent) { }

    // Modal presentation. The controller that presents is the outermost container of this one; it
    // must be in a window (its view in a tree) and present nothing yet. The presented view covers
    // the window, sliding up from the bottom when animated; `completion` runs once it is there.
    // Refused presentations log a line and never run their completion, as on the platform.
    void present(const std::shared_ptr<UIViewController>& controller, bool animated, std::function<void()> completion = {});
    // Dismisses what this controller (or its container) presents, with everything that presents in
    // turn; called on a presented controller with nothing above it, dismisses that controller.
    void dismiss(bool animated, std::function<void()> completion = {});
    std::shared_ptr<UIViewController> presentedViewController() const;
    std::shared_ptr<UIViewController> presentingViewController() const;
    bool isBeingPresented() const { return m_beingPresented; }
    bool isBeingDismissed() const { return m_beingDismissed; }
    UIModalPresentationStyle modalPresentationStyle() const { return m_modalPresentationStyle; }
    void setModalPresentationStyle(UIModalPresentationStyle style) { m_modalPresentationStyle = style; }
    UIModalTransitionStyle modalTransitionStyle() const { return m_modalTransitionStyle; }
    void setModalTransitionStyle(UIModalTransitionStyle style) { m_modalTransitionStyle = style; }
    static constexpr double presentationDuration = 0.35;

    // The status bar. The window asks the controller statusBarAppearanceController() names.
    virtual UIStatusBarStyle preferredStatusBarStyle() const { return UIStatusBarStyle::defaultStyle; }
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual UIStatusBarAnimation preferredStatusBarUpdateAnimation() const { return UIStatusBarAnimation::fade; }
    virtual std::shared_ptr<UIViewController> childForStatusBarStyle() const { return nullptr; }
    virtual std::shared_ptr<UIViewController> childForStatusBarHidden() const { return nullptr; }
    // The controller whose preferences are in force when this one is the window's root: the topmost
    // full-screen presented one, then its child for the status bar style, and so on.
    std::shared_ptr<UIViewController> statusBarAppearanceController();
    // Tells the window that a preference changed; it reads them again.
    void setNeedsStatusBarAppearanceUpdate();
    static void setStatusBarAppearanceObserver(std::function<void(UIViewController&)> observer);

    const std::optional<std::string>& title() const { return m_title; }
    virtual void setTitle(std::optional<std::string> title);
    // Setting the title sets the navigation item's too.
    const UINavigationItemRef& navigationItem() const { return m_navigationItem; }

private:
    bool childViewIsShown(const UIViewController& child) const;
    UIViewController* outermostContainer();
    void finishPresentation(const std::shared_ptr<UIViewController>& presented, bool coversPresenter, std::function<void()> completion);
    void finishDismissal(std::vector<std::shared_ptr<UIViewController>> chain, bool uncoversPresenter, std::function<void()> completion);

    UIViewRef m_view;
    std::optional<std::string> m_nibName;
    std::shared_ptr<NSBundle> m_nibBundle;
    std::weak_ptr<UIViewController> m_parent;
    std::vector<std::shared_ptr<UIViewController>> m_children;
    bool m_loadingView { false };
    AppearanceState m_appearance { AppearanceState::disappeared };
    bool m_appearanceAnimated { false };
    std::shared_ptr<UIViewController> m_presented;
    std::weak_ptr<UIViewController> m_presenting;
    std::weak_ptr<UIView> m_presentationContainer;
    bool m_transitionInProgress { false };
    bool m_beingPresented { false };
    bool m_beingDismissed { false };
    UIModalPresentationStyle m_modalPresentationStyle { UIModalPresentationStyle::automatic };
    UIModalTransitionStyle m_modalTransitionStyle { UIModalTransitionStyle::coverVertical };
    std::optional<std::string> m_title;
    UINavigationItemRef m_navigationItem { UINavigationItem::make() };
};

using UIViewControllerRef = std::shared_ptr<UIViewController>;
