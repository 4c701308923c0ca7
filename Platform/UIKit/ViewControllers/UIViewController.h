#pragma once

#include "UIKit/UIView.h"
#include "UIKit/ViewControllers/UINavigationItem.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Manages one screenful of views: loads its view on first use, hears when it appears and
// disappears, contains children and presents other controllers. Main thread only. Make controllers
// with std::make_shared (or a subclass's make()) so that they can refer to themselves.
class UIViewController : public std::enable_shared_from_this<UIViewController> {
public:
    static std::shared_ptr<UIViewController> make() { return std::make_shared<UIViewController>(); }
    UIViewController() = default;
    virtual ~UIViewController();
    UIViewController(const UIViewController&) = delete;
    UIViewController& operator=(const UIViewController&) = delete;

    // The view, loaded through loadView and viewDidLoad on first use.
    const UIViewRef& view();
    void setView(UIViewRef view);
    bool isViewLoaded() const { return m_view != nullptr; }
    const UIViewRef& viewIfLoaded() const { return m_view; }
    void loadViewIfNeeded() { (void)view(); }

    // Makes the view; the default is a plain view of the screen's size.
    virtual void loadView();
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

    const std::optional<std::string>& title() const { return m_title; }
    virtual void setTitle(std::optional<std::string> title);
    UINavigationItem& navigationItem() { return m_navigationItem; }
    const UINavigationItem& navigationItem() const { return m_navigationItem; }

private:
    bool childViewIsShown(const UIViewController& child) const;

    UIViewRef m_view;
    std::weak_ptr<UIViewController> m_parent;
    std::vector<std::shared_ptr<UIViewController>> m_children;
    bool m_loadingView { false };
    AppearanceState m_appearance { AppearanceState::disappeared };
    bool m_appearanceAnimated { false };
    std::optional<std::string> m_title;
    UINavigationItem m_navigationItem;
};

using UIViewControllerRef = std::shared_ptr<UIViewController>;
