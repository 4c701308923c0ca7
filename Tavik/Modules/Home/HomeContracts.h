#pragma once

#include "Foundation/NSURL.h"
#include "Tavik/Modules/Home/HomeCellViewModel.h"
#include "Tavik/VideoProcessing/MetalShader.h"
#include "UIKit/Lists/NSIndexPath.h"

#include <functional>
#include <memory>
#include <vector>

class MTKView;

namespace tavik {

class VSScript;

// What the Home screen's view offers its presenter.
class HomeViewControllerContract {
public:
    virtual ~HomeViewControllerContract() = default;
    virtual std::shared_ptr<MTKView> metalView() const = 0;
    // New carousel content.
    virtual void show(const std::vector<HomeCellViewModel>& viewModels) = 0;
    // Asks the preview to be drawn again.
    virtual void setNeedsRedraw() = 0;
};

// What the Home screen's view asks of its presenter.
class HomePresenterContract {
public:
    virtual ~HomePresenterContract() = default;
    virtual void viewDidLoad() = 0;
    virtual void shareFilter(const NSIndexPath& indexPath) = 0;
    virtual void importVideo() = 0;
    virtual void playVideo(const NSURL& url) = 0;
    virtual void draw(MTKView& view) = 0;
    virtual void selectFilter(long index) = 0;
};

class HomeInteractorContract {
public:
    virtual ~HomeInteractorContract() = default;
    // Calls `completion` at once with the offered filters, in carousel order.
    virtual void loadShaders(const std::function<void(std::vector<MetalShader>)>& completion) = 0;
};

class HomeRouterContract {
public:
    virtual ~HomeRouterContract() = default;
    // Presents the Share screen for `videoURL` through `script`, modally over Home.
    virtual void showShare(const NSURL& videoURL, std::shared_ptr<const VSScript> script) = 0;
    // Asks for camera access, then shows the video picker.
    virtual void presentVideoPicker() = 0;
};

}
