#pragma once

#include "Foundation/NSURL.h"
#include "Tavik/Modules/Share/ShareContracts.h"
#include "UIKit/Navigation/UINavigationController.h"

#include <memory>

namespace tavik {

class VSScript;

// Held weakly; the Share screen leads nowhere, so nothing is asked of it yet.
class ShareRouterDelegate {
public:
    virtual ~ShareRouterDelegate() = default;
};

// Assembles the Share module; the screen goes nowhere further, so the router only anchors it.
class ShareRouter final : public ShareRouterContract {
public:
    // The Share screen for `videoURL` through `script` at the root of a navigation controller.
    // Each call makes an independent module with its own render context, player and export.
    static UINavigationControllerRef createModule(const NSURL& videoURL, std::shared_ptr<const VSScript> script);

    // Weak: the screen owns its presenter, which owns this router.
    std::shared_ptr<UIViewController> viewController() const { return m_viewController.lock(); }
    void setViewController(std::weak_ptr<UIViewController> controller) { m_viewController = std::move(controller); }
    std::weak_ptr<ShareRouterDelegate> delegate;

private:
    std::weak_ptr<UIViewController> m_viewController;
};

}
