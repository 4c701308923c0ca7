#pragma once

#include "Foundation/NSURL.h"

#include <memory>

class MTKView;

namespace tavik {

// What the Share screen's view offers its presenter.
class ShareViewControllerContract {
public:
    virtual ~ShareViewControllerContract() = default;
    virtual std::shared_ptr<MTKView> metalView() const = 0;
    virtual void showShareSheet(const NSURL& url) = 0;
    virtual void exportFinished() = 0;
};

// What the Share screen's view asks of its presenter.
class SharePresenterContract {
public:
    virtual ~SharePresenterContract() = default;
    virtual void viewDidLoad() = 0;
    virtual void exportOrShare() = 0;
    virtual void shareOnInstagram() = 0;
};

class ShareRouterContract {
public:
    virtual ~ShareRouterContract() = default;
};

}
