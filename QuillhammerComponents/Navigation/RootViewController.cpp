/*
 * Swaps the container's single child. The old child is detached with the container calls in order,
 * then the new one is added, pinned to every edge and asked for the status bar.
 */
#include "QuillhammerComponents/Navigation/RootViewController.h"

#include "QuillhammerComponents/Extensions/UIKitExtensions/UIViewExtensions.h"


#include <utility>

namespace quillhammer {

void RootViewController::setContentViewController(UIViewControllerRef controller)
{
    // The field is cleared first, so passing the current child again detaches it fully before
    // adding it back.
    if (auto previous = std::exchange(m_contentViewController, nullptr)) {
        previous->willMoveToParentViewController(nullptr);
        if (previous->isViewLoaded())
            previous->view()->removeFromSuperview();
        previous->removeFromParentViewController();
    }
    m_contentViewController = std::move(controller);
    // Passing null just removes the current child.
    if (!m_contentViewController)
        return;
    auto& content = m_contentViewController;
    addChildViewController(content);
    auto& contentView = content->view();
    contentView->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView->setFrame(view()->bounds());
    view()->addSubview(contentView);
    content->didMoveToParentViewController(this);
    pinEdges(*contentView, *view());
    setNeedsStatusBarAppearanceUpdate();
}

}
