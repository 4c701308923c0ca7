/*
 * Declares a container that holds one content controller and leaves status-bar style and
 * visibility to it.
 */
#pragma once

#include "UIKit/ViewControllers/UIViewController.h"

namespace quillhammer {

// A container that shows one replaceable child filling it; the status bar follows the child.
class RootViewController : public UIViewController {
public:
    static std::shared_ptr<RootViewController> make() { return std::make_shared<RootViewController>(); }

    const UIViewControllerRef& contentViewController() const { return m_contentViewController; }
    void setContentViewController(UIViewControllerRef controller);

    UIViewControllerRef childForStatusBarStyle() const override { return m_contentViewController; }
    UIViewControllerRef childForStatusBarHidden() const override { return m_contentViewController; }
    // Used only while there is no child, since childForStatusBarStyle otherwise takes over.
    UIStatusBarStyle preferredStatusBarStyle() const override { return UIStatusBarStyle::defaultStyle; }

private:
    UIViewControllerRef m_contentViewController;
};

}
